// Showing what went wrong, and asking: message boxes owned by the dialog,
// while the busy state holds.
#include "Konvert.h"

void systemText(SystemText &text, const int32_t &code) {
    const DWORD n =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(code), 0, text.ch, SYSTEM_TEXT_LENGTH, nullptr);
    // The system's text ends in a line break, which the message sets itself;
    // a text that ends in a full stop loses it, for the brackets it goes in.
    int32_t length = static_cast<int32_t>(n);
    while (length > 0 && (text.ch[length - 1] == '\r' || text.ch[length - 1] == '\n' ||
                          text.ch[length - 1] == ' ' || text.ch[length - 1] == '.'))
        --length;
    assignRange(text.ref(), length + 1, SYSTEM_TEXT_LENGTH, lit(""), 1, 0);
}

Text systemTextOf(const SystemText &text) {
    return Text{text.ch, nlaenge(text.text(), SYSTEM_TEXT_LENGTH)};
}

namespace {

// Keeps path[1..n] in the folder text, without a backslash at its end
// (except for a drive's root, "C:\"), with a NUL after it.
void keepFolder(FolderText &folder, const char *path, DWORD n) {
    if (n == 0 || n > MAX_PATH)
        n = 0;
    while (n > 3 && path[n - 1] == '\\')
        --n;
    assignRange(folder.ch.ref(), 1, MAX_PATH + 1, Text{path, static_cast<int32_t>(n)}, 1,
                static_cast<int32_t>(n));
    folder.ch.pos(static_cast<int32_t>(n) + 1) = '\0';
    folder.len = static_cast<int32_t>(n);
}

} // namespace

void programFolder(FolderText &folder) {
    char path[MAX_PATH + 1];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (n >= MAX_PATH)
        n = 0;
    while (n > 0 && path[n - 1] != '\\')
        --n;
    keepFolder(folder, path, n);
}

void workFolder(FolderText &folder) {
    char path[MAX_PATH + 1];
    const DWORD n = GetCurrentDirectoryA(MAX_PATH, path);
    keepFolder(folder, path, n < MAX_PATH ? n : 0);
}

void fullPath(FolderText &folder, const Text &path, const int32_t &n) {
    TempText relative;
    concatTemp(relative, {Text{path.at, n}, litz("")});
    char full[MAX_PATH + 1];
    const DWORD got = relative.len > 0 ? GetFullPathNameA(relative.ch, MAX_PATH, full, nullptr) : 0;
    keepFolder(folder, full, got < MAX_PATH ? got : 0);
}

namespace {

// While a box of the program is open, the dialog starts nothing.
int showBox(HWND dialog, const Meldung &m, const char *caption, const UINT &type) {
    return busyMessageBox(dialog, m.text.ch, caption, type);
}

} // namespace

void showMessage(HWND dialog, const Meldung &m) {
    if (meldungLeer(m))
        return;
    testHooks.messagesShown += 1;
    if (testHooks.keptMessage != nullptr) {
        *testHooks.keptMessage = m;
        return;
    }
    showBox(dialog, m, meldungTitel, MB_OK | MB_ICONEXCLAMATION);
}

bool askYesNo(HWND dialog, const Meldung &m) {
    testHooks.questionsAsked += 1;
    if (testHooks.keptQuestion != nullptr) {
        *testHooks.keptQuestion = m;
        return testHooks.yesNoAnswer;
    }
    return showBox(dialog, m, meldungTitel, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void fatalError(HWND dialog, const bool &deleting) {
    FolderText work;
    workFolder(work);
    Meldung m;
    meldungLeeren(m);
    meldeLaufzeitfehler(m, deleting, work.text());
    showBox(dialog, m, meldungTitel, MB_OK | MB_ICONSTOP);
    ExitProcess(3);
}

void drawAttention(HWND dialog) {
    if (GetForegroundWindow() == dialog)
        return;
    FLASHWINFO flash;
    ZeroMemory(&flash, sizeof flash);
    flash.cbSize = sizeof flash;
    flash.hwnd = dialog;
    flash.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
    FlashWindowEx(&flash);
}
