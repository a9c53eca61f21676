// "Konvertieren" and "Alle Konvertieren": the converter's runs and the renaming
// of its numbered output files to the pieces' names.
//
// Converting again is the daily round. Before the converter runs, the user is
// asked once what to do with the pieces whose files are in the folder
// already: replace them, convert only the new pieces, or nothing at all. The click's sequence is
// the core's (Umwandlung), what happens to the folder's files around the run the file rules'
// (Dateiregeln); this side gives them the system's file operations and the converter's runs, and
// keeps the dialog answering meanwhile.
#include "Konvert.h"

#include "Dateidienste.h"
#include "Dateiregeln.h"
#include "DirOper.h"
#include "Taskbar.h"
#include "Teilplan.h"
#include "Umwandlung.h"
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

// The output folder, its path, and its full path for the messages.
struct OutputFolder {
    DateiOrdner dir;
    FolderText full;
};

bool isFolder(const OutputFolder &a) {
    TempText path;
    concatTemp(path, {a.dir.folderPath.text(1, a.dir.pathLength), litz("")});
    const DWORD attributes = GetFileAttributesA(path.ch);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Makes the output folder; false, and the reason in m, when it cannot be had.
bool makeFolder(OutputFolder &a, Meldung &m) {
    int16_t status = 0;
    DirOper(status, DIROPER_CREATE, 0, a.dir.folderPath.text(),
            static_cast<int16_t>(a.dir.pathLength));
    // DirOper calls nothing after the system's refusal: its code is still
    // there. A file of the folder's name counts as "already exists" to it.
    int32_t error = static_cast<int32_t>(GetLastError());
    bool file = false;
    if (status == 0 && !isFolder(a)) {
        status = 2;
        file = true;
        error = ERROR_ALREADY_EXISTS;
    }
    if (status == 0)
        return true;
    SystemText text;
    systemText(text, error);
    meldeOrdnerFehler(m, a.full.text(), file, systemTextOf(text), error);
    return false;
}

// The converter's runs of one click, shown: the interpreter's line, or
// where there is none the converter's own line in the same field.
ToolRun converterRuns(CommandField &command, const bool &all) {
    ToolRun runs = {};
    runs.tool = WERKZEUG_KONVERTER;
    runs.interpreter = &command;
    runs.direct = command.ref(INTERPRETER_PREFIX_LENGTH + 1, COMMAND_LENGTH);
    runs.output = nullptr;
    runs.showMode = 1;
    runs.piece = lit("");
    runs.h = 0;
    runs.all = all;
    return runs;
}

// The converter's runs of one click: its line, made at the first run, and
// what the runs keep between them.
struct ConverterRun {
    int32_t d;
    const OutputFolder *a;
    bool built;
    CommandField command;
    int32_t p; // where a piece's arguments stand in the line
    ToolRun runs;
};

// The converter's run for the click's sequence (DateiDienste::konverter):
// for the whole area once, or for one piece, its arguments put in the line,
// the caption telling which.
KonverterErgebnis runConverter(void *context, const PieceEntry *piece, const int32_t &nr,
                               const int32_t &count, Meldung &m) {
    const FileServicesContext &k = *static_cast<FileServicesContext *>(context);
    ConverterRun &c = *static_cast<ConverterRun *>(k.converter);
    if (!c.built) {
        if (piece == nullptr)
            buildConvertAllCommand(c.command, AreaSpec, c.a->dir.folder, c.d);
        else
            c.p = buildConvertPieceCommand(c.command, AreaSpec, c.a->dir.folder, c.d);
        c.runs = converterRuns(c.command, piece == nullptr);
        c.built = true;
    }
    Zeile line;
    zeileLeeren(line);
    if (piece == nullptr) {
        zeileAlleKonvertieren(line);
    } else {
        TextField<5> arguments;
        pieceArguments(arguments, piece->pieceCode);
        putPieceArguments(c.command, c.p, arguments);
        zeileKonvertieren(line, nr, count);
        c.runs.piece = piece->pieceName.text();
        c.runs.h = nlaenge(piece->pieceName.text(), 20);
    }
    busyCaption(k.dialog, line);
    if (piece == nullptr)
        taskbarWorking();
    else
        taskbarProgress(nr - 1, count);
    if (!runTool(k.dialog, c.runs, m))
        return KONVERTER_NICHT_GESTARTET;
    return c.runs.ended ? KONVERTER_BEENDET : KONVERTER_FERTIG;
}

// The output folder of the area AreaSpec names.
void outputFolder(OutputFolder &a, const int16_t &d) {
    buildFolder(a.dir.folder, a.dir.folderPath, AreaSpec, d);
    a.dir.pathLength = d + 2;
    a.dir.e = nlaenge(a.dir.folder.text(), FOLDER_LENGTH);
    fullPath(a.full, a.dir.folderPath.text(), a.dir.pathLength);
}

// A journal in the folder: a killed run's, or that of a run another copy
// works on there now.
bool journalThere(const OutputFolder &a) {
    TempText path;
    journalFile(path, a.dir);
    return path.len > 0 && GetFileAttributesA(path.ch) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

void putBackAfterKilledRun(HWND dialog, Meldung &m) {
    const int16_t d = nlaenge(AreaSpec.text(), AREA_LENGTH);
    if (d < 3 || commandTextUnsafeAt(AreaSpec.text(), d) != 0)
        return;
    OutputFolder a;
    outputFolder(a, d);
    if (!isFolder(a) || !journalThere(a))
        return;
    // The journal of a run that another copy works on now is not a killed
    // run's: its files stay where that run put them.
    FolderHold hold;
    if (holdFolder(a.dir, hold) == HOLD_ELSEWHERE) {
        meldeOrdnerBelegt(m, a.full.text(), false);
        return;
    }
    FileServicesContext context;
    putBackKilledRun(systemServices(context, dialog), a.dir, a.full.text(), m);
    releaseFolder(hold);
}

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
        showMessage(dialog, m);
        return;
    }
    // No piece in the list: no area chosen yet, or its listing gave none.
    // "Alle Konvertieren" runs nothing then and says why.
    if (all && pieceTable.count == 0) {
        meldeKeineTeile(m, AreaSpec, d);
        showMessage(dialog, m);
        return;
    }
    OutputFolder a;
    outputFolder(a, d);
    if (!makeFolder(a, m)) {
        showMessage(dialog, m);
        return;
    }
    TeilPlan *plan = allocatePlan(pieceTable.count);
    if (plan == nullptr) {
        meldeSpeicherFehler(m);
        showMessage(dialog, m);
        return;
    }
    // The report's window, when it can be had; else it is told in m.
    Bericht report;
    berichtAnlegen(report, reportWindowAvailable() ? pieceTable.count : 0);
    busyShownBegin(dialog);
    taskbarRunBegin(dialog);
    FileServicesContext context;
    DateiDienste services = systemServices(context, dialog);
    ConverterRun converter = {};
    converter.d = d;
    converter.a = &a;
    context.converter = &converter;
    services.konverter = runConverter;
    const ConversionPlace place = {a.dir, a.full.text(), AreaSpec, d};
    ConversionRun run = {};
    // The folder is the run's alone, from putting back what a killed run
    // left to putting back what it set aside itself. When another copy
    // works there, nothing is done.
    FolderHold hold;
    if (holdFolder(a.dir, hold) == HOLD_ELSEWHERE)
        meldeOrdnerBelegt(m, a.full.text(), true);
    else
        runConversion(services, place, pieceTable, plan, all, m, report, run);
    releaseFolder(hold);
    releasePlan(plan);
    // The caption tells the result until the next action: with nothing
    // selected, that nothing was.
    if (run.ran && !cancelRequested()) {
        Zeile result;
        zeileLeeren(result);
        if (!run.all && run.chosen == 0)
            zeileKeinTeilGewaehlt(result);
        else
            zeileErgebnis(result, run.converted, run.chosen);
        busyResult(result);
    }
    busyShownEnd(dialog);
    // The taskbar button is red while the report or the message stands.
    taskbarRunEnd(!meldungLeer(m) || (run.ran && report.anzahl > 0));
    if (run.ran)
        drawAttention(dialog);
    showMessage(dialog, m);
    if (run.ran)
        showReportWindow(dialog, report);
    taskbarClear();
    berichtFreigeben(report);
}
