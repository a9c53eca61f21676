// The one routine that serves the thread's messages while the program waits.
// Every wait of the program goes through it: for a tool's run and its ending
// (ProgStart.cpp), for a thread, a pause or a box of the dialog (Busy.cpp).
// So its windows keep painting and answering however long a wait takes, and
// a message sent from another thread or process is answered meanwhile.
#pragma once

#include <cstdint>

// A wait of the program, made in one or more steps: a quit message taken
// from the queue meanwhile is posted again once the wait is over, for the
// message loop it was meant for.
struct Waiting {
    bool quitSeen;
    int32_t quitCode;
};
void waitingBegin(Waiting &waiting);
void waitingEnd(const Waiting &waiting);

// What one step of a wait ended with.
enum WaitEnd {
    WAIT_END_SIGNALLED, // one of the handles was signalled
    WAIT_END_TIME_UP,   // the time is up
    WAIT_END_FAILED,    // the handles could not be waited on: the time was spent serving
    WAIT_END_REQUEST    // a served message made a request
};

// Waits up to `ms` milliseconds for one of handles[0..count-1] (HANDLEs;
// count 0 for none: only the time ends the wait), serving the thread's
// messages meanwhile, those of a dialog through the dialog manager, so that
// Escape still reaches it. Signalled: its index in `which`. A request: as
// soon as *requests differs from `start` after serving (never when requests
// is nullptr). When the handles cannot be waited on, the rest of the time is
// spent serving messages alone.
WaitEnd waitServing(Waiting &waiting, void *const *handles, const uint32_t &count,
                    const uint32_t &ms, const int32_t *requests, const int32_t &start,
                    uint32_t &which);

// Waits up to `ms` milliseconds for `handle` (a HANDLE, or nullptr for none)
// to be signalled, serving the thread's messages meanwhile. Returns 1 when it
// was signalled, 0 as soon as `requests` holds another value than at the
// call, 2 when the time is up.
int32_t waitServingOne(void *const &handle, const int32_t &requests, const uint32_t &ms);

// Serves the thread's waiting messages once, as the waits above do; a quit
// message among them is kept for the loop it was meant for.
void serveMessagesNow();
