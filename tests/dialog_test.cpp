// The conversion dialog running in the test process: its first display,
// its dispatch and its ending.
#include "DialogHarness.h"
#include "Konvert.h"
#include "WindowFinder.h"
#include "WineDriver.h"
#include "resource.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

TEST(Dialog, FirstDisplay) {
    standardDrives();
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    char title[64];
    GetWindowTextA(dialog, title, sizeof title);
    EXPECT_STREQ(title, kTitle);
    LOGFONTA font;
    GetObjectA(HFONT(SendMessageA(dialog, WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_STREQ(font.lfFaceName, "MS Sans Serif");
    RECT frame;
    GetWindowRect(dialog, &frame);
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.top, 0);

    struct {
        int id;
        const char *cls;
        const char *text;
        RECT units;
    } controls[] = {
        {1, "Button", "Konvertieren", {7, 180, 71, 14}},
        {1000, "ComboBox", "", {7, 21, 55, 0}},
        {1001, "ComboBox", "", {68, 21, 110, 0}},
        {1002, "ListBox", "", {7, 48, 171, 128}},
        {3, "Button", "Alle Konvertieren", {107, 180, 71, 14}},
    };
    for (const auto &c : controls) {
        HWND w = GetDlgItem(dialog, c.id);
        ASSERT_NE(w, nullptr) << c.id;
        char cls[32], text[64];
        GetClassNameA(w, cls, sizeof cls);
        GetWindowTextA(w, text, sizeof text);
        EXPECT_STREQ(cls, c.cls) << c.id;
        EXPECT_STREQ(text, c.text) << c.id;
        // x, y, width and height in dialog units, each mapped as the dialog
        // manager maps it.
        RECT expected = c.units;
        MapDialogRect(dialog, &expected);
        RECT actual;
        GetWindowRect(w, &actual);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT *>(&actual), 2);
        EXPECT_EQ(actual.left, expected.left) << c.id;
        EXPECT_EQ(actual.top, expected.top) << c.id;
        EXPECT_EQ(actual.right - actual.left, expected.right) << c.id;
        if (c.units.bottom != 0) { // a combo box's height is its own
            EXPECT_EQ(actual.bottom - actual.top, expected.bottom) << c.id;
        }
        EXPECT_TRUE(IsWindowEnabled(w)) << c.id;
    }

    // Tab order: the template's order of the controls that take the tab.
    std::vector<int> order;
    HWND first = GetDlgItem(dialog, 1);
    HWND at = first;
    do {
        order.push_back(GetDlgCtrlID(at));
        at = GetNextDlgTabItem(dialog, at, FALSE);
    } while (at != first && order.size() < 10);
    EXPECT_EQ(order, (std::vector<int>{1, 1000, 1001, 1002, 3}));

    // The drives that hold Gerber data, none selected; the rest empty. S:
    // has only a storage folder and is not one of them.
    EXPECT_EQ(comboItems(dialog, 1000),
              (std::vector<std::string>{"A:", "M:", "N:", "O:", "P:", "Q:", "R:", "T:"}));
    EXPECT_EQ(comboSelection(dialog, 1000), CB_ERR);
    EXPECT_TRUE(comboItems(dialog, 1001).empty());
    EXPECT_TRUE(listItems(dialog, 1002).empty());
    EXPECT_EQ(areaSpec(), std::string(10, ' '));
    EXPECT_EQ(pieceTable.capacity, 1);
    EXPECT_EQ(pieceTable.count, 0);
    EXPECT_NE(pieceTable.entries, nullptr);
    // WM_INITDIALOG asked the dialog manager for the default focus: the
    // first control that takes the tab.
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_KONVERTIEREN));
    DestroyWindow(dialog);
}

TEST(Dialog, DispatchMatchesTheWholeWParam) {
    standardDrives();
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    SendDlgItemMessageA(dialog, 1000, CB_SETCURSEL, 1, 0); // M:, without its notification
    EXPECT_EQ(command(dialog, MAKEWPARAM(1000, CBN_DROPDOWN)), 0);
    EXPECT_EQ(command(dialog, MAKEWPARAM(1001, CBN_DROPDOWN)), 0);
    EXPECT_EQ(command(dialog, MAKEWPARAM(1002, LBN_DBLCLK)), 0);
    EXPECT_EQ(command(dialog, MAKEWPARAM(4711, 0)), 0);
    // Choosing pieces only brings back the exact title.
    SetWindowTextA(dialog, "3 Teile konvertiert - TORVIN - Gerber Datenkonvertierung V1.01");
    EXPECT_EQ(command(dialog, MAKEWPARAM(1002, LBN_SELCHANGE)), 1);
    char shown[128] = "";
    GetWindowTextA(dialog, shown, sizeof shown);
    EXPECT_STREQ(shown, kTitle);
    EXPECT_EQ(DlgKonvert(dialog, WM_TIMER, 1, 0), 0);
    EXPECT_TRUE(comboItems(dialog, 1001).empty()) << "a drop-down opening did something";
    EXPECT_EQ(command(dialog, MAKEWPARAM(1000, CBN_SELCHANGE)), 1);
    EXPECT_EQ(comboItems(dialog, 1001).size(), 3u);
    DestroyWindow(dialog);
}

namespace {

// Runs the dialog modally as the program does; `act` runs on another thread
// once the dialog is up. Returns the dialog's result. A dialog that is not
// up within 10 s, or has not ended 10 s after `act`, fails the test: a quit
// message then ends the dialog's loop, and the result is -1.
INT_PTR runModal(void (*act)(HWND)) {
    resetState();
    const DWORD loopThread = GetCurrentThreadId();
    HANDLE ended = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const char *failure = nullptr;
    std::thread driver([act, loopThread, ended, &failure] {
        // The dialog of this process, not one another test may have open.
        HWND dialog = nullptr;
        const DWORD t0 = GetTickCount();
        while (dialog == nullptr && GetTickCount() - t0 < kWaitMs) {
            Sleep(50);
            dialog = windowTitled(GetCurrentProcessId(), kTitle);
        }
        if (dialog == nullptr) {
            failure = "the dialog did not come up within 20 s";
        } else {
            act(dialog);
            if (WaitForSingleObject(ended, kWaitMs) == WAIT_OBJECT_0)
                return;
            failure = "the dialog did not end within 20 s";
        }
        PostThreadMessageA(loopThread, WM_QUIT, 0, 0);
    });
    INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_KONVERT),
                                     nullptr, DlgKonvert, 0);
    SetEvent(ended);
    driver.join();
    CloseHandle(ended);
    // The dialog's loop hands a quit message on; it is not for the next dialog.
    MSG quit;
    while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        ;
    if (failure != nullptr) {
        ADD_FAILURE() << failure;
        result = -1;
    }
    return result;
}

} // namespace

TEST(Dialog, CancelIdEndsTheDialogWithZero) {
    clearDrives();
    EXPECT_EQ(runModal([](HWND d) { PostMessageA(d, WM_COMMAND, IDCANCEL, 0); }), 0);
    // The Escape key, at the control that has the focus.
    EXPECT_EQ(runModal([](HWND d) { pressEscape(d); }), 0);
    // The caption's close box.
    EXPECT_EQ(runModal([](HWND d) { PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }), 0);
}

TEST(Dialog, OpensWithoutItsTable) {
    standardDrives();
    // What the open dialog shows and holds; set by the thread that closes it.
    static std::vector<std::string> drives;
    static std::string area;
    static int32_t capacity;
    static int32_t count;
    drives = {"not read"};
    area = "not read";
    capacity = -99;
    count = -99;
    testHooks.pieceAllocationLimit = 0; // not even the first entry can be had
    const INT_PTR result = runModal([](HWND d) {
        waitFor([d]() { return IsWindowVisible(d) != FALSE; });
        drives = comboItems(d, IDC_LAUFWERK);
        area = areaSpec();
        capacity = pieceTable.capacity;
        count = pieceTable.count;
        PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    testHooks.pieceAllocationLimit = -1;
    EXPECT_EQ(result, 0) << "the dialog could not be closed";
    EXPECT_EQ(drives, std::vector<std::string>());
    EXPECT_EQ(area, std::string(AREA_LENGTH, '\0')) << "AreaSpec keeps its NULs";
    EXPECT_EQ(capacity, 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(pieceTable.entries, nullptr);
}
