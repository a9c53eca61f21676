// Sizes and places of the program's own dialogs.
#include "Placing.h"

#include "Meldungen.h"

int dialogUnits(HWND window, const int &n, const bool &across) {
    RECT r = {0, 0, n, n};
    MapDialogRect(window, &r);
    return across ? r.right : r.bottom;
}

int textHeight(HWND control, const int &width) {
    char text[MELDUNG_LENGTH];
    GetWindowTextA(control, text, sizeof text);
    HDC dc = GetDC(control);
    if (dc == nullptr)
        return 0;
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0));
    HGDIOBJ before = font != nullptr ? SelectObject(dc, font) : nullptr;
    RECT r = {0, 0, width, 0};
    DrawTextA(dc, text, -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    if (before != nullptr)
        SelectObject(dc, before);
    ReleaseDC(control, dc);
    return r.bottom - r.top;
}

void placeControl(HWND window, const int &id, const int &x, const int &y, const int &w,
                  const int &h) {
    MoveWindow(GetDlgItem(window, id), x, y, w, h, TRUE);
}

void showIcon(HWND window, const int &id, LPCSTR name) {
    SendDlgItemMessageA(window, id, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, name)),
                        0);
}

namespace {

// The work area of the screen that holds `window`.
RECT workArea(HWND window) {
    RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    MONITORINFO info;
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
        area = info.rcWork;
    return area;
}

} // namespace

void sizeAndCentre(HWND window, const int &w, const int &h) {
    RECT frame = {0, 0, w, h};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)));
    const RECT area = workArea(window);
    const int areaW = area.right - area.left;
    const int areaH = area.bottom - area.top;
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    width = width < areaW ? width : areaW;
    height = height < areaH ? height : areaH;
    RECT over = area;
    HWND owner = GetWindow(window, GW_OWNER);
    if (owner != nullptr)
        GetWindowRect(owner, &over);
    int x = (over.left + over.right - width) / 2;
    int y = (over.top + over.bottom - height) / 2;
    x = x + width > area.right ? area.right - width : x;
    y = y + height > area.bottom ? area.bottom - height : y;
    x = x < area.left ? area.left : x;
    y = y < area.top ? area.top : y;
    SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}
