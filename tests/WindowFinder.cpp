/*
 * Walks the top-level windows with EnumWindows and keeps the first visible one of a process that a
 * test accepts; the title search is the same walk with an exact, case-sensitive caption
 * comparison.
 */
#include "WindowFinder.h"

namespace {

struct Search {
    DWORD pid;
    WindowTest accept;
    void *data;
    HWND found;
};

BOOL CALLBACK visit(HWND w, LPARAM p) {
    Search &s = *reinterpret_cast<Search *>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != s.pid || !IsWindowVisible(w))
        return TRUE;
    if (s.accept != nullptr && !s.accept(w, s.data))
        return TRUE;
    s.found = w;
    // Ends the enumeration, so a later match cannot replace this one.
    return FALSE;
}

bool hasTitle(HWND w, void *data) {
    char text[256];
    windowCaption(w, text);
    return lstrcmpA(text, static_cast<const char *>(data)) == 0;
}

} // namespace

HWND findWindowOf(DWORD pid, WindowTest accept, void *data) {
    Search s = {pid, accept, data, nullptr};
    EnumWindows(visit, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND windowTitled(DWORD pid, const char *title) {
    return findWindowOf(pid, hasTitle, const_cast<char *>(title));
}

void windowCaption(HWND w, char (&text)[256]) {
    text[0] = '\0';
    const int n = GetWindowTextA(w, text, sizeof text);
    // A failed read gives an empty caption.
    text[n > 0 && n < 256 ? n : 0] = '\0';
}
