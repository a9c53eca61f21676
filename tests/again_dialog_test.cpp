// Converting again with the dialog in the test process: a run that ends
// while another window is in front flashes the dialog.
#include "DialogHarness.h"
#include "Konvert.h"
#include "WineDriver.h"
#include "resource.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// WM_NCACTIVATE messages the dialog gets while it is not the foreground
// window: the taskbar button and caption flashing.
WNDPROC dialogProc = nullptr;
// Reset before each run, so that only changes since then count.
int flashes = 0;

LRESULT CALLBACK countFlashes(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    // Windows sends this message for ordinary activation changes too, so the count means flashing
    // only while the foreground window stays the same.
    if (message == WM_NCACTIVATE && GetForegroundWindow() != w)
        ++flashes;
    // Every message, counted or not, still reaches the dialog's own procedure; CallWindowProcA is
    // needed because the value SetWindowLongPtrA returned may be a handle and not a plain address.
    return CallWindowProcA(dialogProc, w, message, wParam, lParam);
}

} // namespace

TEST(Again, ARunThatEndsInTheBackgroundFlashesTheDialog) {
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
    WorkDir work;
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    chooseDirect(dialog, IDC_LAUFWERK, "M:");
    chooseDirect(dialog, IDC_DATENBEREICH, "DATA");
    dialogProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(countFlashes)));
    // With the dialog in front the count must stay 0; with the other window in front it must be at
    // least 1.
    struct {
        bool foreground;
        bool flashed;
    } cases[] = {{true, false}, {false, true}};
    for (const auto &c : cases) {
        HWND other = CreateWindowExA(0, "STATIC", "anderes Fenster", WS_POPUP | WS_VISIBLE, 300,
                                     300, 100, 50, nullptr, nullptr, nullptr, nullptr);
        // The new visible popup may take the foreground itself, so the first case has to bring the
        // dialog back.
        SetForegroundWindow(c.foreground ? dialog : other);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        // Set to 0 only after the queue is drained, or messages from the window switch above would
        // count as flashes.
        flashes = 0;
        const bool dialogInFront = GetForegroundWindow() == dialog;
        ASSERT_EQ(dialogInFront, c.foreground) << "the foreground window is not as the case needs";
        selectLines(dialog, {0});
        // A relative path, so it lies in the folder WorkDir made current; removing it lets the
        // second case start without the first one's output.
        removeTree("M_DATA");
        command(dialog, IDC_KONVERTIEREN);
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        EXPECT_EQ(flashes > 0, c.flashed)
            << (c.foreground ? "in front" : "behind") << ", " << flashes << " flashes";
        DestroyWindow(other);
    }
    // The dialog gets its own procedure back first, so its destruction no longer passes through
    // the counter.
    SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(dialogProc));
    DestroyWindow(dialog);
}
