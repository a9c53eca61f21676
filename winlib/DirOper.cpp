/*
 * Copies the path into a local buffer, ends it with a NUL as the system calls require, and lets
 * mode pick the call whose outcome sets status.
 */
#include "DirOper.h"

#include <windows.h>

void DirOper(int16_t &status, const int16_t &mode, const int32_t &, const Text &path,
             const int16_t &pathLength) {
    if (pathLength > 260) {
        status = 1;
        return;
    }
    // One more than the longest path, so a full 260 characters leave position 261 for the NUL.
    TextField<261> work;
    assignRange(work.ref(), 1, 261, path, 1, pathLength);
    const int16_t l = nlaenge(work.text(), pathLength);
    work.pos(l + 1) = '\0';
    BOOL done = FALSE;
    switch (mode) {
    case 1: {
        SECURITY_ATTRIBUTES security = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        done = CreateDirectoryA(work.ch, &security);
        if (!done && GetLastError() == ERROR_ALREADY_EXISTS)
            done = TRUE;
        break;
    }
    case 2:
        done = RemoveDirectoryA(work.ch);
        break;
    case 3:
        done = SetCurrentDirectoryA(work.ch);
        break;
    default:
        status = 3;
        return;
    }
    status = done ? 0 : 2;
}
