#include "Konvert.h"

#include "ProgStart.h"

void runTool(CommandField &command, const int32_t &showMode) {
    // The dialog takes no messages while the tool runs; the wait cursor says so.
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    ProgStart(command.ref(), showMode, 1);
    SetCursor(previous);
}
