// Starts a command line as a new process and, when asked to, waits for its
// end on the calling thread. While it waits, the thread's messages are
// served, so that its windows keep painting and answering.
#pragma once

#include "TextField.h"

#include <cstdint>

// command: the command line from position 1 to its first NUL, which the
// caller puts inside the field. showMode: its low 16 bits are the show value
// of the new process's window. wait nonzero: return once the process has
// ended. Returns 0 when the process was started, else the system's error code.
int32_t ProgStart(const TextRef &command, const int32_t &showMode, const int32_t &wait);

// The same, with the process's standard output in the file `output` (a name
// that ends in its NUL), created anew just before the start; that file's
// handle is the only one the process inherits. When the file cannot be
// created or the process cannot be started, the system's error code comes
// back and no file is left.
int32_t ProgStartAusgabe(const TextRef &command, const int32_t &showMode, const int32_t &wait,
                         const Text &output);

// The wait of ProgStart on a process handle of the caller's (a HANDLE).
void ProgWarten(void *const &process);
