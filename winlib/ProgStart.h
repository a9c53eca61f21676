// Starts a command line as a new process and, when asked to, waits for its
// end on the calling thread.
#pragma once

#include "TextField.h"

#include <cstdint>

// command: the command line from position 1 to its first NUL, which the
// caller puts inside the field. showMode: its low 16 bits are the show value
// of the new process's window. wait nonzero: return once the process has
// ended. Returns 0 when the process was started, else the system's error code.
int32_t ProgStart(const TextRef &command, const int32_t &showMode, const int32_t &wait);
