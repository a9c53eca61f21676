// The run's progress on the taskbar button (Taskbar.h): one record, here
// alone, and the system's calls through ITaskbarList3.
#include "Taskbar.h"

#include <shobjidl.h>

namespace {

// ---- the system's calls -------------------------------------------------

struct SystemTaskbar {
    ITaskbarList3 *list;
};
SystemTaskbar systemTaskbar = {nullptr};

bool systemOpen(void *context) {
    SystemTaskbar &t = *static_cast<SystemTaskbar *>(context);
    if (t.list != nullptr)
        return true;
    // Windows before 7 has the class, but not this interface of it.
    void *made = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                &made)) ||
        made == nullptr)
        return false;
    ITaskbarList3 *list = static_cast<ITaskbarList3 *>(made);
    if (FAILED(list->HrInit())) {
        list->Release();
        return false;
    }
    t.list = list;
    return true;
}

TBPFLAG systemFlag(const TaskbarState &state) {
    switch (state) {
    case TASKBAR_INDETERMINATE:
        return TBPF_INDETERMINATE;
    case TASKBAR_NORMAL:
        return TBPF_NORMAL;
    case TASKBAR_PAUSED:
        return TBPF_PAUSED;
    case TASKBAR_ERROR:
        return TBPF_ERROR;
    case TASKBAR_NONE:
        break;
    }
    return TBPF_NOPROGRESS;
}

// A call the taskbar refuses changes nothing the user needs: it is left.
void systemState(void *context, HWND window, const TaskbarState &state) {
    SystemTaskbar &t = *static_cast<SystemTaskbar *>(context);
    if (t.list != nullptr)
        t.list->SetProgressState(window, systemFlag(state));
}

void systemValue(void *context, HWND window, const uint64_t &done, const uint64_t &total) {
    SystemTaskbar &t = *static_cast<SystemTaskbar *>(context);
    if (t.list != nullptr)
        t.list->SetProgressValue(window, done, total);
}

void systemClose(void *context) {
    SystemTaskbar &t = *static_cast<SystemTaskbar *>(context);
    if (t.list == nullptr)
        return;
    t.list->Release();
    t.list = nullptr;
}

const TaskbarCalls systemCalls = {&systemTaskbar, systemOpen, systemState, systemValue,
                                  systemClose};

// ---- the button ------------------------------------------------------------

enum Interface {
    INTERFACE_NOT_TRIED, // looked for at the next need
    INTERFACE_OPEN,
    INTERFACE_MISSING // the system has none: nothing is shown
};

struct TaskbarButton {
    TaskbarCalls calls;
    Interface iface;
    HWND window;  // the dialog, whose button it is
    bool running; // between the run's begin and end
    int32_t pauses;
    TaskbarState shown;    // what the button shows
    TaskbarState resumeTo; // while paused: what it showed before
    bool hasValue;         // a value was set in this run: done of total
    uint64_t done;
    uint64_t total;
    bool converterTurn; // the converter's turn came in this run
    bool piecesCounted; // its pieces were counted
};
TaskbarButton button = {systemCalls,
                        INTERFACE_NOT_TRIED,
                        nullptr,
                        false,
                        0,
                        TASKBAR_NONE,
                        TASKBAR_NONE,
                        false,
                        0,
                        0,
                        false,
                        false};

bool ready() {
    if (button.iface == INTERFACE_NOT_TRIED)
        button.iface = button.calls.open(button.calls.context) ? INTERFACE_OPEN : INTERFACE_MISSING;
    return button.iface == INTERFACE_OPEN;
}

void show(const TaskbarState &state) {
    if (state == button.shown || !ready())
        return;
    button.shown = state;
    if (state == TASKBAR_NONE)
        button.hasValue = false;
    button.calls.state(button.calls.context, button.window, state);
}

// A bar of these shows its value; the running bar has none.
bool showsValue(const TaskbarState &state) {
    return state == TASKBAR_NORMAL || state == TASKBAR_PAUSED || state == TASKBAR_ERROR;
}

void showValue(const uint64_t &done, const uint64_t &total) {
    button.hasValue = true;
    button.done = done;
    button.total = total;
    if (ready())
        button.calls.value(button.calls.context, button.window, done, total);
}

// A paused or failed run's bar has no count of its own: it is shown full,
// where an empty one would not show at all.
void showFull() {
    showValue(1, 1);
}

// Boxes are modal: no count comes while one waits.
void showCount(const int32_t &done, const int32_t &total) {
    if (total <= 0 || done < 0) {
        show(TASKBAR_INDETERMINATE);
        return;
    }
    show(TASKBAR_NORMAL);
    showValue(static_cast<uint64_t>(done), static_cast<uint64_t>(total));
}

} // namespace

TaskbarCalls taskbarSystemCalls() {
    return systemCalls;
}

void taskbarUse(const TaskbarCalls &calls) {
    taskbarRelease();
    button.calls = calls;
}

void taskbarRunBegin(HWND dialog) {
    button.window = dialog;
    button.running = true;
    button.pauses = 0;
    button.hasValue = false;
    button.converterTurn = false;
    button.piecesCounted = false;
}

void taskbarWorking() {
    if (!button.running)
        return;
    button.converterTurn = true;
    show(TASKBAR_INDETERMINATE);
}

void taskbarProgress(const int32_t &done, const int32_t &total) {
    if (!button.running)
        return;
    button.converterTurn = true;
    button.piecesCounted = true;
    showCount(done, total);
}

void taskbarFilesProgress(const int32_t &done, const int32_t &total) {
    if (button.running && !button.converterTurn)
        showCount(done, total);
}

void taskbarPause() {
    if (!button.running)
        return;
    button.pauses += 1;
    if (button.pauses > 1)
        return;
    // Before the converter's turn the checks are done when a box comes: what
    // follows shows itself once the box is answered.
    button.resumeTo = button.converterTurn ? button.shown : TASKBAR_NONE;
    show(TASKBAR_PAUSED);
    if (!button.piecesCounted)
        showFull();
}

void taskbarResume() {
    if (!button.running || button.pauses == 0)
        return;
    button.pauses -= 1;
    if (button.pauses == 0)
        show(button.resumeTo);
}

void taskbarRunEnd(const bool &failed) {
    if (!button.running)
        return;
    button.running = false;
    button.pauses = 0;
    if (!failed) {
        show(TASKBAR_NONE);
        return;
    }
    show(TASKBAR_ERROR);
    showFull();
}

void taskbarClear() {
    if (button.running)
        return;
    show(TASKBAR_NONE);
}

UINT taskbarButtonMessage() {
    static const UINT message = RegisterWindowMessageA("TaskbarButtonCreated");
    return message;
}

void taskbarButtonCreated() {
    if (button.iface == INTERFACE_MISSING)
        button.iface = INTERFACE_NOT_TRIED;
    if (button.shown == TASKBAR_NONE || !ready())
        return;
    button.calls.state(button.calls.context, button.window, button.shown);
    if (button.hasValue && showsValue(button.shown))
        button.calls.value(button.calls.context, button.window, button.done, button.total);
}

void taskbarRelease() {
    if (button.iface == INTERFACE_OPEN)
        button.calls.close(button.calls.context);
    button.iface = INTERFACE_NOT_TRIED;
    button.running = false;
    button.pauses = 0;
    button.shown = TASKBAR_NONE;
    button.hasValue = false;
}
