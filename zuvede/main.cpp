// TORVIN - Gerber Datenkonvertierung: start-up.
#include "Konvert.h"

#include "Taskbar.h"
#include "resource.h"

namespace {

// The program's second manifest asks for version 6 of the common controls,
// the themed look of today's Windows. Its context is made the active one, so
// that the library loaded below, and the controls of every window made
// afterwards, are version 6. nullptr when the system has no such context.
HANDLE activateControlsSix(HINSTANCE instance, ULONG_PTR &cookie) {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(instance, path, sizeof path);
    if (n == 0 || n >= sizeof path)
        return nullptr;
    ACTCTXA context;
    ZeroMemory(&context, sizeof context);
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = path;
    context.hModule = instance;
    context.lpResourceName = MAKEINTRESOURCEA(2);
    HANDLE made = CreateActCtxA(&context);
    if (made == INVALID_HANDLE_VALUE)
        return nullptr;
    if (!ActivateActCtx(made, &cookie)) {
        ReleaseActCtx(made);
        return nullptr;
    }
    return made;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    ULONG_PTR cookie = 0;
    HANDLE controlsSix = activateControlsSix(instance, cookie);
    // Only a test that the library is there; it is not used further. Without
    // it the version 6 context is left again: the warning and the dialog then
    // use the system's own standard controls.
    if (LoadLibraryA("COMCTL32.DLL") == nullptr) {
        if (controlsSix != nullptr) {
            DeactivateActCtx(0, cookie);
            ReleaseActCtx(controlsSix);
        }
        MessageBoxA(nullptr, "COMCTL32.DLL nicht geladen!!!", "*** Error *** Fehler ***",
                    MB_OK | MB_ICONEXCLAMATION);
    }
    // COM for the taskbar button's progress; without it the button shows none.
    const HRESULT com = CoInitialize(nullptr);
    DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_KONVERT), nullptr, DlgKonvert, 0);
    taskbarRelease();
    if (SUCCEEDED(com))
        CoUninitialize();
    return 0;
}
