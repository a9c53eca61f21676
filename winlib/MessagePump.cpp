#include "MessagePump.h"

#include <windows.h>

namespace {

// Hands the thread's waiting messages on, those of a dialog through the
// dialog manager (so that Escape still reaches it). Sent messages from other
// threads and processes are delivered by PeekMessageA itself.
void serveMessages(Waiting &waiting) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            waiting.quitSeen = true;
            waiting.quitCode = static_cast<int32_t>(msg.wParam);
            continue;
        }
        HWND root = msg.hwnd != nullptr ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        const ATOM dialogClass = 32770;
        if (root != nullptr && GetClassLongA(root, GCW_ATOM) == dialogClass &&
            IsDialogMessageA(root, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

} // namespace

void waitingBegin(Waiting &waiting) {
    waiting.quitSeen = false;
    waiting.quitCode = 0;
}

void waitingEnd(const Waiting &waiting) {
    if (waiting.quitSeen)
        PostQuitMessage(waiting.quitCode);
}

WaitEnd waitServing(Waiting &waiting, void *const *handles, const uint32_t &count,
                    const uint32_t &ms, const int32_t *requests, const int32_t &start,
                    uint32_t &which) {
    const DWORD begin = GetTickCount();
    // A wait takes at most MAXIMUM_WAIT_OBJECTS - 1 handles beside the
    // messages; more are none the system can wait on.
    bool handlesUsable = count > 0 && count < MAXIMUM_WAIT_OBJECTS;
    for (;;) {
        const DWORD elapsed = GetTickCount() - begin;
        if (elapsed >= ms)
            return handlesUsable || count == 0 ? WAIT_END_TIME_UP : WAIT_END_FAILED;
        const DWORD left = ms - elapsed;
        const DWORD n = handlesUsable ? count : 0;
        const DWORD r = MsgWaitForMultipleObjects(n, handlesUsable ? handles : nullptr, FALSE, left,
                                                  QS_ALLINPUT);
        if (r < WAIT_OBJECT_0 + n) {
            which = r - WAIT_OBJECT_0;
            return WAIT_END_SIGNALLED;
        }
        if (r == WAIT_OBJECT_0 + n) {
            serveMessages(waiting);
            if (requests != nullptr && *requests != start)
                return WAIT_END_REQUEST;
            continue;
        }
        if (r == WAIT_FAILED && handlesUsable) {
            handlesUsable = false;
            continue;
        }
        if (r == WAIT_TIMEOUT)
            return handlesUsable || count == 0 ? WAIT_END_TIME_UP : WAIT_END_FAILED;
        Sleep(left); // no wait at all can be made: the time passes all the same
    }
}

int32_t waitServingOne(void *const &handle, const int32_t &requests, const uint32_t &ms) {
    Waiting waiting;
    waitingBegin(waiting);
    // The value at the call, kept apart: `requests` itself is what a served
    // message changes.
    const int32_t start = requests;
    uint32_t which = 0;
    const WaitEnd r =
        waitServing(waiting, &handle, handle != nullptr ? 1 : 0, ms, &requests, start, which);
    waitingEnd(waiting);
    return r == WAIT_END_SIGNALLED ? 1 : r == WAIT_END_REQUEST ? 0 : 2;
}

void serveMessagesNow() {
    Waiting waiting;
    waitingBegin(waiting);
    serveMessages(waiting);
    waitingEnd(waiting);
}
