// The product's hooks for its tests, all in one record. They exist for the
// tests, and for the benchmark that drives the dialog as the tests do; a run
// of the program leaves every field at its default, which changes nothing
// that the program does. Only the two counts are counted in every run, for
// a test to read.
//
// A test that drives the dialog in its own thread cannot click a box's
// button: it sets keptMessage and keptQuestion, so that a message or a
// question is kept there instead of shown, and gives the answers a user
// would give.
#pragma once

#include "Meldungen.h"

#include <cstdint>

struct TestHooks {
    // When set, a message is kept here instead of shown in a box, and a
    // report of pieces is told in such a message instead of its own window
    // (reportWindowAvailable says there is none).
    Meldung *keptMessage;
    // When set, a question is kept here instead of asked, and it gets the
    // answer below: a Yes/No question yesNoAnswer (true for "Ja"), the
    // question before converting again replaceAnswer ("Nur neue" only where
    // it is offered; "Abbrechen" otherwise).
    Meldung *keptQuestion;
    bool yesNoAnswer;
    FrageAntwort replaceAnswer;
    // The messages shown (or kept) and the questions asked so far.
    int32_t messagesShown;
    int32_t questionsAsked;
    // Allocations of the piece table above this many entries fail; a
    // negative limit leaves the allocator alone.
    int32_t pieceAllocationLimit;
};

extern TestHooks testHooks;
