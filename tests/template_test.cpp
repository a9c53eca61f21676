// The dialog template and the version as zuvede.exe holds them.
#include "DialogHarness.h"
#include "Konvert.h"
#include "WineDriver.h"
#include "resource.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// ---- the dialog template as zuvede.exe holds it -------------------------

struct ItemTemplate {
    // The field order matters: parseTemplate and the table of expected controls both fill this
    // struct by position.
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    WORD id;
    std::string cls; // the class name; atoms as their names
    std::string text;
};

// Holds copies of all it reads, so it stays valid once the module is freed. Without DS_SETFONT,
// pointSize stays 0 and font stays empty.
struct DialogTemplate {
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    std::string menu, cls, title;
    WORD pointSize;
    std::string font;
    std::vector<ItemTemplate> items;
};

// A name-or-ordinal field of a template: 0 (none), 0xFFFF and an ordinal, or
// a NUL-terminated wide string.
std::string sz(const WORD *&p) {
    // The caller's pointer moves past the field in every branch, so successive calls read
    // successive fields. An absent field and an empty string are the same single zero word and
    // both give "".
    if (*p == 0) {
        ++p;
        return std::string();
    }
    // The words 0xFFFF, 0x0080 become "#128", the form className looks up.
    if (*p == 0xFFFF) {
        const WORD ordinal = p[1];
        p += 2;
        return "#" + std::to_string(ordinal);
    }
    std::string s;
    // Keeps the low byte of each wide character, which is exact for ASCII texts.
    while (*p != 0)
        s += char(*p++);
    ++p;
    return s;
}

// The predefined classes, whether the resource compiler wrote an atom or a name.
std::string className(const std::string &raw) {
    const char *const atoms[][2] = {
        {"#128", "BUTTON"}, {"#130", "STATIC"}, {"#131", "LISTBOX"}, {"#133", "COMBOBOX"}};
    // An ordinal outside the table keeps its "#" form, so it shows up as a mismatch.
    for (const auto &a : atoms)
        if (raw == a[0])
            return a[1];
    std::string upper = raw;
    // Window class names ignore case, so "Button" and "BUTTON" must compare equal.
    CharUpperA(&upper[0]);
    return upper;
}

const WORD *alignDword(const WORD *p) {
    // Rounds up to a multiple of 4: 0x1002 becomes 0x1004, and 0x1004 stays. It rounds the
    // address, not the offset, so the template itself must start on a DWORD boundary.
    return reinterpret_cast<const WORD *>((reinterpret_cast<uintptr_t>(p) + 3) & ~uintptr_t(3));
}

// Expects the plain DLGTEMPLATE layout; an extended template orders its header differently and
// would be misread.
DialogTemplate parseTemplate(const void *data) {
    DialogTemplate t{};
    const DLGTEMPLATE *d = static_cast<const DLGTEMPLATE *>(data);
    t.style = d->style;
    t.exStyle = d->dwExtendedStyle;
    t.x = d->x, t.y = d->y, t.cx = d->cx, t.cy = d->cy;
    const WORD *p = reinterpret_cast<const WORD *>(d + 1);
    t.menu = sz(p);
    t.cls = sz(p);
    t.title = sz(p);
    // The size and font name exist only with this style. Reading them without it would eat into
    // the first control.
    if (t.style & DS_SETFONT) {
        t.pointSize = *p++;
        t.font = sz(p);
    }
    for (int i = 0; i < d->cdit; ++i) {
        // Each control's header starts on a DWORD boundary, while the strings before it can end on
        // any WORD.
        p = alignDword(p);
        const DLGITEMTEMPLATE *it = reinterpret_cast<const DLGITEMTEMPLATE *>(p);
        ItemTemplate item{it->style, it->dwExtendedStyle, it->x, it->y, it->cx, it->cy, it->id, "",
                          ""};
        p = reinterpret_cast<const WORD *>(it + 1);
        item.cls = className(sz(p));
        item.text = sz(p);
        // The creation data is counted in bytes, hence the step through a BYTE pointer.
        const WORD extra = *p++;
        p = reinterpret_cast<const WORD *>(reinterpret_cast<const BYTE *>(p) + extra);
        t.items.push_back(item);
    }
    return t;
}

} // namespace

TEST(Template, EveryStyleSizeAndTextAsDesigned) {
    HMODULE exe = LoadLibraryExA(PROGRAM_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(exe, nullptr) << PROGRAM_EXE;
    HRSRC res = FindResourceExA(exe, MAKEINTRESOURCEA(5) /* RT_DIALOG */, MAKEINTRESOURCEA(101),
                                MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN));
    ASSERT_NE(res, nullptr) << "dialog 101 in German (1031)";
    const DialogTemplate t = parseTemplate(LockResource(LoadResource(exe, res)));
    EXPECT_EQ(t.style, DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(t.exStyle, 0u);
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0);
    EXPECT_EQ(t.cx, 185);
    EXPECT_EQ(t.cy, 201);
    EXPECT_EQ(t.menu, "");
    EXPECT_EQ(t.cls, "");
    EXPECT_EQ(t.title, kTitle);
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.font, "MS Sans Serif");

    const DWORD base = WS_CHILD | WS_VISIBLE;
    const DWORD combo = base | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT;
    const DWORD label = base | WS_GROUP | SS_LEFT;
    const DWORD button = base | WS_TABSTOP | BS_DEFPUSHBUTTON;
    // Controls are compared by index, so their order in the template counts too. A combo box's
    // height includes its dropped list, which explains 177 and 204. The labels' id 0xFFFF is -1 as
    // a WORD.
    const ItemTemplate expected[] = {
        {button, 0, 7, 180, 71, 14, 1, "BUTTON", "Konvertieren"},
        {combo, 0, 7, 21, 55, 177, 1000, "COMBOBOX", ""},
        {label, 0, 7, 7, 55, 8, 0xFFFF, "STATIC", "Laufwerk"},
        {combo, 0, 68, 21, 110, 204, 1001, "COMBOBOX", ""},
        {label, 0, 68, 7, 110, 8, 0xFFFF, "STATIC", "Datenbereich"},
        {label, 0, 7, 39, 171, 8, 0xFFFF, "STATIC", "Gerber-Teilebezeichner"},
        {base | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_USETABSTOPS |
             LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL,
         0, 7, 48, 171, 128, 1002, "LISTBOX", ""},
        {button, 0, 107, 180, 71, 14, 3, "BUTTON", "Alle Konvertieren"},
    };
    // Must stop the test on a mismatch, because the loop indexes eight items.
    ASSERT_EQ(t.items.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        const ItemTemplate &e = expected[i];
        const ItemTemplate &a = t.items[i];
        EXPECT_EQ(a.style, e.style) << "control " << i + 1;
        EXPECT_EQ(a.exStyle, 0u) << "control " << i + 1;
        EXPECT_EQ(a.id, e.id) << "control " << i + 1;
        EXPECT_EQ(a.cls, e.cls) << "control " << i + 1;
        EXPECT_EQ(a.text, e.text) << "control " << i + 1;
        // The outer parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::vector<int>{a.x, a.y, a.cx, a.cy}),
                  (std::vector<int>{e.x, e.y, e.cx, e.cy}))
            << "control " << i + 1;
    }
    FreeLibrary(exe);
}

TEST(Template, VersionResourceReadsOnePointZeroOne) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(PROGRAM_EXE, &handle);
    ASSERT_GT(size, 0u);
    std::vector<char> data(size);
    ASSERT_TRUE(GetFileVersionInfoA(PROGRAM_EXE, 0, size, data.data()));
    struct {
        const char *key;
        const char *value;
    } cases[] = {
        {"FileVersion", "1.01"},
        {"ProductVersion", "1.01"},
        {"ProductName", "TORVIN - Gerber Datenkonvertierung"},
        {"FileDescription", "TORVIN - Gerber Datenkonvertierung"},
    };
    for (const auto &c : cases) {
        // VerQueryValueA points this into data, so there is nothing to free and data must outlive
        // it.
        char *value = nullptr;
        UINT length = 0;
        // The block name is language and code page in hex: 0407 is German (1031), 04E4 is 1252.
        const std::string path = std::string("\\StringFileInfo\\040704E4\\") + c.key;
        ASSERT_TRUE(
            VerQueryValueA(data.data(), path.c_str(), reinterpret_cast<void **>(&value), &length))
            << c.key;
        EXPECT_STREQ(value, c.value) << c.key;
    }
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    // The root block holds the binary version, stored apart from the strings checked above.
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void **>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, DWORD(MAKELONG(1, 1))); // 1.1.0.0, that is 1.01
}
