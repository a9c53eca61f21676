// The conversion dialog created in the test process over DlgKonvert, so that
// a test can see its answers and the state its handlers share.
#pragma once

#include "WineDriver.h"

#include <windows.h>

#include <string>
#include <vector>

extern const char *const kTitle;

// Program start state: AreaSpec all NULs, the table not yet allocated.
void resetState();
// A new dialog after resetState (modeless, so the test can drive it).
HWND openDialog();
// A new dialog with the area DATA of M: chosen, as a user chooses it;
// nullptr when it did not open. A failure on the way names the caller's line.
HWND openDialogWithArea(const char *file = __builtin_FILE(), int line = __builtin_LINE());
// DlgKonvert's own answer to a command.
INT_PTR command(HWND dialog, WPARAM wParam);
// Chooses a combo box entry as a user does; DlgKonvert's answer.
INT_PTR chooseDirect(HWND dialog, int id, const std::string &item);
std::string areaSpec();
// The text of the last message the dialog showed since resetState, "" when none;
// testHooks.messagesShown counts them.
std::string lastMessage();
// The text of the last question the dialog asked since resetState, "" when
// none; testHooks.questionsAsked counts them. testHooks.yesNoAnswer is the
// answer a Yes/No question gets, testHooks.replaceAnswer the one the
// question before converting again gets ("Abbrechen" unless a test says
// otherwise).
std::string lastQuestion();
std::string padded20(const std::string &name);
std::vector<std::string> names20(const std::vector<Piece> &pieces);
// Fixture drives with every mark and some that lack one.
void standardDrives();
