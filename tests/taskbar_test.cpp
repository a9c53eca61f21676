// A conversion's progress on the taskbar button, as the dialog tells the
// button: the calls it makes, recorded in order by a recorder that stands in
// for the system's interface. The boxes of the program are real ones here,
// answered from a thread of the test's, so that the button is seen while
// they wait.
#include "DialogHarness.h"
#include "Konvert.h"
#include "RealProgram.h"
#include "Taskbar.h"
#include "WineDriver.h"
#include "resource.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The button's calls, one line each ("open", "state normal", "value 1/3",
// "close"), with the dialog's caption, without the title, as it was at each,
// and the calls that named a window other than the dialog. The thread that
// answers a box reads them while the dialog's thread waits in the box.
struct Recorder {
    std::mutex lock;
    bool available = true;
    HWND dialog = nullptr;
    std::vector<std::string> calls;
    std::vector<std::string> captions;
    std::vector<std::string> otherWindows;

    std::vector<std::string> seen() {
        std::lock_guard<std::mutex> hold(lock);
        return calls;
    }
    std::string last() {
        std::lock_guard<std::mutex> hold(lock);
        return calls.empty() ? std::string() : calls.back();
    }
};

const char *stateName(const TaskbarState &state) {
    switch (state) {
    case TASKBAR_NONE:
        return "none";
    case TASKBAR_INDETERMINATE:
        return "indeterminate";
    case TASKBAR_NORMAL:
        return "normal";
    case TASKBAR_PAUSED:
        return "paused";
    case TASKBAR_ERROR:
        return "error";
    }
    return "?";
}

// Called on the dialog's thread, which sets the caption.
void note(Recorder &r, HWND window, const std::string &call) {
    const std::string shown = caption(r.dialog);
    std::lock_guard<std::mutex> hold(r.lock);
    r.calls.push_back(call);
    r.captions.push_back(shown.substr(0, shown.find(" - ")));
    if (window != r.dialog)
        r.otherWindows.push_back(call);
}

bool recordOpen(void *context) {
    Recorder &r = *static_cast<Recorder *>(context);
    note(r, r.dialog, "open");
    return r.available;
}

void recordState(void *context, HWND window, const TaskbarState &state) {
    note(*static_cast<Recorder *>(context), window, std::string("state ") + stateName(state));
}

void recordValue(void *context, HWND window, const uint64_t &done, const uint64_t &total) {
    note(*static_cast<Recorder *>(context), window,
         "value " + std::to_string(done) + "/" + std::to_string(total));
}

void recordClose(void *context) {
    Recorder &r = *static_cast<Recorder *>(context);
    note(r, r.dialog, "close");
}

// The file checks before the converter are counted only when they take a
// while, as in the caption, which they set just before: "value 2/3" under
// "Dateien pruefen: 2 von 3" (or "Umbenennen: 2 von 3"), with the "state
// normal" that may bring it on. The run's calls are the calls as they are
// when the checks are quick: without those, and with the "state normal"
// that a count of the pieces then brings on itself.
struct RunCalls {
    std::vector<std::string> calls;
    std::vector<std::string> captions;   // at the values among them
    std::vector<std::string> fileCounts; // "2/3", in their order
    std::vector<std::string> fileCountsAfterTheConverter;
};

bool isFileCount(const Recorder &r, const size_t &i) {
    const std::string &call = r.calls[i];
    if (call.compare(0, 6, "value ") != 0)
        return false;
    const std::string count = call.substr(6);
    const size_t slash = count.find('/');
    const std::string says = count.substr(0, slash) + " von " + count.substr(slash + 1);
    return r.captions[i] == "Dateien pr\xfc"
                            "fen: " +
                                says ||
           r.captions[i] == "Umbenennen: " + says;
}

RunCalls runCalls(Recorder &r) {
    std::lock_guard<std::mutex> hold(r.lock);
    RunCalls run;
    std::string stateShown = "state none"; // as the button has it
    std::string stateKept = "state none";  // as the run's calls have it
    bool converter = false;
    for (size_t i = 0; i < r.calls.size(); ++i) {
        const std::string &call = r.calls[i];
        if (isFileCount(r, i)) {
            run.fileCounts.push_back(call.substr(6));
            if (converter)
                run.fileCountsAfterTheConverter.push_back(call + " under " + r.captions[i]);
            continue;
        }
        if (call == "state normal" && i + 1 < r.calls.size() && isFileCount(r, i + 1)) {
            stateShown = call;
            continue;
        }
        converter = converter || r.captions[i].compare(0, 14, "Konvertieren: ") == 0 ||
                    call == "state indeterminate";
        if (call.compare(0, 6, "state ") == 0) {
            stateShown = call;
            stateKept = call;
        } else if (call.compare(0, 6, "value ") == 0) {
            if (stateShown == "state normal" && stateKept != stateShown) {
                run.calls.push_back(stateShown);
                stateKept = stateShown;
            }
            run.captions.push_back(r.captions[i]);
        }
        run.calls.push_back(call);
    }
    return run;
}

// The recorder takes the system's place for one test, which gives it back
// when it ends, failed or not.
struct RecordedButton {
    Recorder r;
    explicit RecordedButton(HWND dialog) {
        r.dialog = dialog;
        TaskbarCalls calls = {&r, recordOpen, recordState, recordValue, recordClose};
        taskbarUse(calls);
    }
    ~RecordedButton() { taskbarUse(taskbarSystemCalls()); }
};

// The program's boxes are shown, not kept for the test: the question, the
// Yes/No question, the message and the report.
struct RealBoxes {
    Meldung *messages = testHooks.keptMessage;
    Meldung *questions = testHooks.keptQuestion;
    RealBoxes() {
        testHooks.keptMessage = nullptr;
        testHooks.keptQuestion = nullptr;
    }
    ~RealBoxes() {
        testHooks.keptMessage = messages;
        testHooks.keptQuestion = questions;
    }
};

// A visible window of the dialog's thread that the dialog owns: a box of
// the program.
struct BoxSearch {
    HWND dialog;
    HWND box;
};

BOOL CALLBACK ownedBox(HWND w, LPARAM data) {
    BoxSearch &s = *reinterpret_cast<BoxSearch *>(data);
    if (IsWindowVisible(w) && GetWindow(w, GW_OWNER) == s.dialog) {
        s.box = w;
        return FALSE;
    }
    return TRUE;
}

HWND boxOf(HWND dialog) {
    BoxSearch s = {dialog, nullptr};
    EnumThreadWindows(GetWindowThreadProcessId(dialog, nullptr), ownedBox,
                      reinterpret_cast<LPARAM>(&s));
    return s.box;
}

// What a thread of the test saw of the boxes that came while the action ran
// on the dialog's thread: each one's texts and the button's last call then;
// when the taskbar made the button anew during the first, the calls that
// brought it back; and the texts of the boxes beyond those answered.
struct BoxNote {
    std::string text;
    std::string lastCall;
};
struct BoxesSeen {
    std::vector<BoxNote> boxes;
    std::vector<std::string> afterNewButton;
    std::vector<std::string> unexpected;
};

// Runs `action` on this thread, the dialog's. Meanwhile a thread of the
// test first does `before` (given the recorder), then waits for each box
// the dialog owns, notes what the button shows, with `newButton` has the
// taskbar make the button anew during the first as Explorer does when it
// starts again, answers it with the next of `answers`, and after the first
// does `after`. A box beyond them is noted and closed, so that the action
// ends.
BoxesSeen answerBoxes(HWND dialog, Recorder &r, const std::function<void()> &action,
                      const std::vector<int> &answers, const bool &newButton,
                      const std::function<void(Recorder &)> &before = nullptr,
                      const std::function<void()> &after = nullptr) {
    BoxesSeen seen;
    std::atomic<bool> over(false);
    std::thread answering([&]() {
        if (before)
            before(r);
        HWND answered = nullptr;
        while (!over) {
            HWND box = nullptr;
            waitFor([&]() {
                box = boxOf(dialog);
                return over || (box != nullptr && box != answered);
            });
            if (box == nullptr || box == answered)
                continue;
            answered = box;
            if (seen.boxes.size() >= answers.size()) {
                seen.unexpected.push_back(staticTexts(box));
                PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
                PostMessageA(box, WM_COMMAND, IDNO, 0);
                continue;
            }
            seen.boxes.push_back({staticTexts(box), r.last()});
            if (newButton && seen.boxes.size() == 1) {
                const size_t had = r.seen().size();
                DWORD_PTR result = 0;
                SendMessageTimeoutA(dialog, taskbarButtonMessage(), 0, 0, SMTO_NORMAL, kWaitMs,
                                    &result);
                const std::vector<std::string> now = r.seen();
                seen.afterNewButton.assign(now.begin() + static_cast<std::ptrdiff_t>(had),
                                           now.end());
            }
            PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(answers[seen.boxes.size() - 1]), 0);
            if (after && seen.boxes.size() == 1)
                after();
        }
    });
    action();
    over = true;
    answering.join();
    return seen;
}

const std::vector<std::string> kNone;

} // namespace

TEST(Taskbar, ARunShowsHowFarItIsAndEndsWithThePlainButton) {
    struct {
        const char *how;
        int button;
        std::vector<int> lines;
        std::vector<std::string> calls;
        // The caption at each value of the run.
        std::vector<std::string> captions;
        std::vector<std::string> files;
    } cases[] = {
        {"Konvertieren of three pieces",
         IDC_KONVERTIEREN,
         {0, 1, 2},
         {"open", "state normal", "value 0/3", "value 1/3", "value 2/3", "state none"},
         {"Konvertieren: 1 von 3", "Konvertieren: 2 von 3", "Konvertieren: 3 von 3"},
         {"AERMEL.epn", "RUECKENTEIL.epn", "VORDERTEIL.epn"}},
        {"Konvertieren of one piece",
         IDC_KONVERTIEREN,
         {1},
         {"open", "state normal", "value 0/1", "state none"},
         {"Konvertieren: 1 von 1"},
         {"RUECKENTEIL.epn"}},
        {"Alle Konvertieren",
         IDC_ALLE_KONVERTIEREN,
         {},
         {"open", "state indeterminate", "state none"},
         {},
         {"AERMEL.epn", "RUECKENTEIL.epn", "VORDERTEIL.epn"}},
        // Nothing runs: the button is not touched, not even looked for.
        {"Konvertieren of no piece", IDC_KONVERTIEREN, {}, {}, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        clearDrives();
        makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
        WorkDir work;
        HWND dialog = openDialogWithArea();
        ASSERT_NE(dialog, nullptr);
        RecordedButton button(dialog);
        selectLines(dialog, c.lines);
        EXPECT_EQ(command(dialog, static_cast<WPARAM>(c.button)), 1);
        const RunCalls run = runCalls(button.r);
        EXPECT_EQ(run.calls, c.calls) << ::testing::PrintToString(button.r.seen());
        EXPECT_EQ(run.captions, c.captions);
        EXPECT_EQ(run.fileCountsAfterTheConverter, kNone);
        EXPECT_EQ(button.r.otherWindows, kNone) << "calls for another window than the dialog's";
        EXPECT_EQ(filesIn("M_DATA"), c.files);
        EXPECT_EQ(testHooks.messagesShown, 0) << lastMessage();
        DestroyWindow(dialog);
    }
}

TEST(Taskbar, ARunWithFailuresIsRedWhileItsReportStandsThenPlain) {
    struct {
        const char *how;
        int button;
        const char *skipped; // the codes the converter makes no file for
        std::vector<std::string> calls;
        std::vector<std::string> files;
    } cases[] = {
        {"Konvertieren",
         IDC_KONVERTIEREN,
         "0459",
         {"open", "state normal", "value 0/3", "value 1/3", "value 2/3", "state error", "value 1/1",
          "state none"},
         {"AERMEL.epn", "VORDERTEIL.epn"}},
        {"Alle Konvertieren",
         IDC_ALLE_KONVERTIEREN,
         "0459 0007",
         {"open", "state indeterminate", "state error", "value 1/1", "state none"},
         {"VORDERTEIL.epn"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        clearDrives();
        makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
        WorkDir work;
        HWND dialog = openDialogWithArea();
        ASSERT_NE(dialog, nullptr);
        RecordedButton button(dialog);
        RealBoxes boxes;
        Env skip("ZUVEDE_FIXTURE_SKIP", c.skipped);
        selectLines(dialog, {0, 1, 2});
        // The report, in its window or in a message box, stands: the button
        // is red; once it is closed, the button is plain again.
        const BoxesSeen told = answerBoxes(
            dialog, button.r, [&]() { command(dialog, static_cast<WPARAM>(c.button)); }, {IDOK},
            false);
        ASSERT_EQ(told.boxes.size(), 1u) << "no report came";
        EXPECT_EQ(told.boxes[0].lastCall, "value 1/1") << "while the report stood";
        EXPECT_EQ(told.unexpected, kNone);
        const RunCalls run = runCalls(button.r);
        EXPECT_EQ(run.calls, c.calls) << ::testing::PrintToString(button.r.seen());
        EXPECT_EQ(run.fileCountsAfterTheConverter, kNone);
        EXPECT_EQ(button.r.otherWindows, kNone);
        EXPECT_EQ(filesIn("M_DATA"), c.files) << told.boxes[0].text;
        DestroyWindow(dialog);
    }
}

TEST(Taskbar, AQuestionPausesTheRunUntilItIsAnswered) {
    // Converting again: the question before the run waits with the button
    // paused, full, since the checks before it are done; the taskbar that
    // makes the button anew meanwhile gets the pause again.
    struct {
        const char *how;
        int answer;
        std::vector<std::string> calls;
        std::vector<std::string> files;
    } cases[] = {
        {"Ersetzen",
         IDC_FRAGE_ERSETZEN,
         {"open", "state paused", "value 1/1", "state paused", "value 1/1", "state none",
          "state normal", "value 0/3", "value 1/3", "value 2/3", "state none"},
         {"EPN M:DATA 0007\r\n", "EPN M:DATA 0459\r\n", "EPN M:DATA 0123\r\n"}},
        {"Abbrechen",
         IDCANCEL,
         {"open", "state paused", "value 1/1", "state paused", "value 1/1", "state none"},
         {"alt", "alt", "alt"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        clearDrives();
        makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
        WorkDir work;
        makeDirs("M_DATA");
        for (const Piece &p : kData)
            writeFile("M_DATA\\" + p.name + ".epn", "alt");
        HWND dialog = openDialogWithArea();
        ASSERT_NE(dialog, nullptr);
        RecordedButton button(dialog);
        RealBoxes boxes;
        selectLines(dialog, {0, 1, 2});
        const BoxesSeen asked = answerBoxes(
            dialog, button.r, [&]() { command(dialog, IDC_KONVERTIEREN); }, {c.answer}, true);
        ASSERT_EQ(asked.boxes.size(), 1u) << "no question came";
        EXPECT_NE(asked.boxes[0].text.find("M_DATA"), std::string::npos) << asked.boxes[0].text;
        EXPECT_EQ(asked.boxes[0].lastCall, "value 1/1") << "while the question stood";
        EXPECT_EQ(asked.unexpected, kNone);
        EXPECT_EQ(asked.afterNewButton, (std::vector<std::string>{"state paused", "value 1/1"}));
        const RunCalls run = runCalls(button.r);
        EXPECT_EQ(run.calls, c.calls) << ::testing::PrintToString(button.r.seen());
        EXPECT_EQ(run.fileCountsAfterTheConverter, kNone);
        EXPECT_EQ(button.r.otherWindows, kNone);
        EXPECT_EQ(readFile("M_DATA\\AERMEL.epn"), c.files[0]);
        EXPECT_EQ(readFile("M_DATA\\RUECKENTEIL.epn"), c.files[1]);
        EXPECT_EQ(readFile("M_DATA\\VORDERTEIL.epn"), c.files[2]);
        DestroyWindow(dialog);
    }
}

TEST(Taskbar, AQuestionDuringTheConverterPausesItsCountAndTheRunGoesOn) {
    // The second close request while the first piece is converted asks
    // whether to end the converter: the count stays as it was, paused;
    // "Nein" lets the piece go on, and the run ends after it, as the first
    // request said.
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
    WorkDir work;
    const std::string gate = work.path + "\\gate";
    HWND dialog = openDialogWithArea();
    ASSERT_NE(dialog, nullptr);
    RecordedButton button(dialog);
    RealBoxes boxes;
    Env held("ZUVEDE_FIXTURE_CONVERTER_GATE", gate);
    selectLines(dialog, {0, 1});
    bool begun = false;
    const BoxesSeen asked = answerBoxes(
        dialog, button.r, [&]() { command(dialog, IDC_KONVERTIEREN); }, {IDNO}, false,
        [&](Recorder &r) {
            begun = waitFor([&]() { return r.last() == "value 0/2"; });
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        },
        [&]() { writeFile(gate, ""); });
    EXPECT_TRUE(begun) << "the first piece did not begin";
    ASSERT_EQ(asked.boxes.size(), 1u) << "no question came";
    EXPECT_NE(asked.boxes[0].text.find("VORDERTEIL"), std::string::npos) << asked.boxes[0].text;
    EXPECT_EQ(asked.boxes[0].lastCall, "state paused") << "while the question stood";
    EXPECT_EQ(asked.unexpected, kNone);
    const RunCalls run = runCalls(button.r);
    EXPECT_EQ(run.calls, (std::vector<std::string>{"open", "state normal", "value 0/2",
                                                   "state paused", "state normal", "state none"}))
        << ::testing::PrintToString(button.r.seen());
    EXPECT_EQ(run.fileCountsAfterTheConverter, kNone);
    EXPECT_EQ(work.logOf("pce2epn.exe").size(), 1u);
    EXPECT_EQ(filesIn("M_DATA"), std::vector<std::string>{"VORDERTEIL.epn"});
    DestroyWindow(dialog);
}

TEST(Taskbar, TheChecksOfManyFilesShowTheirCount) {
    // Many pieces, each with its numbered file from an earlier run: the
    // checks before the run take a while, and the button counts them as the
    // caption does. A close request ends the run before the converter.
    clearDrives();
    const std::vector<Piece> pieces = numberedPieces(1500, "T");
    makeArea('M', "userroot\\storage", "DATA", listingOf(pieces));
    WorkDir work;
    makeDirs("M_DATA");
    for (const Piece &p : pieces)
        writeFile("M_DATA\\" + p.code + ".epn", "alt " + p.code);
    HWND dialog = openDialogWithArea();
    ASSERT_NE(dialog, nullptr);
    RecordedButton button(dialog);
    std::atomic<bool> counted(false);
    std::thread closer([&]() {
        counted = waitFor([&]() { return button.r.last().find("/1500") != std::string::npos; });
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    command(dialog, IDC_ALLE_KONVERTIEREN);
    closer.join();
    ASSERT_TRUE(counted) << "the checks were not counted: "
                         << ::testing::PrintToString(button.r.seen());
    EXPECT_TRUE(work.logOf("pce2epn.exe").empty()) << "the converter ran";
    // Every value is a count of the checks, as the caption says it, the
    // count goes up, and the button is plain at the end.
    const RunCalls run = runCalls(button.r);
    EXPECT_EQ(run.calls, (std::vector<std::string>{"open", "state none"}))
        << ::testing::PrintToString(button.r.seen());
    ASSERT_FALSE(run.fileCounts.empty());
    int before = -1;
    for (const std::string &count : run.fileCounts) {
        int done = -1;
        EXPECT_EQ(sscanf(count.c_str(), "%d/1500", &done), 1) << count;
        EXPECT_GT(done, before) << count;
        before = done;
    }
    DestroyWindow(dialog);
}

TEST(Taskbar, WithoutTheInterfaceNothingChanges) {
    // The system has none (an older Windows, a shell without it): it is
    // looked for once, and every run, question and report is as ever. A
    // taskbar that makes the button anew has it looked for once more.
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
    WorkDir work;
    HWND dialog = openDialogWithArea();
    ASSERT_NE(dialog, nullptr);
    RecordedButton button(dialog);
    button.r.available = false;

    selectLines(dialog, {0, 1, 2});
    EXPECT_EQ(command(dialog, IDC_KONVERTIEREN), 1);
    EXPECT_EQ(caption(dialog), "3 Teile konvertiert - " + std::string(kTitle));
    EXPECT_EQ(filesIn("M_DATA"),
              (std::vector<std::string>{"AERMEL.epn", "RUECKENTEIL.epn", "VORDERTEIL.epn"}));
    {
        // Again, with the question answered and a piece without a file.
        RealBoxes boxes;
        Env skip("ZUVEDE_FIXTURE_SKIP", "0459");
        const BoxesSeen asked = answerBoxes(
            dialog, button.r, [&]() { command(dialog, IDC_KONVERTIEREN); },
            {IDC_FRAGE_ERSETZEN, IDOK}, false);
        ASSERT_EQ(asked.boxes.size(), 2u) << "the question and the report did not come";
        EXPECT_NE(asked.boxes[0].text.find("M_DATA"), std::string::npos) << asked.boxes[0].text;
        EXPECT_EQ(asked.unexpected, kNone);
    }
    EXPECT_EQ(caption(dialog), "2 von 3 Teilen konvertiert - " + std::string(kTitle));
    EXPECT_EQ(button.r.seen(), std::vector<std::string>{"open"});

    // The taskbar made the button anew: looked for once more, at the next run.
    EXPECT_EQ(DlgKonvert(dialog, taskbarButtonMessage(), 0, 0), 0);
    EXPECT_EQ(button.r.seen(), std::vector<std::string>{"open"});
    testHooks.messagesShown = 0;
    testHooks.replaceAnswer = FRAGE_ERSETZEN;
    EXPECT_EQ(command(dialog, IDC_ALLE_KONVERTIEREN), 1);
    EXPECT_EQ(button.r.seen(), (std::vector<std::string>{"open", "open"}));
    EXPECT_EQ(testHooks.messagesShown, 0) << lastMessage();
    DestroyWindow(dialog);
}
