/*
 * Widens the 32-bit dialog value to a window handle before looking up the item.
 */
#include "DlgAktiv.h"

#include <windows.h>

void DlgAktiv(const int32_t &dialog, const int32_t &itemId, const int32_t &enable) {
    HWND item = GetDlgItem(reinterpret_cast<HWND>(static_cast<intptr_t>(dialog)), itemId);
    EnableWindow(item, enable != 0);
}
