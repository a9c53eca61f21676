#include "ProgStart.h"

#include "MessagePump.h"

#include <windows.h>

namespace {

// Waits up to `ms` for `handle`, serving the thread's messages meanwhile
// (MessagePump.cpp); requests and start as there.
WaitEnd waitOn(Waiting &waiting, HANDLE handle, const DWORD &ms, const int32_t *requests,
               const int32_t &start) {
    uint32_t which = 0;
    return waitServing(waiting, &handle, 1, ms, requests, start, which);
}

// How the thread that takes the job's notifications ended: its exit code.
enum WatcherEnd : DWORD {
    WATCHER_NO_WORD = 0,  // stopped, or the port failed: no word of the job's end
    WATCHER_JOB_EMPTY = 1 // the job has no process left
};

// The completion key of the stop request that ProgLaufSchliessen posts; the
// job's own notifications carry the job's handle, which is never 0.
const ULONG_PTR STOP_KEY = 0;

// How the thread that took the job's notifications ended; WATCHER_NO_WORD
// while it still runs or where there is none.
WatcherEnd howWatcherEnded(const ProgLauf &run) {
    HANDLE thread = static_cast<HANDLE>(run.watcher);
    DWORD code = WATCHER_NO_WORD;
    if (thread == nullptr || WaitForSingleObject(thread, 0) != WAIT_OBJECT_0 ||
        !GetExitCodeThread(thread, &code))
        return WATCHER_NO_WORD;
    return code == WATCHER_JOB_EMPTY ? WATCHER_JOB_EMPTY : WATCHER_NO_WORD;
}

// Waits for the run's end: first until the process is idle for input, at
// most 10 s, then for the job's word that it is empty. Without that word,
// it asks for the process's exit code at least every 500 ms while that is
// STILL_ACTIVE (259). The wait ends when that question fails or gives another
// code, or when the process's handle is signalled: a process whose own exit
// code happens to be 259 has ended too. A wait on the handle that fails ends
// nothing; the exit code is asked again after 500 ms. The calling thread's
// messages are served throughout, so that its windows stay alive. False when
// *requests changed first (the wait can be taken up again).
bool waitForEnd(ProgLauf &run, const int32_t *requests) {
    HANDLE process = static_cast<HANDLE>(run.process);
    const int32_t start = requests != nullptr ? *requests : 0;
    Waiting waiting;
    waitingBegin(waiting);
    while (!run.idleDone && WaitForInputIdle(process, 0) == WAIT_TIMEOUT &&
           GetTickCount() - run.idleStart < 10000) {
        const WaitEnd r = waitOn(waiting, process, 50, requests, start);
        if (r == WAIT_END_REQUEST) {
            waitingEnd(waiting);
            return false;
        }
        if (r == WAIT_END_SIGNALLED)
            break;
    }
    run.idleDone = true;
    // With the job's notifications, the run is over when the job is empty.
    // Where the thread that takes them cannot be waited on, or ended without
    // that word (its port failed), the process's own end decides.
    while (run.watcher != nullptr) {
        const WaitEnd r = waitOn(waiting, run.watcher, 500, requests, start);
        if (r == WAIT_END_REQUEST) {
            waitingEnd(waiting);
            return false;
        }
        if (r == WAIT_END_SIGNALLED && howWatcherEnded(run) == WATCHER_JOB_EMPTY) {
            waitingEnd(waiting);
            return true;
        }
        if (r != WAIT_END_TIME_UP)
            break;
    }
    DWORD code = 0;
    while (GetExitCodeProcess(process, &code) && code == STILL_ACTIVE) {
        const WaitEnd r = waitOn(waiting, process, 500, requests, start);
        if (r == WAIT_END_REQUEST) {
            waitingEnd(waiting);
            return false;
        }
        if (r == WAIT_END_SIGNALLED)
            break;
    }
    waitingEnd(waiting);
    return true;
}

STARTUPINFOA startupFor(const int32_t &showMode) {
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showMode & 0xFFFF);
    return startup;
}

// The list of handles the new process inherits: the one output file.
struct HandleList {
    alignas(8) unsigned char store[128];
    LPPROC_THREAD_ATTRIBUTE_LIST list;
};

DWORD makeHandleList(HandleList &h, HANDLE &file) {
    SIZE_T listSize = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
    h.list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(static_cast<void *>(h.store));
    // Room for one attribute, as the system measured it, on the stack.
    if (listSize > sizeof h.store)
        return ERROR_INSUFFICIENT_BUFFER;
    if (!InitializeProcThreadAttributeList(h.list, 1, 0, &listSize))
        return GetLastError();
    // Without the list the process would inherit every inheritable handle
    // of this one: it is not started then.
    if (!UpdateProcThreadAttribute(h.list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &file, sizeof file,
                                   nullptr, nullptr)) {
        const DWORD error = GetLastError();
        DeleteProcThreadAttributeList(h.list);
        return error != 0 ? error : ERROR_INVALID_PARAMETER;
    }
    return 0;
}

bool isExit(const DWORD &message) {
    return message == JOB_OBJECT_MSG_EXIT_PROCESS ||
           message == JOB_OBJECT_MSG_ABNORMAL_EXIT_PROCESS;
}

// True when the job counts no running process.
bool jobEmpty(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info;
    return QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info,
                                     nullptr) &&
           info.ActiveProcesses == 0;
}

// The thread that takes the job's notifications from its port; `parameter`
// is the port. The system posts JOB_OBJECT_MSG_NEW_PROCESS for every process
// that joins, JOB_OBJECT_MSG_EXIT_PROCESS when one ends (the process id in
// place of the OVERLAPPED) and JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO once none
// is left, also after TerminateJobObject (Wine 8 does the same). It does not
// promise to deliver every message, so a process's end after which the job
// counts none is taken as the end too. A false return with no OVERLAPPED is
// the port itself failing; none of the job's messages comes as a false one.
DWORD WINAPI waitForEmptyJob(void *parameter) {
    HANDLE port = static_cast<HANDLE>(parameter);
    for (;;) {
        DWORD message = 0;
        ULONG_PTR key = STOP_KEY;
        OVERLAPPED *detail = nullptr;
        if (!GetQueuedCompletionStatus(port, &message, &key, &detail, INFINITE)) {
            if (detail == nullptr)
                return WATCHER_NO_WORD;
            continue;
        }
        if (key == STOP_KEY)
            return WATCHER_NO_WORD;
        if (message == JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO)
            return WATCHER_JOB_EMPTY;
        if (isExit(message) && jobEmpty(reinterpret_cast<HANDLE>(key)))
            return WATCHER_JOB_EMPTY;
    }
}

// The job's notifications go to a port of their own, taken by a thread that
// ends once the job is empty. Made before the process joins the job, so that
// no message of it is missed; nothing is left open when they cannot be had.
void notificationsFor(ProgLauf &run, HANDLE job) {
    HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    if (port == nullptr)
        return;
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT association;
    association.CompletionKey = job;
    association.CompletionPort = port;
    if (!SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation, &association,
                                 sizeof association)) {
        CloseHandle(port);
        return;
    }
    HANDLE thread = CreateThread(nullptr, 0, waitForEmptyJob, port, 0, nullptr);
    if (thread == nullptr) {
        // The job keeps the port's object alive; without a taker its
        // messages pile up there harmlessly until the job closes.
        CloseHandle(port);
        return;
    }
    run.port = port;
    run.watcher = thread;
}

// Ends the thread of the job's notifications, if it still runs, and closes
// it and its port.
void stopNotifications(ProgLauf &run) {
    HANDLE thread = static_cast<HANDLE>(run.watcher);
    HANDLE port = static_cast<HANDLE>(run.port);
    if (thread != nullptr) {
        // It waits on the port and nowhere else: the stop request reaches it
        // there at once. Left over when it has ended already; the port's
        // close discards it.
        if (WaitForSingleObject(thread, 0) != WAIT_OBJECT_0 &&
            PostQueuedCompletionStatus(port, 0, STOP_KEY, nullptr))
            WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    if (port != nullptr)
        CloseHandle(port);
    run.watcher = nullptr;
    run.port = nullptr;
}

// The job that holds the process and all it starts; nullptr when the system
// gives none or will not put the process in it. With killOnClose, the job
// ends its processes when its last handle is closed, which the system does
// when this program ends or dies: its handle is never inherited (made
// without security attributes, it is not inheritable), so no tool holds it.
HANDLE jobFor(ProgLauf &run, HANDLE process, const bool &killOnClose) {
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (job == nullptr)
        return nullptr;
    if (killOnClose) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
        ZeroMemory(&limits, sizeof limits);
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        // Refused, the run goes on as before: its processes may outlive the
        // program then.
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    notificationsFor(run, job);
    if (!AssignProcessToJobObject(job, process)) {
        stopNotifications(run);
        CloseHandle(job);
        return nullptr;
    }
    return job;
}

// Starts the process suspended, puts it in its job, and lets it run.
DWORD startInJob(ProgLauf &run, const TextRef &command, STARTUPINFOA &startup, BOOL inherit,
                 DWORD flags, const bool &killOnClose) {
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, command.at, nullptr, nullptr, inherit,
                        NORMAL_PRIORITY_CLASS | CREATE_SUSPENDED | flags, nullptr, nullptr,
                        &startup, &process))
        return GetLastError();
    run.process = process.hProcess;
    run.job = jobFor(run, process.hProcess, killOnClose);
    run.idleDone = false;
    run.idleStart = GetTickCount();
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    return 0;
}

int32_t startWithOutput(ProgLauf &run, const TextRef &command, const int32_t &showMode,
                        const Text &output, int32_t &step, const bool &killOnClose) {
    // The output file's handle is the one handle the new process inherits:
    // it is named in the start's handle list, so that no other inheritable
    // handle of this process reaches the tool.
    SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE file = CreateFileA(output.at, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        step = PROG_STUFE_AUSGABE;
        return static_cast<int32_t>(GetLastError());
    }
    HandleList handles;
    DWORD error = makeHandleList(handles, file);
    if (error != 0) {
        CloseHandle(file);
        DeleteFileA(output.at);
        step = PROG_STUFE_HANDLES;
        return static_cast<int32_t>(error);
    }
    STARTUPINFOEXA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.StartupInfo = startupFor(showMode);
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdOutput = file;
    startup.lpAttributeList = handles.list;
    error = startInJob(run, command, startup.StartupInfo, TRUE, EXTENDED_STARTUPINFO_PRESENT,
                       killOnClose);
    DeleteProcThreadAttributeList(handles.list);
    // The tool holds its own handle now; the file is written through that.
    CloseHandle(file);
    if (error != 0) {
        DeleteFileA(output.at);
        step = PROG_STUFE_START;
        return static_cast<int32_t>(error);
    }
    return 0;
}

// ProgLaufStart; without killOnClose the job lets its processes run on once
// it is closed.
int32_t startRun(ProgLauf &run, const TextRef &command, const int32_t &showMode, const Text *output,
                 int32_t &step, const bool &killOnClose) {
    run.process = nullptr;
    run.job = nullptr;
    run.port = nullptr;
    run.watcher = nullptr;
    run.idleDone = false;
    run.idleStart = 0;
    step = PROG_STUFE_OK;
    if (output != nullptr)
        return startWithOutput(run, command, showMode, *output, step, killOnClose);
    STARTUPINFOA startup = startupFor(showMode);
    const DWORD error = startInJob(run, command, startup, FALSE, 0, killOnClose);
    if (error != 0)
        step = PROG_STUFE_START;
    return static_cast<int32_t>(error);
}

// ProgLaufBeenden: ends the job's processes, or the process alone where
// there is no job, and waits for their end, serving the thread's messages
// meanwhile. The processes end a moment after TerminateJobObject has
// returned; the job's notification says when the last one has.
void endRun(ProgLauf &run, Waiting &waiting) {
    HANDLE job = static_cast<HANDLE>(run.job);
    HANDLE process = static_cast<HANDLE>(run.process);
    if (job == nullptr || !TerminateJobObject(job, 1)) {
        TerminateProcess(process, 1);
        waitOn(waiting, process, 5000, nullptr, 0);
        return;
    }
    if (run.watcher != nullptr &&
        waitOn(waiting, run.watcher, 5000, nullptr, 0) == WAIT_END_SIGNALLED &&
        howWatcherEnded(run) == WATCHER_JOB_EMPTY)
        return;
    waitOn(waiting, process, 5000, nullptr, 0);
    // Without that word, only the job's count says when the others have
    // gone: asked every 20 ms, for up to 2 s.
    for (int i = 0; i < 100 && !jobEmpty(job); ++i) {
        uint32_t which = 0;
        waitServing(waiting, nullptr, 0, 20, nullptr, 0, which);
    }
}

// ProgStart. A run not waited for is not ended when its job is closed right
// away.
int32_t startAndWait(const TextRef &command, const int32_t &showMode, const int32_t &wait,
                     const Text *output) {
    ProgLauf run;
    int32_t step = 0;
    const int32_t error = startRun(run, command, showMode, output, step, wait != 0);
    if (error != 0)
        return error;
    if (wait != 0)
        waitForEnd(run, nullptr);
    ProgLaufSchliessen(run);
    return 0;
}

} // namespace

int32_t ProgLaufStart(ProgLauf &run, const TextRef &command, const int32_t &showMode,
                      const Text *output, int32_t &step) {
    return startRun(run, command, showMode, output, step, true);
}

int32_t ProgLaufWarten(ProgLauf &run, const int32_t &requests) {
    return waitForEnd(run, &requests) ? 1 : 0;
}

bool ProgLaufEnde(const ProgLauf &run) {
    if (run.watcher != nullptr) {
        if (WaitForSingleObject(static_cast<HANDLE>(run.watcher), 0) != WAIT_OBJECT_0)
            return false; // the job is not empty yet
        if (howWatcherEnded(run) == WATCHER_JOB_EMPTY)
            return true;
    }
    return WaitForSingleObject(static_cast<HANDLE>(run.process), 0) == WAIT_OBJECT_0;
}

void ProgLaufBeenden(ProgLauf &run) {
    Waiting waiting;
    waitingBegin(waiting);
    endRun(run, waiting);
    waitingEnd(waiting);
}

void ProgLaufSchliessen(ProgLauf &run) {
    stopNotifications(run);
    if (run.job != nullptr)
        CloseHandle(static_cast<HANDLE>(run.job));
    if (run.process != nullptr)
        CloseHandle(static_cast<HANDLE>(run.process));
    run.job = nullptr;
    run.process = nullptr;
}

int32_t ProgStart(const TextRef &command, const int32_t &showMode, const int32_t &wait) {
    return startAndWait(command, showMode, wait, nullptr);
}
