#include "DialogTasks.h"

#include <new>

namespace {

// The queue: tasks in the order they came, under one lock. A thread holds
// the lock only to add a task or to take them all, never while one runs.
struct QueuedTask {
    DialogTask task;
    QueuedTask *next;
};

SRWLOCK queueLock = SRWLOCK_INIT;
QueuedTask *queueHead = nullptr;
QueuedTask *queueTail = nullptr;

} // namespace

bool postDialogTask(HWND dialog, const DialogTask &task) {
    QueuedTask *queued = new (std::nothrow) QueuedTask;
    if (queued == nullptr)
        return false;
    queued->task = task;
    queued->next = nullptr;
    AcquireSRWLockExclusive(&queueLock);
    if (queueTail != nullptr)
        queueTail->next = queued;
    else
        queueHead = queued;
    queueTail = queued;
    ReleaseSRWLockExclusive(&queueLock);
    // Rung for every task: a ring whose tasks an earlier ring has run finds
    // the queue empty.
    PostMessageA(dialog, WM_DIALOG_TASKS, 0, 0);
    return true;
}

void runDialogTasks(HWND dialog) {
    AcquireSRWLockExclusive(&queueLock);
    QueuedTask *taken = queueHead;
    queueHead = nullptr;
    queueTail = nullptr;
    ReleaseSRWLockExclusive(&queueLock);
    // A task that a routine queues meanwhile is run at its own ring.
    while (taken != nullptr) {
        QueuedTask *next = taken->next;
        taken->task.run(dialog, taken->task.first, taken->task.second);
        delete taken;
        taken = next;
    }
}
