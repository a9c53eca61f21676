// "Konvertieren" and "Alle Konvertieren": the converter's runs and the renaming
// of its numbered output files to the pieces' names.
//
// Converting again is the daily round. Before the converter runs, the user is
// asked once whether pieces whose files are in the folder already are to be
// replaced; "Nein" runs nothing. A file that stands at a numbered file name
// the converter will write and that is another piece's file (a piece named
// like a code) is set aside for the run and put back, unless a piece of the
// run replaced it with the user's consent. A numbered file from before that
// the run did not write again is never taken for this run's result.
#include "Konvert.h"

#include "DirOper.h"
#include "Teilplan.h"
#include "resource.h"

#include <cstring>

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
struct Ausgabe {
    FolderField folder;
    FolderPathField folderPath;
    int32_t pathLength;
    int16_t e; // the folder name's significant length
    OrdnerText voll;
};

// ".\FOLDER\" + part[1..n] + ".epn" and its NUL.
void epnName(TempText &name, const Ausgabe &a, const Text &part, const int32_t &n) {
    concatTemp(name,
               {lit(".\\"), a.folder.text(1, a.e), lit("\\"), Text{part.at, n}, litz(".epn")});
}

void nameFile(TempText &name, const Ausgabe &a, const PieceEntry &entry) {
    epnName(name, a, entry.pieceName.text(), nlaenge(entry.pieceName.text(), 20));
}

void codeFile(TempText &name, const Ausgabe &a, const PieceEntry &entry) {
    epnName(name, a, entry.pieceCode.text(), 4);
}

// ".\FOLDER\" + a name of the folder kept in a field of 12.
void keptFile(TempText &name, const Ausgabe &a, const TextField<12> &kept) {
    int32_t n = 0;
    while (n < 12 && kept.pos(n + 1) != '\0')
        ++n;
    concatTemp(name, {lit(".\\"), a.folder.text(1, a.e), lit("\\"), kept.text(1, n), litz("")});
}

DateiStand fileState(const TempText &path) {
    DateiStand s = {false, 0, 0};
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.len == 0 || !GetFileAttributesExA(path.ch, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return s;
    s.da = true;
    s.zeit = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
             data.ftLastWriteTime.dwLowDateTime;
    s.groesse = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return s;
}

bool exists(const TempText &path) {
    return fileState(path).da;
}

// Moves `from` to a new name of the folder's own ("zuvXXXX.tmp"), kept in
// `kept`; never across volumes. False, the system's code in `error`, when it
// did not move.
bool setAside(const Ausgabe &a, const TempText &from, TextField<12> &kept, int32_t &error) {
    TempText folder;
    concatTemp(folder, {a.folderPath.text(1, a.pathLength), litz("")});
    char temp[MAX_PATH];
    if (folder.len == 0 || GetTempFileNameA(folder.ch, "zuv", 0, temp) == 0) {
        error = static_cast<int32_t>(GetLastError());
        return false;
    }
    if (!MoveFileExA(from.ch, temp, MOVEFILE_REPLACE_EXISTING)) {
        error = static_cast<int32_t>(GetLastError());
        DeleteFileA(temp);
        return false;
    }
    const int32_t n = lstrlenA(temp);
    int32_t at = n;
    while (at > 0 && temp[at - 1] != '\\')
        --at;
    std::memset(kept.ch, 0, sizeof kept.ch);
    assignRange(kept.ref(), 1, 12, Text{temp + at, n - at}, 1, n - at < 12 ? n - at : 12);
    if (n - at < 12)
        kept.pos(n - at + 1) = '\0';
    return true;
}

bool isFolder(const Ausgabe &a) {
    TempText path;
    concatTemp(path, {a.folderPath.text(1, a.pathLength), litz("")});
    const DWORD attributes = GetFileAttributesA(path.ch);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Makes the output folder; false, and the reason in m, when it cannot be had.
bool makeFolder(Ausgabe &a, Meldung &m) {
    int16_t status = 0;
    DirOper(status, DIROPER_CREATE, 0, a.folderPath.text(), static_cast<int16_t>(a.pathLength));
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
    meldeOrdnerFehler(m, a.voll.text(), file, systemTextOf(text), error);
    return false;
}

// The pieces of the run whose files are in the folder already.
void findExisting(const Ausgabe &a, TeilPlan *plan) {
    TempText name;
    DWORD served = GetTickCount();
    for (int32_t i = 1; i <= pieceTable.count; ++i) {
        TeilPlan &p = plan[i - 1];
        if (p.lauf != 1 || p.nameOk != 1)
            continue;
        nameFile(name, a, pieceEntry(pieceTable, i));
        p.zielDa = exists(name) ? 1 : 0;
        zwischendurchBedienen(served);
    }
}

// Asks before converting again; true when the run may go on.
bool askToReplace(HWND dialog, const Ausgabe &a, TeilPlan *plan, const int32_t &gesamt,
                  const bool &all) {
    const int32_t vorhanden = planVorhanden(plan, pieceTable.count);
    bool ja = false;
    if (vorhanden > 0) {
        Meldung frage;
        meldungLeeren(frage);
        frageErsetzen(frage, a.voll.text(), vorhanden, gesamt, all);
        ja = frageStellen(dialog, frage);
        if (!ja)
            return false;
    }
    planErsetzen(plan, pieceTable.count, ja);
    return true;
}

// Before the run: the numbered file name of every piece of the run is looked
// at. Where it is another piece's file, that file is set aside; where it is a
// numbered file from before, its time stamp and size are kept. False when a
// file that must be set aside cannot be: then nothing runs, and what was set
// aside so far is back.
bool guardNumberedFiles(const Ausgabe &a, TeilPlan *plan, int32_t &failed);
void putBack(const Ausgabe &a, TeilPlan *plan);

bool guardNumberedFiles(const Ausgabe &a, TeilPlan *plan, int32_t &failed) {
    TempText name;
    DWORD served = GetTickCount();
    for (int32_t i = 1; i <= pieceTable.count; ++i) {
        TeilPlan &p = plan[i - 1];
        if (p.lauf != 1 || p.codeOk != 1)
            continue;
        codeFile(name, a, pieceEntry(pieceTable, i));
        p.vorher = fileState(name);
        zwischendurchBedienen(served);
        if (!p.vorher.da || p.besitzer == 0)
            continue;
        TeilPlan &owner = plan[p.besitzer - 1];
        if (owner.alt.pos(1) != '\0')
            continue;
        int32_t error = 0;
        if (!setAside(a, name, owner.alt, error)) {
            putBack(a, plan);
            failed = i;
            return false;
        }
        owner.ausloeser = i;
        p.schuetzen = 1;
        p.vorher.da = false; // whatever stands there after the run is the run's
    }
    return true;
}

// The converter's runs of one click, shown: the interpreter's line, or
// where there is none the converter's own line in the same field.
WerkzeugAufruf converterRuns(CommandField &command, const bool &all) {
    WerkzeugAufruf aufruf = {};
    aufruf.tool = WERKZEUG_KONVERTER;
    aufruf.interpreter = &command;
    aufruf.direct = command.ref(INTERPRETER_PREFIX_LENGTH + 1, COMMAND_LENGTH);
    aufruf.output = nullptr;
    aufruf.showMode = 1;
    aufruf.teil = lit("");
    aufruf.h = 0;
    aufruf.alle = all;
    return aufruf;
}

// The pieces whose turn did not come: after a close request, or when the
// converter could not be started. They are neither renamed nor reported.
void notReached(TeilPlan *plan, const int32_t &from) {
    for (int32_t i = from; i <= pieceTable.count; ++i)
        if (plan[i - 1].lauf == 1)
            plan[i - 1].lauf = 2;
}

// The converter for the whole area, once.
void convertAll(HWND dialog, const int32_t &d, const Ausgabe &a, TeilPlan *plan, Meldung &m,
                bool &beendet) {
    CommandField command;
    buildConvertAllCommand(command, AreaSpec, a.folder, d);
    WerkzeugAufruf aufruf = converterRuns(command, true);
    Meldung was;
    meldungLeeren(was);
    zeileAlleKonvertieren(was, AreaSpec, d);
    werkzeugFortschritt(dialog, was);
    if (!runTool(dialog, aufruf, m))
        notReached(plan, 1);
    beendet = aufruf.beendet;
}

// The converter once per piece of the run, in table order. A Cancel id in
// the meantime, or a converter that could not be started, ends the runs
// before the next piece.
void convertEach(HWND dialog, const int32_t &d, const Ausgabe &a, TeilPlan *plan, Meldung &m) {
    CommandField command;
    const int32_t p = buildConvertPieceCommand(command, AreaSpec, a.folder, d);
    WerkzeugAufruf aufruf = converterRuns(command, false);
    int32_t total = 0;
    for (int32_t i = 1; i <= pieceTable.count; ++i)
        total += plan[i - 1].lauf == 1 ? 1 : 0;
    TextField<5> arguments;
    int32_t done = 0;
    for (int32_t i = 1; i <= pieceTable.count; ++i) {
        if (plan[i - 1].lauf != 1)
            continue;
        if (abbruchVerlangt()) {
            notReached(plan, i);
            return;
        }
        const PieceEntry &entry = pieceEntry(pieceTable, i);
        done += 1;
        pieceArguments(arguments, entry.pieceCode);
        putPieceArguments(command, p, arguments);
        Meldung was;
        meldungLeeren(was);
        zeileKonvertieren(was, done, total);
        werkzeugFortschritt(dialog, was);
        aufruf.teil = entry.pieceName.text();
        aufruf.h = nlaenge(entry.pieceName.text(), 20);
        if (!runTool(dialog, aufruf, m)) {
            notReached(plan, i);
            return;
        }
        if (aufruf.beendet) {
            plan[i - 1].abgebrochen = 1;
            notReached(plan, i + 1);
            return;
        }
    }
}

// After the run: which numbered files are new, and why each piece does not
// end under its name. When "Alle Konvertieren" was ended, the file written
// last may be incomplete; of pieces with one code, the first is told so.
void judgeResults(const Ausgabe &a, TeilPlan *plan, const bool &allEnded) {
    TempText name;
    DWORD served = GetTickCount();
    int32_t newest = 0;
    uint64_t newestTime = 0;
    for (int32_t i = 1; i <= pieceTable.count; ++i) {
        TeilPlan &p = plan[i - 1];
        if (p.lauf != 1 || p.codeOk != 1)
            continue;
        codeFile(name, a, pieceEntry(pieceTable, i));
        const DateiStand after = fileState(name);
        p.neu = nummerNeu(p.vorher, after) ? 1 : 0;
        if (p.neu == 1 && (newest == 0 || after.zeit >= newestTime)) {
            newest = i;
            newestTime = after.zeit;
        }
        zwischendurchBedienen(served);
    }
    if (allEnded) {
        // The converter was ended: the file it wrote last may be incomplete,
        // and the pieces without a file were never reached.
        if (newest != 0) {
            const int32_t first = plan[newest - 1].codeErster;
            plan[(first != 0 ? first : newest) - 1].abgebrochen = 1;
        }
        for (int32_t i = 1; i <= pieceTable.count; ++i)
            if (plan[i - 1].lauf == 1 && plan[i - 1].codeOk == 1 && plan[i - 1].neu == 0)
                plan[i - 1].lauf = 2;
    }
    for (int32_t i = 1; i <= pieceTable.count; ++i)
        if (plan[i - 1].lauf == 1)
            plan[i - 1].grund = endGrund(plan[i - 1]);
}

// Why a rename onto `to` failed.
TeilGrund renameFailure(const TempText &to, const bool &replace) {
    return !replace && exists(to) ? TEIL_NAME_BELEGT : TEIL_UMBENENNEN_FEHLER;
}

void showRenames(HWND dialog, const int32_t &done, const int32_t &total, DWORD &shown) {
    const DWORD now = GetTickCount();
    if (now - shown < 250)
        return;
    shown = now;
    Meldung was;
    meldungLeeren(was);
    zeileUmbenennen(was, done, total);
    werkzeugFortschritt(dialog, was);
}

// Takes piece p's new file `file` out of another piece's way: deleted when
// the converter was ended on it, as it is incomplete; else, or where it
// cannot be deleted, to a name of the folder's own. Either is told. False
// when it is still there.
bool outOfTheWay(const Ausgabe &a, const TempText &file, TeilPlan &p) {
    if (p.abgebrochen == 1 && DeleteFileA(file.ch)) {
        p.grund = TEIL_ABGEBROCHEN_WEG;
        return true;
    }
    return setAside(a, file, p.ablage, p.fehler);
}

// Before the renames, every new numbered file that another piece's name
// needs goes out of its way (once, where pieces share its code), so that no
// rename lands on a file still to be moved. One that cannot go keeps that
// piece from being renamed onto it.
void clearTheWay(const Ausgabe &a, TeilPlan *plan) {
    TempText from;
    for (int32_t i = 1; i <= pieceTable.count; ++i) {
        TeilPlan &p = plan[i - 1];
        if (p.lauf != 1 || p.umweg != 1 || p.neu != 1 || p.codeErster != i)
            continue;
        codeFile(from, a, pieceEntry(pieceTable, i));
        if (outOfTheWay(a, from, p))
            continue;
        if (p.grund == TEIL_OK)
            p.grund = TEIL_UMBENENNEN_FEHLER;
        // The file stays on the other piece's name: that piece is not renamed
        // onto it.
        if (p.besitzer != 0 && plan[p.besitzer - 1].lauf == 1 &&
            plan[p.besitzer - 1].grund == TEIL_OK)
            plan[p.besitzer - 1].grund = TEIL_NAME_BELEGT;
    }
}

// Moves FOLDER\CODE.epn, or the name it went aside under, to
// FOLDER\NAME.epn for every piece whose new file is to be renamed.
void renameOutputs(HWND dialog, const Ausgabe &a, TeilPlan *plan) {
    TempText from;
    TempText to;
    DWORD served = GetTickCount();
    DWORD shown = served;
    int32_t total = 0;
    for (int32_t i = 1; i <= pieceTable.count; ++i)
        total += plan[i - 1].lauf == 1 && plan[i - 1].grund == TEIL_OK ? 1 : 0;
    clearTheWay(a, plan);
    int32_t done = 0;
    for (int32_t i = 1; i <= pieceTable.count; ++i) {
        TeilPlan &p = plan[i - 1];
        if (p.lauf != 1 || p.grund != TEIL_OK)
            continue;
        const PieceEntry &entry = pieceEntry(pieceTable, i);
        done += 1;
        zwischendurchBedienen(served);
        showRenames(dialog, done, total, shown);
        // A piece named like its code is where it belongs already.
        if (p.gleich == 1 && p.umweg != 1) {
            plan[p.erster - 1].ersetzt = 1;
            continue;
        }
        if (p.umweg == 1)
            keptFile(from, a, p.ablage);
        else
            codeFile(from, a, entry);
        nameFile(to, a, entry);
        const bool replace = p.ersetzen == 1;
        if (MoveFileExA(from.ch, to.ch, replace ? MOVEFILE_REPLACE_EXISTING : 0)) {
            plan[p.erster - 1].ersetzt = 1;
            std::memset(p.ablage.ch, 0, sizeof p.ablage.ch);
            continue;
        }
        // A file set aside stays under its name of the folder's own: the
        // name of its code is another piece's.
        p.fehler = static_cast<int32_t>(GetLastError());
        p.grund = renameFailure(to, replace);
    }
}

// Puts every file set aside for the run back under its name, unless a piece
// of the run replaced it there with the user's consent: the old file is
// deleted then. A numbered file that stands in its way (its piece could not
// be renamed) goes to a name of the folder's own and is told there; one the
// converter was ended on is deleted, as it is incomplete, or set aside where
// it cannot be.
void putBack(const Ausgabe &a, TeilPlan *plan) {
    TempText kept;
    TempText name;
    for (int32_t q = 1; q <= pieceTable.count; ++q) {
        TeilPlan &owner = plan[q - 1];
        if (owner.alt.pos(1) == '\0')
            continue;
        keptFile(kept, a, owner.alt);
        if (owner.ersetzt == 1) {
            DeleteFileA(kept.ch);
            std::memset(owner.alt.ch, 0, sizeof owner.alt.ch);
            continue;
        }
        nameFile(name, a, pieceEntry(pieceTable, q));
        bool back = MoveFileExA(kept.ch, name.ch, 0) != FALSE;
        if (!back && owner.ausloeser != 0 && exists(name)) {
            if (outOfTheWay(a, name, plan[owner.ausloeser - 1]))
                back = MoveFileExA(kept.ch, name.ch, 0) != FALSE;
        }
        if (back) {
            std::memset(owner.alt.ch, 0, sizeof owner.alt.ch);
            continue;
        }
        owner.grund = TEIL_ABGELEGT;
        owner.ablage = owner.alt;
    }
}

// Reports every piece that did not end as FOLDER\NAME.epn; returns how many
// of the selected did.
int32_t reportPieces(const Ausgabe &a, const TeilPlan *plan, const int32_t &gesamt, Meldung &m) {
    int32_t konvertiert = 0;
    for (int32_t i = 1; i <= pieceTable.count; ++i) {
        const TeilPlan &p = plan[i - 1];
        const PieceEntry &entry = pieceEntry(pieceTable, i);
        if (entry.selected == 1 && p.lauf == 1 && p.grund == TEIL_OK)
            konvertiert += 1;
        const bool told =
            p.grund == TEIL_ABGELEGT || (entry.selected == 1 && p.lauf != 2 && p.grund != TEIL_OK);
        if (!told)
            continue;
        meldeTeil(m, entry.pieceName.text(), nlaenge(entry.pieceName.text(), 20), entry.pieceCode,
                  p.grund, p.fehler, p.ablage.text());
    }
    meldeTeileEnde(m, a.voll.text(), konvertiert, gesamt);
    return konvertiert;
}

int32_t selectedCount() {
    int32_t n = 0;
    for (int32_t i = 1; i <= pieceTable.count; ++i)
        n += pieceEntry(pieceTable, i).selected == 1 ? 1 : 0;
    return n;
}

// The run itself, once the folder is there and the plan made: the question,
// the guard of the numbered files, the converter, the renames. False when
// nothing was run.
bool convertPlanned(HWND dialog, bool all, const int32_t &d, const Ausgabe &a, TeilPlan *plan,
                    const int32_t &gesamt, Meldung &m) {
    findExisting(a, plan);
    // Closed before the converter's turn came: nothing runs, nothing is told.
    if (!askToReplace(dialog, a, plan, gesamt, all) || abbruchVerlangt())
        return false;
    int32_t failed = 0;
    if (!guardNumberedFiles(a, plan, failed)) {
        meldeSchutzFehler(m, a.voll.text(), pieceEntry(pieceTable, failed).pieceCode);
        return false;
    }
    if (abbruchVerlangt()) {
        putBack(a, plan);
        return false;
    }
    bool ended = false;
    if (all)
        convertAll(dialog, d, a, plan, m, ended);
    else
        convertEach(dialog, d, a, plan, m);
    judgeResults(a, plan, all && ended);
    renameOutputs(dialog, a, plan);
    putBack(a, plan);
    return true;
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
    // No piece in the list: no area chosen yet, or its listing gave none.
    // "Alle Konvertieren" runs nothing then and says why.
    if (all && pieceTable.count == 0) {
        meldeKeineTeile(m, AreaSpec, d);
        meldungZeigen(dialog, m);
        return;
    }
    Ausgabe a;
    buildFolder(a.folder, a.folderPath, AreaSpec, d);
    a.pathLength = d + 2;
    a.e = nlaenge(a.folder.text(), FOLDER_LENGTH);
    vollerPfad(a.voll, a.folderPath.text(), a.pathLength);
    if (!makeFolder(a, m)) {
        meldungZeigen(dialog, m);
        return;
    }
    TeilPlan *plan = allocatePlan(pieceTable.count);
    if (plan == nullptr) {
        meldeSpeicherFehler(m);
        meldungZeigen(dialog, m);
        return;
    }
    planAuswahl(pieceTable, plan, all);
    if (!planNamen(pieceTable, plan, all)) {
        releasePlan(plan);
        meldeSpeicherFehler(m);
        meldungZeigen(dialog, m);
        return;
    }
    const int32_t gesamt = selectedCount();
    werkzeugBeginn(dialog);
    const bool ran = convertPlanned(dialog, all, d, a, plan, gesamt, m);
    const int32_t konvertiert = ran ? reportPieces(a, plan, gesamt, m) : 0;
    releasePlan(plan);
    // The caption tells the result until the next action.
    if (ran && !abbruchVerlangt()) {
        Meldung ergebnis;
        meldungLeeren(ergebnis);
        zeileErgebnis(ergebnis, konvertiert, gesamt);
        werkzeugErgebnis(ergebnis);
    }
    werkzeugEnde(dialog);
    if (ran)
        aufmerksamMachen(dialog);
    meldungZeigen(dialog, m);
}
