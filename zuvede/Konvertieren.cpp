// "Konvertieren" and "Alle Konvertieren": the converter's runs and the renaming
// of its numbered output files to the pieces' names.
#include "Konvert.h"

#include "DirOper.h"
#include "resource.h"

namespace {

void markSelected(HWND dialog, bool all) {
    HWND list = GetDlgItem(dialog, IDC_TEILE);
    for (int32_t i = 1; i <= pieceTable.count; ++i) {
        PieceEntry &entry = pieceEntry(pieceTable, i);
        if (all)
            entry.selected = 1;
        else
            entry.selected =
                SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i - 1), 0) > 0 ? 1 : 0;
    }
}

// The converter's arguments for the piece may stand on a command line.
bool codeSafe(const PieceEntry &entry, TextField<5> &arguments) {
    pieceArguments(arguments, entry.pieceCode);
    return commandTextSafe(arguments.text(), 5);
}

// The output folder and its path, as the renames and the report name them.
struct Ausgabe {
    FolderField folder;
    FolderPathField folderPath;
    int32_t pathLength;
};

bool isFolder(const Ausgabe &ausgabe) {
    TempText path;
    concatTemp(path, {ausgabe.folderPath.text(1, ausgabe.pathLength), litz("")});
    const DWORD attributes = GetFileAttributesA(path.ch);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The converter's runs of one click, shown: the interpreter's line, or
// where there is none the converter's own line in the same field.
WerkzeugAufruf converterRuns(CommandField &command) {
    return {lit("pce2epn.exe"),
            &command,
            command.ref(INTERPRETER_PREFIX_LENGTH + 1, COMMAND_LENGTH),
            nullptr,
            1,
            false};
}

// The converter for the whole area, once. Returns the last table entry whose
// turn came: every piece, or none when the converter could not be started.
int32_t convertAll(HWND dialog, const int32_t &d, const Ausgabe &ausgabe, Meldung &m) {
    CommandField command;
    buildConvertAllCommand(command, AreaSpec, ausgabe.folder, d);
    WerkzeugAufruf aufruf = converterRuns(command);
    TempText was;
    concatTemp(was, {lit("Alle Konvertieren "), AreaSpec.text(1, d)});
    werkzeugFortschritt(dialog, was.text());
    return runTool(aufruf, m) ? pieceTable.count : 0;
}

// "Konvertieren: 12 von 200"
void showProgress(HWND dialog, const int32_t &done, const int32_t &total) {
    char text[48];
    wsprintfA(text, "Konvertieren: %d von %d", static_cast<int>(done), static_cast<int>(total));
    werkzeugFortschritt(dialog, Text{text, lstrlenA(text)});
}

// The converter once per selected piece, in table order. Returns the last
// entry whose turn came: a Cancel id in the meantime, or a converter that
// could not be started, ends the runs before the next piece.
int32_t convertEach(HWND dialog, const int32_t &d, const Ausgabe &ausgabe, Meldung &m) {
    CommandField command;
    const int32_t p = buildConvertPieceCommand(command, AreaSpec, ausgabe.folder, d);
    WerkzeugAufruf aufruf = converterRuns(command);
    int32_t total = 0;
    for (int32_t i = 1; i <= pieceTable.count; ++i)
        total += pieceEntry(pieceTable, i).selected == 1 ? 1 : 0;
    TextField<5> arguments;
    int32_t done = 0;
    for (int32_t i = 1; i <= pieceTable.count; ++i) {
        const PieceEntry &entry = pieceEntry(pieceTable, i);
        if (entry.selected != 1)
            continue;
        if (werkzeug.abbruch)
            return i - 1;
        done += 1;
        if (!codeSafe(entry, arguments))
            continue;
        putPieceArguments(command, p, arguments);
        showProgress(dialog, done, total);
        if (!runTool(aufruf, m))
            return i - 1;
    }
    return pieceTable.count;
}

// Why the rename of a piece whose names passed failed.
TeilGrund renameFailure(const TempText &oldName, const TempText &newName) {
    if (GetFileAttributesA(oldName.ch) == INVALID_FILE_ATTRIBUTES)
        return TEIL_KEINE_DATEI;
    if (GetFileAttributesA(newName.ch) != INVALID_FILE_ATTRIBUTES)
        return TEIL_NAME_BELEGT;
    return TEIL_UMBENENNEN_FEHLER;
}

// Moves FOLDER\CODE.epn to FOLDER\NAME.epn for every selected piece up to
// entry `last`, and reports each one that does not end so. A piece whose code
// or name would reach outside the folder, or is no file name, keeps its
// numbered file; with "Konvertieren", a piece whose code may not stand on a
// command line was not converted at all.
void renameOutputs(const Ausgabe &ausgabe, bool all, const int32_t &last, Meldung &m) {
    const int16_t e = nlaenge(ausgabe.folder.text(), FOLDER_LENGTH);
    const Text path = ausgabe.folderPath.text();
    TextField<5> arguments;
    TempText oldName;
    TempText newName;
    SystemText none;
    assignRange(none.ref(), 1, SYSTEM_TEXT_LENGTH, lit(""), 1, 0);
    for (int32_t i = 1; i <= last; ++i) {
        const PieceEntry &entry = pieceEntry(pieceTable, i);
        if (entry.selected != 1)
            continue;
        const int16_t h = nlaenge(entry.pieceName.text(), 20);
        const Text name = entry.pieceName.text();
        TeilGrund grund = TEIL_KEINE_DATEI;
        bool refused = true;
        if (!all && !codeSafe(entry, arguments))
            grund = TEIL_CODE_BEFEHLSZEILE;
        else if (!fileNamePartSafe(entry.pieceCode.text(), 4))
            grund = TEIL_CODE_ABGELEHNT;
        else if (!fileNamePartSafe(name, h))
            grund = TEIL_NAME_ABGELEHNT;
        else
            refused = false;
        if (refused) {
            meldeTeil(m, path, ausgabe.pathLength, name, h, entry.pieceCode, grund, none.text(), 0);
            continue;
        }
        concatTemp(oldName, {lit(".\\"), ausgabe.folder.text(1, e), lit("\\"),
                             entry.pieceCode.text(), litz(".epn")});
        concatTemp(newName, {lit(".\\"), ausgabe.folder.text(1, e), lit("\\"),
                             entry.pieceName.text(1, h), litz(".epn")});
        if (MoveFileA(oldName.ch, newName.ch))
            continue;
        const int32_t error = static_cast<int32_t>(GetLastError());
        // A piece named like its code is where it belongs already.
        if (lstrcmpiA(oldName.ch, newName.ch) == 0 &&
            GetFileAttributesA(newName.ch) != INVALID_FILE_ATTRIBUTES)
            continue;
        grund = renameFailure(oldName, newName);
        SystemText text;
        systemText(text, error);
        meldeTeil(m, path, ausgabe.pathLength, name, h, entry.pieceCode, grund, text.text(), error);
    }
    meldeTeileEnde(m);
}

} // namespace

void convertPieces(HWND dialog, bool all) {
    markSelected(dialog, all);
    const int16_t d = nlaenge(AreaSpec.text(), AREA_LENGTH);
    Meldung m;
    meldungLeeren(m);
    // An area whose name the command interpreter would read as its own
    // syntax is not converted, and gets no folder.
    const int32_t unsafeAt = commandTextUnsafeAt(AreaSpec.text(), d);
    if (unsafeAt != 0) {
        meldeBereichAbgelehnt(m, AreaSpec, d, unsafeAt);
        meldungZeigen(dialog, m);
        return;
    }
    Ausgabe ausgabe;
    buildFolder(ausgabe.folder, ausgabe.folderPath, AreaSpec, d);
    ausgabe.pathLength = d + 2;
    int16_t status = 0;
    DirOper(status, DIROPER_CREATE, 0, ausgabe.folderPath.text(),
            static_cast<int16_t>(ausgabe.pathLength));
    // DirOper calls nothing after the system's refusal: its code is still
    // there. A file of the folder's name counts as "already exists" to it.
    int32_t error = static_cast<int32_t>(GetLastError());
    if (status == 0 && !isFolder(ausgabe)) {
        status = 2;
        error = ERROR_ALREADY_EXISTS;
    }
    if (status != 0) {
        SystemText text;
        systemText(text, error);
        meldeOrdnerFehler(m, ausgabe.folderPath.text(), ausgabe.pathLength, text.text(), error);
        meldungZeigen(dialog, m);
        return;
    }
    werkzeugBeginn(dialog);
    const int32_t last =
        all ? convertAll(dialog, d, ausgabe, m) : convertEach(dialog, d, ausgabe, m);
    werkzeugEnde(dialog);
    renameOutputs(ausgabe, all, last, m);
    meldungZeigen(dialog, m);
}
