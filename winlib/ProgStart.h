// Starts a command line as a new process and, when asked to, waits for its
// end on the calling thread. While it waits, the thread's messages are
// served (MessagePump.h), so that its windows keep painting and answering.
#pragma once

#include "TextField.h"

#include <cstdint>

// command: the command line from position 1 to its first NUL, which the
// caller puts inside the field. showMode: its low 16 bits are the show value
// of the new process's window. wait nonzero: return once the process and
// every process it started have ended; wait 0: return at once, and the
// process runs on, also after this program has ended. Returns 0 when the
// process was started, else the system's error code. The program itself
// runs its tools with ProgLaufStart below; ProgStart is kept for the tests
// and the benchmark, which start and wait for a process in one call.
int32_t ProgStart(const TextRef &command, const int32_t &showMode, const int32_t &wait);

// A started process that the caller waits for in steps and may end early.
// The process and every process it starts belong to one job, so that ending
// it ends them all, and the run is over once the job is empty: a file that a
// child of the tool writes after the tool has ended is complete by then. The
// job ends its processes when its last handle closes, also when this program
// dies. Where the system gives no job (an older Windows that runs this
// program in a job of its own), the run is the process alone.
struct ProgLauf {
    void *process; // HANDLE
    void *job;     // HANDLE, or nullptr
    // The job's notifications: its completion port, and the thread that takes
    // them from there and ends once the job is empty; nullptr where the
    // system gives none (the run then ends with the process).
    void *port;    // HANDLE, or nullptr
    void *watcher; // HANDLE of the thread, or nullptr
    // The wait's first phase, until the process is idle for input (at most
    // 10 s), is done; it began at idleStart (GetTickCount).
    bool idleDone;
    uint32_t idleStart;
};

// Which step of ProgLaufStart failed.
enum ProgStufe {
    PROG_STUFE_OK = 0,
    PROG_STUFE_AUSGABE = 1, // the output file could not be created
    PROG_STUFE_HANDLES = 2, // the list of handles to inherit could not be made
    PROG_STUFE_START = 3    // the system could not start the process
};

// Starts command as ProgStart does, without waiting; with `output` (nullptr
// for none) with the process's standard output in the file `output` (a name
// that ends in its NUL), created anew just before the start; that file's
// handle is the only one the process inherits; no file is left when the
// process cannot be started. Returns 0, or the system's error code
// with the failed step in `step`; nothing is left open then.
int32_t ProgLaufStart(ProgLauf &run, const TextRef &command, const int32_t &showMode,
                      const Text *output, int32_t &step);

// Waits for the run's end as ProgStart does, serving the thread's messages:
// for the job to be empty, or without the job's notifications for the
// process's end. Returns 1 once the run has ended, 0 as soon as `requests`
// holds another value than it did when the call began: a message served
// meanwhile made a request, and the caller decides what comes next (it may
// call ProgLaufWarten again).
int32_t ProgLaufWarten(ProgLauf &run, const int32_t &requests);

// True when the run has ended, as ProgLaufWarten judges it.
bool ProgLaufEnde(const ProgLauf &run);

// Ends the process and every process of its job at once, and returns once
// they have ended, as the job's word says, or without it the process and the
// job's count (at most 5 + 5 + 2 s); the thread's messages are served
// meanwhile, as ProgLaufWarten serves them.
void ProgLaufBeenden(ProgLauf &run);

// Closes what ProgLaufStart opened; a process of the job that still runs is
// ended with it.
void ProgLaufSchliessen(ProgLauf &run);
