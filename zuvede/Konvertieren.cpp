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

void convertEach(const int32_t &d, const FolderField &folder) {
    CommandField command;
    const int32_t p = buildConvertPieceCommand(command, AreaSpec, folder, d);
    TextField<5> arguments;
    for (int32_t i = 1; i <= pieceTable.count; ++i) {
        const PieceEntry &entry = pieceEntry(pieceTable, i);
        if (entry.selected != 1 || !codeSafe(entry, arguments))
            continue;
        putPieceArguments(command, p, arguments);
        runTool(command, 1);
    }
}

// Moves FOLDER\CODE.epn to FOLDER\NAME.epn for every selected piece. A piece
// whose code or name would reach outside the folder, or is no file name,
// keeps its numbered file.
void renameOutputs(const FolderField &folder) {
    const int16_t e = nlaenge(folder.text(), FOLDER_LENGTH);
    TextField<5> arguments;
    TempText oldName;
    TempText newName;
    for (int32_t i = 1; i <= pieceTable.count; ++i) {
        const PieceEntry &entry = pieceEntry(pieceTable, i);
        if (entry.selected != 1)
            continue;
        const int16_t h = nlaenge(entry.pieceName.text(), 20);
        if (!codeSafe(entry, arguments) || !fileNamePartSafe(entry.pieceCode.text(), 4) ||
            !fileNamePartSafe(entry.pieceName.text(), h))
            continue;
        concatTemp(oldName, {lit(".\\"), folder.text(1, e), lit("\\"), entry.pieceCode.text(),
                             litz(".epn")});
        concatTemp(newName, {lit(".\\"), folder.text(1, e), lit("\\"), entry.pieceName.text(1, h),
                             litz(".epn")});
        MoveFileA(oldName.ch, newName.ch);
    }
}

} // namespace

void convertPieces(HWND dialog, bool all) {
    markSelected(dialog, all);
    const int16_t d = nlaenge(AreaSpec.text(), AREA_LENGTH);
    FolderField folder;
    FolderPathField folderPath;
    buildFolder(folder, folderPath, AreaSpec, d);
    int16_t status = 0;
    DirOper(status, DIROPER_CREATE, 0, folderPath.text(), static_cast<int16_t>(d + 2));
    // An area whose name the command interpreter would read as its own syntax
    // is not converted.
    if (!commandTextSafe(AreaSpec.text(), d))
        return;
    if (all) {
        CommandField command;
        buildConvertAllCommand(command, AreaSpec, folder, d);
        runTool(command, 1);
    } else {
        convertEach(d, folder);
    }
    renameOutputs(folder);
}
