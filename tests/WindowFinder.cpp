/*
 * Goes through the top-level windows with EnumWindows and keeps those of one process that are
 * visible and pass a test. Finding and counting share the callback visit() and differ in the `all`
 * flag of the Search passed through LPARAM. Titles are compared through windowCaption, which cuts
 * them at 255 characters.
 */
#include "WindowFinder.h"

namespace {

struct Search {
    DWORD pid;
    WindowTest accept;
    void *data;
    HWND found;
    bool all; // counts them, instead of stopping at the first
    int count;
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
    s.count += 1;
    // FALSE stops EnumWindows, so a search ends at its first match while a count goes on to the
    // last window.
    return s.all ? TRUE : FALSE;
}

bool hasTitle(HWND w, void *data) {
    char text[256];
    windowCaption(w, text);
    return lstrcmpA(text, static_cast<const char *>(data)) == 0;
}

} // namespace

HWND findWindowOf(DWORD pid, WindowTest accept, void *data) {
    Search s = {pid, accept, data, nullptr, false, 0};
    EnumWindows(visit, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

int countWindowsOf(DWORD pid, WindowTest accept, void *data) {
    Search s = {pid, accept, data, nullptr, true, 0};
    EnumWindows(visit, reinterpret_cast<LPARAM>(&s));
    return s.count;
}

HWND windowTitled(DWORD pid, const char *title) {
    return findWindowOf(pid, hasTitle, const_cast<char *>(title));
}

void windowCaption(HWND w, char (&text)[256]) {
    text[0] = '\0';
    const int n = GetWindowTextA(w, text, sizeof text);
    // GetWindowTextA gives 0 for an empty caption and for a failure; both end as "".
    text[n > 0 && n < 256 ? n : 0] = '\0';
}
