// Command lines for the listing tool and the converter, the output folder's
// name, the names of a rename, and the rules for what outside text may go
// into them.
#pragma once

#include "TextField.h"

#include <cstdint>

enum { AREA_LENGTH = 10, COMMAND_LENGTH = 260, FOLDER_LENGTH = 10, FOLDER_PATH_LENGTH = 12 };

// "command.com /c " opens every interpreter line; the tool's own line, as it
// is started where there is no interpreter, follows it.
enum { INTERPRETER_PREFIX_LENGTH = 15 };

typedef TextField<AREA_LENGTH> AreaField;
typedef TextField<COMMAND_LENGTH> CommandField;
typedef TextField<FOLDER_LENGTH> FolderField;
typedef TextField<FOLDER_PATH_LENGTH> FolderPathField;

// True when T[1..n] may stand on a command line that the command interpreter
// runs: no character it gives a meaning (& | < > ^ " %) and no control
// character.
bool commandTextSafe(const Text &t, const int32_t &n);

// True when T[1..n] may be one part of a file name inside the output folder:
// none of \ / : * ? " < > | and no control character, not "." or ".." once
// trailing blanks are dropped, and no name that Windows reads as a device
// (CON, PRN, AUX, NUL, COM0-COM9, LPT0-LPT9, CONIN$, CONOUT$, in any case,
// also with an extension or blanks after it: "nul ", "Con.txt", "COM1..").
bool fileNamePartSafe(const Text &t, const int32_t &n);

// What fileNamePartSafe refuses in T[1..n], for the words that tell it:
// a character (at its position `at`), a control character among them, the
// name "." or "..", or a device's name.
enum NamensFehler {
    NAMENSFEHLER_KEINER,
    NAMENSFEHLER_ZEICHEN,       // one of \ / : * ? " < > |
    NAMENSFEHLER_STEUERZEICHEN, // a tab, a line break or another control character
    NAMENSFEHLER_PUNKTE,        // "." or ".."
    NAMENSFEHLER_GERAET         // CON, PRN, NUL, COM1, ...
};
NamensFehler fileNamePartFault(const Text &t, const int32_t &n, int32_t &at);

// The position of the first character of T[1..n] that commandTextSafe
// refuses, 0 when there is none.
int32_t commandTextUnsafeAt(const Text &t, const int32_t &n);

// "command.com /c ctllist.exe " + area[1..k] + " > tmp.$$$" and its NUL.
void buildListCommand(CommandField &command, const AreaField &area, const int32_t &k);

// "ctllist.exe " + area[1..k] and its NUL: the listing tool started by
// itself, its output going to the scratch file.
void buildDirectListCommand(CommandField &command, const AreaField &area, const int32_t &k);

// Output folder: area[1] + "_" + area[3..d]; its path ".\" + folder.
void buildFolder(FolderField &folder, FolderPathField &folderPath, const AreaField &area,
                 const int32_t &d);

// "command.com /c pce2epn.exe " + area[1..d] + " -a -a .\" + folder[1..d] + "\" and NUL.
void buildConvertAllCommand(CommandField &command, const AreaField &area, const FolderField &folder,
                            const int32_t &d);

// The same line with the placeholder "### #" for one piece's arguments.
// Returns the placeholder's position, looked for after the area text, so that
// a "#" in the area's name is never taken for it.
int32_t buildConvertPieceCommand(CommandField &command, const AreaField &area,
                                 const FolderField &folder, const int32_t &d);

// The converter's arguments for one piece: code[1..3], a blank, and the
// character one above code[4].
void pieceArguments(TextField<5> &arguments, const TextField<4> &code);

// command[p..p+4] := arguments.
void putPieceArguments(CommandField &command, const int32_t &p, const TextField<5> &arguments);
