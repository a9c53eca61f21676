// Every text the user reads: the messages, the questions, the report's
// lines and the captions. It is one long file on purpose: the texts are
// written, checked and translated in one place, each routine a few lines
// that put one message together, and nothing else lives here.
#include "Meldungen.h"

#include "BerichtModell.h"

#include <cstring>

// The texts are German in the Windows-1252 code page, written with escapes:
// \xe4 \xf6 \xfc are the umlauts of a, o and u, \xc4 \xd6 \xdc their capitals,
// \xdf the sharp s; \x84 and \x93 the German opening and closing quotes, \x96
// the en dash.

const char meldungTitel[] = "TORVIN - Gerber Datenkonvertierung";

namespace {

// Appends t[1..n]; what would not fit is left out. A NUL always follows.
// A message or a caption: a record with text[1..length] and a NUL after it.
template <typename Record> void add(Record &m, const Text &t, const int32_t &n) {
    // One position of the field is kept back for the NUL. With a field of 100 characters of which
    // 90 are used, room is 9, so a text of 20 gives its first 9 and the NUL lands on position 100.
    // Callers are not told of the cut, so what a message adds last is what goes missing first.
    const int32_t room = static_cast<int32_t>(sizeof m.text.ch) - 1 - m.length;
    const int32_t take = n < room ? n : room;
    if (take > 0) {
        assignRange(m.text.ref(), m.length + 1, m.length + take, t, 1, take);
        m.length += take;
    }
    // Positions count from 1, so this is the place right behind the last character kept. It is
    // written even when nothing was taken, because the message box and other readers take the text
    // as a C string.
    m.text.pos(m.length + 1) = '\0';
}

// Takes the text by its own length. The form with n is for fixed fields whose used length is kept
// beside them, such as a piece's name and its h.
template <typename Record> void add(Record &m, const Text &t) {
    add(m, t, t.len);
}

// The digits come lowest first, so they are set from the back of the buffer and the text begins
// where the last one went: for 305, '5' goes to digits[11], '0' to digits[10], '3' to digits[9],
// and n = 3 gives the start at digits + 9. Twelve places are enough, since an int32_t has at most
// ten digits and the sign is added apart.
template <typename Record> void addNumber(Record &m, const int32_t &value) {
    char digits[12];
    int32_t n = 0;
    // The sign is taken off in unsigned arithmetic, because INT32_MIN has no positive counterpart
    // in int32_t; here it becomes 2147483648 without overflow.
    uint32_t v = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // The body runs before the test so that the value 0 still gives the one digit "0".
    do {
        digits[sizeof digits - 1 - n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0)
        add(m, lit("-"));
    add(m, Text{digits + sizeof digits - n, n}, n);
}

// The length is passed on as an int16_t, so n is capped at 32767 first; a larger value would
// change in the cast and could turn negative.
int16_t significant(const Text &t, const int32_t &n) {
    return nlaenge(t, static_cast<int16_t>(n > 32767 ? 32767 : n));
}

// t[1..n] without its trailing blanks and NULs.
void addTrimmed(Meldung &m, const Text &t, const int32_t &n) {
    add(m, t, significant(t, n));
}

// " (Windows-Fehler 5)": the system's number, after the words that say what
// it means.
void addSystemNumber(Meldung &m, const int32_t &code) {
    add(m, lit(" (Windows-Fehler "));
    addNumber(m, code);
    add(m, lit(")"));
}

enum { SYSTEM_LAUFWERK_VOLL = 112 }; // ERROR_DISK_FULL

// The common system errors in words; an empty text for the others.
Text systemWords(const int32_t &code) {
    // The empty text is the sign for "no words of our own": addSystemCause then turns to the
    // system's text or the bare number, and addPieceDetail leaves the words out.
    switch (code) {
    case 2: // ERROR_FILE_NOT_FOUND
    case 3: // ERROR_PATH_NOT_FOUND
        return lit("nicht gefunden");
    case 5: // ERROR_ACCESS_DENIED
        return lit("keine Berechtigung");
    case 32: // ERROR_SHARING_VIOLATION
    case 33: // ERROR_LOCK_VIOLATION
        // The literal is split because a hexadecimal escape runs on for as long as hexadecimal
        // digits follow: written in one piece, the "ff" of "ffnet" would be read as part of \xf6.
        // The same holds for the other split literals in these texts, wherever a letter from a to
        // f or a digit follows an escape.
        return lit("in einem anderen Programm ge\xf6"
                   "ffnet");
    case SYSTEM_LAUFWERK_VOLL:
        return lit("Laufwerk voll");
    default:
        return lit("");
    }
}

// Why the system refused, after what failed: ": keine Berechtigung
// (Windows-Fehler 5)" for a common error; for another one the system's own
// text when `withText` and there is one, else only the number.
void addSystemCause(Meldung &m, const Text &systemText, const int32_t &code, const bool &withText) {
    // The program's own words win; the system's text is looked at only when there are none and the
    // caller wants it. A caller passing false for withText may therefore hand in an empty
    // systemText. The number follows in every case, so code 5 gives ": keine Berechtigung
    // (Windows-Fehler 5)", and a code without words gives just the bracket.
    Text words = systemWords(code);
    if (words.len == 0 && withText)
        words = Text{systemText.at, significant(systemText, systemText.len)};
    if (words.len > 0) {
        add(m, lit(": "));
        add(m, words);
    }
    addSystemNumber(m, code);
}

// A message that is not the first of the action starts after a blank line.
void startParagraph(Meldung &m) {
    // The length alone decides, so a record must have gone through meldungLeeren before its first
    // text. The routines that open a message call this first, which lets several of them collect
    // in one record and be shown together.
    if (m.length > 0)
        add(m, lit("\n\n"));
}

// "GUT auf Laufwerk M:" for area[1..k].
void addArea(Meldung &m, const AreaField &area, const int32_t &k) {
    // k is the last used position of the whole field, not the length of the name: positions 1 and
    // 2 hold the drive, the name starts at 3. For "M:GUT" k is 5.
    add(m, area.text(3, k));
    add(m, lit(" auf Laufwerk "));
    add(m, area.text(1, 2));
}

void addTool(Meldung &m, const Werkzeug &tool) {
    add(m, tool == WERKZEUG_LISTE ? lit("ctllist.exe") : lit("pce2epn.exe"));
}

// What the user does once the cause is mended.
void addAgain(Meldung &m, const Werkzeug &tool) {
    // Both texts go on from a request that is still open, so what stands before must end without a
    // full stop, usually in a comma. After a finished sentence addAgainSentence is the one to use.
    if (tool == WERKZEUG_LISTE)
        add(m, lit(" und w\xe4hlen Sie den Datenbereich dann noch einmal."));
    else
        add(m, lit(" und konvertieren Sie die Teile dann noch einmal."));
}

// The same as a sentence of its own.
void addAgainSentence(Meldung &m, const Werkzeug &tool) {
    if (tool == WERKZEUG_LISTE)
        add(m, lit(" W\xe4hlen Sie den Datenbereich dann noch einmal."));
    else
        add(m, lit(" Konvertieren Sie die Teile dann noch einmal."));
}

// The causes of a failed start, grouped by what the user can do about them; meldeStartFehler has
// one text for each.
enum StartUrsache {
    START_FEHLT,
    START_VERBOTEN,
    START_16_BIT,
    START_FALSCHES_PROGRAMM,
    START_ANDERS
};

StartUrsache startUrsache(const int32_t &code) {
    switch (code) {
    case 2: // ERROR_FILE_NOT_FOUND
    case 3: // ERROR_PATH_NOT_FOUND
        return START_FEHLT;
    case 5: // ERROR_ACCESS_DENIED
        return START_VERBOTEN;
    // What 64-bit Windows answers when asked to start a 16-bit program.
    case 193: // ERROR_BAD_EXE_FORMAT
    case 216: // ERROR_EXE_MACHINE_TYPE_MISMATCH
        return START_16_BIT;
    // Kept apart from 193 and 216, whose text says outright that the tool is a 16-bit program. For
    // this code the message names that merely as an example of why the tool cannot run.
    case 11: // ERROR_BAD_FORMAT
        return START_FALSCHES_PROGRAMM;
    default:
        return START_ANDERS;
    }
}

// The drive of path[1..n]: "C:" for "C:\Konvert", "\\server\share" for
// a folder on a share; an empty text for a path of neither kind.
Text driveOf(const Text &path) {
    // The result points into path and is not a copy, so it may be used no longer than path itself.
    // A drive letter gives exactly two characters and a share at least three; addMakeRoom tells
    // the two apart by that length.
    if (path.len >= 2 && path.at[1] == ':')
        return Text{path.at, 2};
    if (path.len < 3 || path.at[0] != '\\' || path.at[1] != '\\')
        return Text{path.at, 0};
    // Starts behind the two leading backslashes and stops at the second one found from there. In
    // "\\server\share\Teile" these are at offsets 8 and 14, so n = 14 covers "\\server\share". A
    // path that ends sooner is taken whole.
    int32_t n = 2;
    int32_t backslashes = 0;
    for (; n < path.len; ++n)
        if (path.at[n] == '\\' && ++backslashes == 2)
            break;
    return Text{path.at, n};
}

// The next step when the drive of `ordner` is full.
void addMakeRoom(Meldung &m, const Text &ordner) {
    // The sentence is left open and ends in a comma, so addAgain has to follow. When driveOf finds
    // neither a letter nor a share, the text speaks of the drive without naming it.
    const Text drive = driveOf(ordner);
    if (drive.len == 2) {
        add(m, lit("Schaffen Sie auf Laufwerk "));
        add(m, drive);
    } else if (drive.len > 0) {
        add(m, lit("Schaffen Sie auf "));
        add(m, drive);
    } else {
        add(m, lit("Schaffen Sie auf dem Laufwerk"));
    }
    add(m, lit(" Platz (l\xf6schen oder verschieben Sie nicht mehr ben\xf6tigte Dateien),"));
}

// The next step when no file may be made in the working folder `ordner`:
// the right to write there, or the program and its two tools in a folder
// of the user's own. Ends with a full stop.
void addWorkingFolderHint(Meldung &m, const Text &ordner) {
    add(m, lit("Bitten Sie Ihren Systembetreuer um Schreibrechte f\xfcr den Ordner "));
    add(m, ordner);
    add(m, lit(", oder kopieren Sie zuvede.exe, ctllist.exe und pce2epn.exe zusammen in einen "
               "Ordner, in dem Sie Dateien anlegen d\xfcrfen (etwa einen neuen Ordner unter \x84"
               "Dokumente\x93), und starten Sie zuvede.exe dort (bei einer Verkn\xfcpfung "
               "gen\xfcgt es, einen solchen Ordner unter \x84"
               "Ausf\xfchren in\x93 einzutragen)."));
}

// The start of the messages on a piece list that stays empty.
void addListStaysEmpty(Meldung &m, const AreaField &area, const int32_t &k) {
    // Ends with a blank after the full stop, so the caller's next sentence is added without one of
    // its own.
    add(m, lit("Die Teileliste f\xfcr den Datenbereich "));
    addArea(m, area, k);
    add(m, lit(" bleibt leer. "));
}

// The parent folder of path[1..n] and its last part: "C:\Konvert" and
// "M_GUT" for "C:\Konvert\M_GUT"; a drive's root keeps its backslash.
void splitPath(const Text &path, Text &parent, Text &last) {
    // After the loop, at counts the characters up to and including the last backslash. For
    // "C:\Konvert\M_GUT" it is 11: the parent gets the 10 before that backslash, the last part the
    // 5 after it. Without a backslash the parent is empty and the whole path is the last part.
    // Both results point into path.
    int32_t at = path.len;
    while (at > 0 && path.at[at - 1] != '\\')
        --at;
    int32_t n = at > 0 ? at - 1 : 0;
    // For "C:\M_GUT" the cut would leave "C:", which Windows takes as the current folder of that
    // drive. One character more keeps the root, "C:\".
    if (n == 2 && path.at[1] == ':')
        n = 3;
    parent = Text{path.at, n};
    last = Text{path.at + at, path.len - at};
}

// The piece's file lies under a name of the folder's own now.
bool underHelperName(const TeilEintrag &t) {
    // A blank or a NUL at the first position both mean that no such name is held, as with an entry
    // that meldeTeil stored from an empty ablage.
    return t.ablage.pos(1) != '\0' && t.ablage.pos(1) != ' ';
}

// What a piece's line says besides its name.
void addPieceDetail(Meldung &m, const TeilGrund &grund, const TeilEintrag &t) {
    // The reasons handled in the switch have a wording complete in itself and return. The others
    // fall through to the common part, which first says where the file lies and then adds what is
    // wrong: "0123.epn, Name doppelt", or "jetzt zuv7.tmp, Name doppelt" when the file lies under
    // a helper name.
    switch (grund) {
    case TEIL_CODE_BEFEHLSZEILE:
    case TEIL_CODE_ABGELEHNT:
    case TEIL_CODE_DOPPELT:
    case TEIL_KEINE_DATEI:
        add(m, lit("Code \x84"));
        add(m, t.code.text());
        add(m, lit("\x93"));
        if (grund == TEIL_CODE_DOPPELT)
            add(m, lit(" doppelt"));
        if (underHelperName(t)) {
            add(m, lit(", jetzt "));
            addTrimmed(m, t.ablage.text(), 12);
        }
        return;
    case TEIL_ABGEBROCHEN_WEG:
        add(m, t.code.text());
        add(m, lit(".epn gel\xf6scht"));
        return;
    case TEIL_ABGEBROCHEN_LEER:
        add(m, lit("keine neue Datei"));
        return;
    case TEIL_LEER_UMBENANNT:
        add(m, lit("leer"));
        return;
    case TEIL_LEER_WEG:
        add(m, t.code.text());
        add(m, lit(".epn leer, gel\xf6scht"));
        return;
    default:
        break;
    }
    // The helper name goes before the code, since it is the name the user will find in the folder;
    // naming the code's file would send them to one that is not there.
    if (underHelperName(t)) {
        add(m, lit("jetzt "));
        addTrimmed(m, t.ablage.text(), 12);
    } else {
        add(m, t.code.text());
        add(m, lit(".epn"));
    }
    if (grund == TEIL_KEINE_NEUE_DATEI)
        add(m, lit(" von fr\xfcher"));
    if (grund == TEIL_LEER)
        add(m, lit(" leer"));
    if (grund == TEIL_NAME_KURZ || grund == TEIL_NAME_BELEGT)
        add(m, lit(", Name belegt"));
    if (grund == TEIL_NAME_DOPPELT)
        add(m, lit(", Name doppelt"));
    // Here the system's code says why, in words when systemWords has some: "0123.epn, keine
    // Berechtigung, Windows-Fehler 5". The number is written without brackets because addPiece
    // already puts the whole detail in a pair.
    if (grund == TEIL_UMBENENNEN_FEHLER) {
        const Text words = systemWords(t.systemCode);
        if (words.len > 0) {
            add(m, lit(", "));
            add(m, words);
        }
        add(m, lit(", Windows-Fehler "));
        addNumber(m, t.systemCode);
    }
}

// "0 Byte", "512 KB": the free space of a nearly full drive.
void addFreeBytes(Meldung &m, const uint64_t &bytes) {
    // The division drops the remainder: 1023 gives "1023 Byte", 1536 gives "1 KB". The count of KB
    // must fit an int32_t, which holds for anything below 2 TB and so for a drive that is short of
    // space.
    if (bytes < 1024) {
        addNumber(m, static_cast<int32_t>(bytes));
        add(m, lit(" Byte"));
    } else {
        addNumber(m, static_cast<int32_t>(bytes / 1024));
        add(m, lit(" KB"));
    }
}

// "    VORDERTEIL (0123.epn)", "    (ohne Namen, 0123.epn)"
void addPiece(Meldung &m, const TeilGrund &grund, const TeilEintrag &t) {
    // The line break stands before the piece and not after it, so a caller can go on directly
    // behind the last one. The name's length is h; 0 stands for a piece without a name.
    add(m, lit("\n    "));
    if (t.h > 0) {
        add(m, t.name.text(), t.h);
        add(m, lit(" ("));
    } else {
        add(m, lit("(ohne Namen, "));
    }
    addPieceDetail(m, grund, t);
    add(m, lit(")"));
}

// Sums the pieces reported, not the entries stored: meldeTeil goes on counting after its
// MELDUNG_TEILE_MAX places for a reason are taken.
int32_t teileZahlGesamt(const Meldung &m) {
    int32_t n = 0;
    for (int32_t g = 1; g < TEIL_GRUENDE; ++g)
        n += m.teileZahl[g];
    return n;
}

// "1 Teil", "3 Teile"
template <typename Record> void addParts(Record &m, const int32_t &n) {
    addNumber(m, n);
    add(m, n == 1 ? lit(" Teil") : lit(" Teile"));
}

// "Kein Teil konvertiert", "24 Teile konvertiert" ("Alle 24 ..." with
// `alle`), "3 von 24 Teilen konvertiert": how many of `gesamt` pieces were
// converted.
template <typename Record>
void addHowMany(Record &m, const int32_t &konvertiert, const int32_t &gesamt, const bool &alle) {
    // The order of the tests matters: 0 of 0 has to end here, or the next test would report "0
    // Teile konvertiert".
    if (konvertiert <= 0) {
        add(m, lit("Kein Teil konvertiert"));
        return;
    }
    if (konvertiert >= gesamt) {
        // A run of a single piece gets no "Alle", which would read "Alle 1 Teil".
        if (alle && gesamt > 1)
            add(m, lit("Alle "));
        addParts(m, konvertiert);
        add(m, lit(" konvertiert"));
        return;
    }
    addNumber(m, konvertiert);
    add(m, lit(" von "));
    addNumber(m, gesamt);
    add(m, lit(" Teilen konvertiert"));
}

} // namespace

// Has to run before the first text goes in, as add and startParagraph go by length. The stored
// pieces in teile are left as they are: teileZahl says how many count, and it is 0 now.
void meldungLeeren(Meldung &m) {
    m.length = 0;
    m.platzKnapp = false;
    m.freiBytes = 0;
    m.zeilen = 0;
    for (int32_t g = 0; g < TEIL_GRUENDE; ++g)
        m.teileZahl[g] = 0;
    m.text.pos(1) = '\0';
}

void zeileLeeren(Zeile &z) {
    z.length = 0;
    z.text.pos(1) = '\0';
}

// Pieces noted by meldeTeil do not count here, since they add no text until meldeTeileEnde has
// run. showMessage shows nothing for a message that is still empty.
bool meldungLeer(const Meldung &m) {
    return m.length == 0;
}

// Each cause adds three things: what happened, the number or cause, and a request left open at a
// comma. The closing words from addAgain after the switch finish that request, so a new case must
// either stop at the same point or return.
void meldeStartFehler(Meldung &m, const Werkzeug &tool, const Text &programmOrdner,
                      const Text &systemText, const int32_t &code) {
    startParagraph(m);
    add(m, lit("Das Programm "));
    addTool(m, tool);
    switch (startUrsache(code)) {
    case START_FEHLT:
        add(m, lit(" wurde nicht gefunden"));
        addSystemNumber(m, code);
        add(m, lit(".\nKopieren Sie "));
        addTool(m, tool);
        add(m, lit(" aus Ihrer Gerber-Installation in den Ordner "));
        add(m, programmOrdner);
        add(m, lit(", in dem auch zuvede.exe liegt,"));
        break;
    case START_VERBOTEN:
        add(m, lit(" l\xe4sst sich nicht starten"));
        addSystemCause(m, systemText, code, false);
        add(m, lit(".\nBitten Sie Ihren Systembetreuer, Ihnen das Starten von "));
        addTool(m, tool);
        add(m, lit(" zu erlauben,"));
        break;
    case START_16_BIT:
        add(m, lit(" ist ein 16-Bit-Programm, das 64-Bit-Windows nicht ausf\xfchren kann"));
        addSystemNumber(m, code);
        add(m, lit(".\nBesorgen Sie eine neuere Fassung von "));
        addTool(m, tool);
        add(m, lit(" bei Ihrem Gerber-H\xe4ndler, kopieren Sie sie in den Ordner "));
        add(m, programmOrdner);
        add(m, lit(", in dem auch zuvede.exe liegt,"));
        // Written here and not after the switch because one more sentence has to follow it; the
        // return keeps addAgain from being added twice.
        addAgain(m, tool);
        add(m, lit(" Gibt es keine neuere Fassung, arbeiten Sie an einem PC mit 32-Bit-Windows."));
        return;
    case START_FALSCHES_PROGRAMM:
        add(m, lit(" l\xe4sst sich unter dieser Windows-Version nicht ausf\xfchren, zum "
                   "Beispiel weil es ein 16-Bit-Programm ist, das unter 64-Bit-Windows nicht "
                   "l\xe4uft"));
        addSystemNumber(m, code);
        add(m, lit(".\nBesorgen Sie eine Fassung von "));
        addTool(m, tool);
        add(m, lit(" f\xfcr diese Windows-Version (etwa bei Ihrem Gerber-H\xe4ndler), kopieren "
                   "Sie sie in den Ordner "));
        add(m, programmOrdner);
        add(m, lit(", in dem auch zuvede.exe liegt,"));
        break;
    case START_ANDERS:
        add(m, lit(" konnte nicht gestartet werden"));
        // The one cause here for which the system's own text is asked for: the codes that end up
        // here have no words in systemWords, while the refused start above has them for code 5.
        addSystemCause(m, systemText, code, true);
        add(m, lit(".\nPr\xfc"
                   "fen Sie, ob "));
        addTool(m, tool);
        add(m, lit(" im Ordner "));
        add(m, programmOrdner);
        add(m, lit(" neben zuvede.exe liegt und sich per Doppelklick starten l\xe4sst,"));
        break;
    }
    addAgain(m, tool);
}

void meldeHilfsdateiFehler(Meldung &m, const AreaField &area, const int32_t &k,
                           const Text &arbeitsOrdner, const Text &systemText, const int32_t &code) {
    // The next step depends on the code. For a full drive addMakeRoom leaves its sentence open and
    // addAgain closes it; for any other code the hint on write permission ends in a full stop, so
    // the repeat has to be a sentence of its own.
    startParagraph(m);
    addListStaysEmpty(m, area, k);
    add(m, lit("Im Arbeitsordner "));
    add(m, arbeitsOrdner);
    add(m, lit(" l\xe4sst sich die Hilfsdatei tmp.$$$ nicht anlegen"));
    addSystemCause(m, systemText, code, false);
    add(m, lit(".\n"));
    if (code == SYSTEM_LAUFWERK_VOLL) {
        addMakeRoom(m, arbeitsOrdner);
        addAgain(m, WERKZEUG_LISTE);
        return;
    }
    addWorkingFolderHint(m, arbeitsOrdner);
    addAgainSentence(m, WERKZEUG_LISTE);
}

void meldeAlteHilfsdatei(Meldung &m, const Text &arbeitsOrdner, const Text &systemText,
                         const int32_t &code) {
    startParagraph(m);
    add(m, lit("Im Arbeitsordner "));
    add(m, arbeitsOrdner);
    add(m, lit(" liegt noch eine alte Hilfsdatei tmp.$$$, die sich nicht l\xf6schen l\xe4sst"));
    addSystemCause(m, systemText, code, false);
    add(m, lit(". Die Teileliste bleibt deshalb leer.\n"
               "Schlie\xdf"
               "en Sie das Programm, das tmp.$$$ noch ge\xf6"
               "ffnet hat (etwa ein zweites zuvede.exe), l\xf6schen Sie tmp.$$$ in diesem "
               "Ordner (oder den Ordner tmp.$$$, wenn es einer ist)"));
    addAgain(m, WERKZEUG_LISTE);
}

// Two situations share this message, told apart only by whether interpreterZeile holds anything.
// With a line, the tool was started but tmp.$$$ never came into being, and the line is quoted for
// the administrator. Without one, the file was gone or unreadable after the run, and choosing the
// area again is the step offered.
void meldeKeineAusgabe(Meldung &m, const AreaField &area, const int32_t &k,
                       const Text &arbeitsOrdner, const Text &interpreterZeile) {
    startParagraph(m);
    addListStaysEmpty(m, area, k);
    if (interpreterZeile.len > 0) {
        add(m, lit("Das Programm ctllist.exe wurde gestartet, im Arbeitsordner "));
        add(m, arbeitsOrdner);
        add(m, lit(" ist aber keine Hilfsdatei tmp.$$$ entstanden.\n"
                   "Meist liegt das daran, dass Sie in diesem Ordner keine Dateien anlegen "
                   "d\xfcrfen. "));
        addWorkingFolderHint(m, arbeitsOrdner);
        addAgainSentence(m, WERKZEUG_LISTE);
        add(m, lit("\nF\xfcr den Systembetreuer: gestartet wurde \x84"));
        add(m, interpreterZeile);
        add(m, lit("\x93"));
        return;
    }
    add(m, lit("Nach dem Lauf von ctllist.exe ist die Hilfsdatei tmp.$$$ im Arbeitsordner "));
    add(m, arbeitsOrdner);
    add(m, lit(" nicht mehr da oder nicht lesbar.\n"
               "W\xe4hlen Sie den Datenbereich noch einmal. Kommt diese Meldung wieder, fragen "
               "Sie Ihren Systembetreuer."));
}

void meldeKeineTeileliste(Meldung &m, const AreaField &area, const int32_t &k) {
    // Leaves its sentence open. The order is this call, then meldeAusgabeZeile for the lines of
    // output, then meldeAusgabeEnde; whether zeilen is still 0 decides how the sentence ends.
    // Setting it to 0 here lets a second report in the same record start afresh.
    startParagraph(m);
    add(m, lit("Das Programm ctllist.exe hat f\xfcr den Datenbereich "));
    addArea(m, area, k);
    m.zeilen = 0;
}

void meldeAusgabeZeile(Meldung &m, const Text &line, const int32_t &n) {
    // Lines past the limit are dropped without a trace, so the caller need not count them.
    if (m.zeilen == MELDUNG_ZEILEN_MAX)
        return;
    // The words that introduce the output come with its first line, because only then is it known
    // that there is any; otherwise meldeAusgabeEnde writes " nichts ausgegeben."
    if (m.zeilen == 0)
        add(m, lit(" keine Teileliste geliefert, sondern Folgendes:\n"));
    m.zeilen += 1;
    add(m, lit("    "));
    // Cut to the width first and trimmed afterwards, so blanks that the cut leaves at the end go
    // as well.
    const int32_t shown = n < MELDUNG_ZEILE_BREITE ? n : MELDUNG_ZEILE_BREITE;
    addTrimmed(m, line, shown);
    add(m, lit("\n"));
}

void meldeAusgabeEnde(Meldung &m) {
    if (m.zeilen == 0)
        add(m, lit(" nichts ausgegeben.\n"));
    add(m, lit("Die Teileliste bleibt leer. Pr\xfc"
               "fen Sie den Datenbereich in der Gerber-Software und w\xe4hlen Sie ihn dann "
               "noch einmal."));
}

void meldeBereichAbgelehnt(Meldung &m, const AreaField &area, const int32_t &k, const int32_t &at) {
    startParagraph(m);
    add(m, lit("Der Datenbereich "));
    addArea(m, area, k);
    // Taken as unsigned because plain char is signed on the usual Windows compilers: an umlaut
    // such as \xe4 would be -28 there, count as less than 0x20 and be reported as an invisible
    // character.
    const unsigned char c = static_cast<unsigned char>(area.pos(at));
    // Control characters and DEL would show as nothing or break the line between the quotes, so
    // they are given by number: a tab reads "(Zeichen Nr. 9)".
    if (c < 0x20 || c == 0x7F) {
        add(m, lit(" enth\xe4lt im Namen ein unsichtbares Sonderzeichen (Zeichen Nr. "));
        addNumber(m, c);
        add(m, lit(")"));
    } else {
        add(m, lit(" enth\xe4lt im Namen das Zeichen \x84"));
        add(m, Text{&area.pos(at), 1});
        add(m, lit("\x93"));
    }
    add(m, lit(", mit dem sich die Gerber-Programme nicht sicher starten lassen. Der "
               "Datenbereich wird deshalb weder gelesen noch konvertiert.\n"
               "Geben Sie ihm in der Gerber-Software einen neuen Namen ohne dieses Zeichen."));
}

void meldeOrdnerFehler(Meldung &m, const Text &ordner, const bool &istDatei, const Text &systemText,
                       const int32_t &code) {
    startParagraph(m);
    add(m, lit("Der Ausgabeordner "));
    add(m, ordner);
    add(m, lit(" kann nicht angelegt werden"));
    Text parent, last;
    // Both parts are needed below. If a file is in the way, the user is told to rename "M_GUT" in
    // the folder "C:\Konvert". If permission is lacking, the hint names the parent, since that is
    // where the new folder would have to be made.
    splitPath(ordner, parent, last);
    // With a file of that name in the way the system's code adds nothing, so neither code nor
    // systemText is used in this case.
    if (istDatei) {
        add(m, lit(": Dort liegt schon eine Datei mit diesem Namen. Es wurde nichts "
                   "konvertiert.\nBenennen Sie die Datei "));
        add(m, last);
        add(m, lit(" im Ordner "));
        add(m, parent);
        add(m, lit(" um oder verschieben Sie sie,"));
        addAgain(m, WERKZEUG_KONVERTER);
        return;
    }
    addSystemCause(m, systemText, code, false);
    add(m, lit(". Es wurde nichts konvertiert.\n"));
    if (code == SYSTEM_LAUFWERK_VOLL) {
        addMakeRoom(m, ordner);
        addAgain(m, WERKZEUG_KONVERTER);
        return;
    }
    // The output folder's parent is the working folder.
    addWorkingFolderHint(m, parent);
    addAgainSentence(m, WERKZEUG_KONVERTER);
}

void meldeSchutzFehler(Meldung &m, const Text &ordner, const TextField<4> &code) {
    startParagraph(m);
    add(m, lit("Im Ordner "));
    add(m, ordner);
    add(m, lit(" liegt die Datei "));
    add(m, code.text());
    add(m, lit(".epn eines anderen Teils, die pce2epn.exe \xfc"
               "berschreiben w\xfcrde; zuvede.exe kann sie nicht vor\xfc"
               "bergehend umbenennen, um sie zu sch\xfctzen. Es wurde nichts konvertiert.\n"
               "Schlie\xdf"
               "en Sie "));
    add(m, code.text());
    add(m, lit(".epn in anderen Programmen; hilft das nicht, bitten Sie Ihren Systembetreuer um "
               "Schreibrechte f\xfcr den Ordner "));
    add(m, ordner);
    add(m, lit("."));
    addAgainSentence(m, WERKZEUG_KONVERTER);
}

// Both wordings end in choosing the data area again. They differ in what is assured: with
// konvertieren that nothing was converted, without it that nothing in the folder was changed.
void meldeOrdnerBelegt(Meldung &m, const Text &ordner, const bool &konvertieren) {
    startParagraph(m);
    add(m, lit("In den Ordner "));
    add(m, ordner);
    add(m, lit(" konvertiert gerade ein anderes zuvede.exe, auf diesem oder einem anderen "
               "Computer."));
    if (konvertieren)
        add(m, lit(" Es wurde nichts konvertiert.\nWarten Sie, bis es fertig ist, w\xe4hlen Sie "
                   "dann den Datenbereich noch einmal und konvertieren Sie."));
    else
        add(m, lit(" Dort wurde nichts ver\xe4ndert.\nWarten Sie, bis es fertig ist, und "
                   "w\xe4hlen Sie dann den Datenbereich noch einmal, bevor Sie konvertieren."));
}

namespace {

// For the char arrays of the journal's report, which must hold a NUL. The result points into the
// array and is good only as long as the array is.
Text cText(const char *t) {
    return Text{t, static_cast<int32_t>(std::strlen(t))};
}

// The journal is too long to be the program's: not followed.
void addJournalAbgelehnt(Meldung &m, const JournalBericht &b) {
    // Goes on from "Im Ordner ..." in meldeJournal, hence the blank and the small letter at the
    // start.
    add(m, lit(" liegt eine Datei zuvede.$$$, l\xe4nger als jede, in der zuvede.exe festh\xe4lt, "
               "welche Dateien es w\xe4hrend einer Konvertierung kurz umbenennt. Sie ist nicht von "
               "zuvede.exe und wurde nicht "
               "befolgt, keine Datei wurde daf\xfcr verschoben."));
    // An empty abgelegt means the file still lies there as zuvede.$$$, so the user has to remove
    // it before the next conversion. Otherwise it has a new name already, and what remains is to
    // look through the zuv files.
    if (b.abgelegt[0] == '\0') {
        add(m, lit(" Sie liegt weiter dort.\nL\xf6schen Sie zuvede.$$$ in diesem Ordner oder legen "
                   "Sie die Datei in einen anderen Ordner und konvertieren Sie dann noch einmal."));
        return;
    }
    add(m, lit(" Sie liegt jetzt unter "));
    add(m, cText(b.abgelegt));
    add(m, lit(".\n\xd6"
               "ffnen Sie die Dateien zuv\x85.tmp in diesem Ordner: Geh\xf6rt eine zu einem Teil, "
               "benennen Sie sie von Hand in den Namen des Teils mit .epn um; die \xfc"
               "brigen, auch "));
    add(m, cText(b.abgelegt));
    add(m, lit(", k\xf6nnen Sie l\xf6schen."));
}

// The lines of the journal that were not followed, and what stays.
void addJournalNichtBefolgt(Meldung &m, const JournalBericht &b) {
    add(m, lit("\n"));
    addNumber(m, b.nichtBefolgt);
    add(m, b.nichtBefolgt == 1 ? lit(" Zeile") : lit(" Zeilen"));
    add(m, lit(" der Datei zuvede.$$$, in der zuvede.exe festh\xe4lt, welche Dateien es "
               "w\xe4hrend einer Konvertierung kurz umbenennt, "));
    add(m, b.nichtBefolgt == 1
               ? lit("ist unvollst\xe4ndig oder nicht von zuvede.exe; sie wurde nicht befolgt, "
                     "die Dateien, die sie nennt, bleiben, wie sie sind:")
               : lit("sind unvollst\xe4ndig oder nicht von zuvede.exe; sie wurden nicht befolgt, "
                     "die Dateien, die sie nennen, bleiben, wie sie sind:"));
    // gezeigt says how many lines the report holds, while nichtBefolgt counts them all; the second
    // bound keeps the index below JOURNAL_ZEILEN_GEZEIGT whatever gezeigt says. With 7 lines not
    // followed and 3 held, three are listed and "... und 4 weitere Zeilen" follows.
    for (int32_t i = 0; i < b.gezeigt && i < JOURNAL_ZEILEN_GEZEIGT; ++i) {
        const JournalZeile &z = b.zeilen[i];
        add(m, lit("\n    Zeile "));
        addNumber(m, z.zeile);
        if (z.text[0] == '\0') {
            add(m, lit(": leer"));
        } else {
            add(m, lit(": \x84"));
            add(m, cText(z.text));
            add(m, lit("\x93"));
        }
        // bleibt is the file that this line names and that still lies in the folder; it is empty
        // when there is nothing to point at. journalBleibt looks at the same field to decide
        // whether the user gets a step for such files.
        if (z.bleibt[0] != '\0') {
            add(m, lit(", "));
            add(m, cText(z.bleibt));
            add(m, lit(" liegt weiter in diesem Ordner"));
        }
    }
    if (b.nichtBefolgt > b.gezeigt) {
        add(m, lit("\n    ... und "));
        addNumber(m, b.nichtBefolgt - b.gezeigt);
        add(m, b.nichtBefolgt - b.gezeigt == 1 ? lit(" weitere Zeile") : lit(" weitere Zeilen"));
    }
}

// What the user does with helper files that a line not followed names.
void addJournalBleibtSchritt(Meldung &m) {
    // Starts without a blank or a line break, so the caller has to begin the new line.
    add(m, lit("\xd6"
               "ffnen Sie die Dateien, die weiter in diesem Ordner liegen: Geh\xf6rt eine zu "
               "einem Teil, benennen Sie sie von Hand in den Namen des Teils mit .epn um, sonst "
               "l\xf6schen Sie sie."));
}

// Goes through the same entries as the listing in addJournalNichtBefolgt, so the step is offered
// only if the list above it names at least one file to open.
bool journalBleibt(const JournalBericht &b) {
    for (int32_t i = 0; i < b.gezeigt && i < JOURNAL_ZEILEN_GEZEIGT; ++i)
        if (b.zeilen[i].bleibt[0] != '\0')
            return true;
    return false;
}

} // namespace

void meldeSchutzFehlerVoll(Meldung &m, const Text &ordner, const TextField<4> &code,
                           const uint64_t &freiBytes) {
    startParagraph(m);
    add(m, lit("Im Ordner "));
    add(m, ordner);
    add(m, lit(" liegt die Datei "));
    add(m, code.text());
    add(m, lit(".epn, die pce2epn.exe \xfc"
               "berschreiben w\xfcrde; zuvede.exe kann sie nicht vor\xfc"
               "bergehend umbenennen, um sie zu sch\xfctzen, weil auf dem Laufwerk nur noch "));
    addFreeBytes(m, freiBytes);
    add(m, lit(" frei sind. Es wurde nichts konvertiert.\n"));
    addMakeRoom(m, ordner);
    addAgain(m, WERKZEUG_KONVERTER);
}

// Puts the message together in a fixed order: what happened, how many files are back, the files
// with something to say, the lines not followed, and last the step for the user. That step depends
// on all the earlier parts, so the facts for it are gathered before the first count is written.
void meldeJournal(Meldung &m, const Text &ordner, const JournalBericht &b) {
    startParagraph(m);
    // A journal refused as a whole has no entries to tell of, so none of the counts are looked at.
    if (b.abgelehnt) {
        add(m, lit("Im Ordner "));
        add(m, ordner);
        addJournalAbgelehnt(m, b);
        return;
    }
    add(m, lit("zuvede.exe wurde w\xe4hrend einer Konvertierung in den Ordner "));
    add(m, ordner);
    add(m, lit(" beendet (etwa im Task-Manager oder beim Abmelden); dabei lagen Dateien dieses "
               "Ordners kurz unter anderen Namen."));
    // What is left to do, and a file not back to show it by.
    bool nichtZurueck = b.weitere > 0;
    bool unvollstaendig = false;
    const JournalEintrag *beispiel = nullptr;
    // Gathers three facts for the closing step: whether a file is not back, whether a file of the
    // interrupted run was put aside, and the first file not back whose present name is known, to
    // serve as an example. Entries beyond the list, counted in weitere, already make nichtZurueck
    // true above, as they cannot be looked at one by one.
    for (int32_t i = 0; i < b.gemeldet && i < JOURNAL_GEMELDET_MAX; ++i) {
        const JournalEintrag &e = b.eintrag[i];
        nichtZurueck = nichtZurueck || e.folge == JOURNAL_NICHT_ZURUECK;
        unvollstaendig = unvollstaendig || e.folge == JOURNAL_UNVOLLSTAENDIG;
        if (beispiel == nullptr && e.folge == JOURNAL_NICHT_ZURUECK && e.hilfsname[0] != '\0')
            beispiel = &e;
    }
    if (b.zurueck == 0 && b.gemeldet == 0 && b.nichtBefolgt > 0) {
        // Only lines not followed: what stays is told with them.
    } else if (b.zurueck == 0) {
        // With nothing back, reported entries decide between the two sentences: files that are
        // missing from their names, or no file left under another name at all.
        add(m, b.gemeldet > 0 ? lit(" Keine Datei liegt wieder unter ihrem Namen.")
                              : lit(" Keine Datei liegt mehr unter einem anderen Namen."));
    } else if (!nichtZurueck && b.zurueck == 2) {
        add(m, lit(" Beide Dateien liegen wieder unter ihrem Namen."));
    } else if (b.zurueck == 1) {
        add(m, lit(" Eine Datei liegt wieder unter ihrem Namen."));
    } else {
        // "Alle" is used only when no file is missing: 5 back gives " Alle 5 Dateien liegen wieder
        // unter ihrem Namen.", and without the "Alle" if another one is not back. Two files get
        // "Beide" above on the same condition.
        add(m, lit(" "));
        if (!nichtZurueck)
            add(m, lit("Alle "));
        addNumber(m, b.zurueck);
        add(m, lit(" Dateien liegen wieder unter ihrem Namen."));
    }
    for (int32_t i = 0; i < b.gemeldet && i < JOURNAL_GEMELDET_MAX; ++i) {
        const JournalEintrag &e = b.eintrag[i];
        add(m, lit("\n    "));
        add(m, Text{e.name, static_cast<int32_t>(std::strlen(e.name))});
        // In this case the earlier file has its name again and the one from the interrupted run
        // lies under jetzt. In the other case the file is not back, and where it lies is said only
        // if hilfsname is known.
        if (e.folge == JOURNAL_UNVOLLSTAENDIG) {
            add(m, lit(": wieder die Datei von vorher; die Datei der beendeten Konvertierung, "
                       "vielleicht unvollst\xe4ndig, liegt jetzt unter "));
            add(m, Text{e.jetzt, static_cast<int32_t>(std::strlen(e.jetzt))});
        } else {
            add(m, lit(": nicht wieder unter ihrem Namen"));
            if (e.hilfsname[0] != '\0') {
                add(m, lit("; die Datei liegt unter "));
                add(m, Text{e.hilfsname, static_cast<int32_t>(std::strlen(e.hilfsname))});
            }
        }
    }
    if (b.weitere > 0) {
        add(m, lit("\n    ... und "));
        addNumber(m, b.weitere);
        add(m, b.weitere == 1 ? lit(" weitere Datei") : lit(" weitere Dateien"));
    }
    if (b.nichtBefolgt > 0)
        addJournalNichtBefolgt(m, b);
    const bool bleibt = journalBleibt(b);
    add(m, lit("\n"));
    // Files to be renamed by hand come first, then helper files from lines not followed, and only
    // without either is the user told to do nothing. All three branches stop before the full stop,
    // since the reason for converting again is added to each of them below.
    if (nichtZurueck) {
        add(m, lit("Schlie\xdf"
                   "en Sie Programme, die diese Dateien ge\xf6"
                   "ffnet haben, und benennen Sie dann jede Datei, die noch unter einem anderen "
                   "Namen liegt, von Hand wieder in ihren Namen um"));
        // Shows the renaming on one real pair, such as " (zuv3.tmp in 0123.epn)".
        if (beispiel != nullptr) {
            add(m, lit(" ("));
            add(m,
                Text{beispiel->hilfsname, static_cast<int32_t>(std::strlen(beispiel->hilfsname))});
            add(m, lit(" in "));
            add(m, Text{beispiel->name, static_cast<int32_t>(std::strlen(beispiel->name))});
            add(m, lit(")"));
        }
        add(m, lit(". Konvertieren Sie die Teile dann noch einmal"));
    } else if (bleibt) {
        addJournalBleibtSchritt(m);
        add(m, lit(" Konvertieren Sie die Teile dann noch einmal"));
    } else {
        add(m, lit("An den Dateien m\xfcssen Sie nichts tun. Konvertieren Sie die Teile noch "
                   "einmal"));
    }
    add(m, lit(", denn die Konvertierung ist nicht zu Ende gekommen."));
    // When both kinds of file are left, the branch above dealt only with those to be renamed, so
    // the step for the helper files is added here.
    if (nichtZurueck && bleibt) {
        add(m, lit("\n"));
        addJournalBleibtSchritt(m);
    }
    if (unvollstaendig)
        add(m, lit(" Danach k\xf6nnen Sie die Dateien der beendeten Konvertierung l\xf6schen."));
}

// With one file, erste is the file itself; with several it is merely the example in brackets
// beside their number.
void meldeHilfsreste(Meldung &m, const Text &ordner, const Text &erste, const int32_t &anzahl) {
    startParagraph(m);
    add(m, lit("Im Ordner "));
    add(m, ordner);
    if (anzahl == 1) {
        add(m, lit(" liegt von einer beendeten Konvertierung noch die leere Datei "));
        add(m, erste);
        add(m, lit(", die sich nicht l\xf6schen l\xe4sst.\nSie enth\xe4lt nichts: L\xf6schen "
                   "Sie sie von Hand, sobald kein Programm sie mehr ge\xf6"
                   "ffnet hat."));
        return;
    }
    add(m, lit(" liegen von einer beendeten Konvertierung noch "));
    addNumber(m, anzahl);
    add(m, lit(" leere Dateien (etwa "));
    add(m, erste);
    add(m, lit("), die sich nicht l\xf6schen lassen.\nSie enthalten "
               "nichts: L\xf6schen Sie sie von Hand, sobald kein Programm sie mehr ge\xf6"
               "ffnet hat."));
}

void meldeFremdeNummern(Meldung &m, const Text &ordner, const int32_t &anzahl) {
    startParagraph(m);
    add(m, lit("Im Ordner "));
    add(m, ordner);
    add(m, lit(" hat pce2epn.exe "));
    if (anzahl == 1) {
        add(m, lit("eine Datei geschrieben, deren Code zu keinem Teil der Teileliste geh\xf6rt; "
                   "sie hei\xdft weiter nach ihrem Code."));
    } else {
        addNumber(m, anzahl);
        add(m, lit(" Dateien geschrieben, deren Codes zu keinem Teil der Teileliste geh\xf6ren; "
                   "sie hei\xdf"
                   "en weiter nach ihrem Code."));
    }
    add(m, lit("\nDie Teileliste des Datenbereichs ist wohl unvollst\xe4ndig: W\xe4hlen Sie den "
               "Datenbereich noch einmal und konvertieren Sie dann noch einmal."));
}

void meldeSpeicherFehler(Meldung &m) {
    startParagraph(m);
    add(m, lit("F\xfcr die Konvertierung reicht der Arbeitsspeicher nicht. Es wurde nichts "
               "konvertiert.\nSchlie\xdf"
               "en Sie andere Programme"));
    addAgain(m, WERKZEUG_KONVERTER);
}

void meldeKeineTeile(Meldung &m, const AreaField &area, const int32_t &d) {
    startParagraph(m);
    // d is the last used position of area. The drive takes positions 1 and 2, so below 3 there is
    // no name and no data area has been chosen yet; area is then not read.
    if (d < 3) {
        add(m, lit("Es ist noch kein Datenbereich gew\xe4hlt, es wurde nichts konvertiert.\n"
                   "W\xe4hlen Sie zuerst einen Datenbereich (unter \x84Laufwerk\x93 und \x84"
                   "Datenbereich\x93) und klicken Sie dann noch einmal auf \x84"
                   "Alle Konvertieren\x93."));
        return;
    }
    add(m, lit("Die Teileliste f\xfcr den Datenbereich "));
    addArea(m, area, d);
    add(m, lit(" ist leer, es wurde nichts konvertiert.\nW\xe4hlen Sie den Datenbereich noch "
               "einmal oder einen anderen; bleibt seine Teileliste leer, pr\xfc"
               "fen Sie ihn in der Gerber-Software."));
}

// Adds no text: it files the piece under its reason, and meldeTeileEnde makes the lines of it
// later. That way the pieces can be reported in any order and still come out in groups.
void meldeTeil(Meldung &m, const Text &name, const int32_t &h, const TextField<4> &code,
               const TeilGrund &grund, const int32_t &systemCode, const Text &ablage) {
    // Also guards the index into teileZahl and teile. A piece that came through gets no entry.
    if (grund <= TEIL_OK || grund >= TEIL_GRUENDE)
        return;
    const int32_t n = m.teileZahl[grund];
    // Raised before the check for room, so that pieces without a stored entry still count towards
    // "... und n weitere Teile".
    m.teileZahl[grund] = n + 1;
    if (n >= MELDUNG_TEILE_MAX)
        return;
    TeilEintrag &t = m.teile[grund][n];
    // The field holds 20 characters, so both the name and the length kept for it are cut to that;
    // h = 0 stays 0 and marks a piece without a name.
    assignRange(t.name.ref(), 1, 20, name, 1, h < 20 ? h : 20);
    t.h = static_cast<int16_t>(h < 20 ? h : 20);
    t.code = code;
    t.systemCode = systemCode;
    // Takes ablage up to its first NUL, its end or 12 characters, whichever comes first. If it is
    // empty, a stays 0 and no name is stored, which underHelperName later reads as none.
    int32_t a = 0;
    while (a < ablage.len && a < 12 && ablage.at[a] != '\0')
        ++a;
    assignRange(t.ablage.ref(), 1, 12, ablage, 1, a);
}

// Only noted here, without text. meldeTeileEnde passes it on to berichtSchritt, so it has to be
// set before that call; it holds until meldungLeeren.
void meldePlatzKnapp(Meldung &m, const uint64_t &freiBytes) {
    m.platzKnapp = true;
    m.freiBytes = freiBytes;
}

void meldeUmfeld(Meldung &m, const Text &ordner, const AreaField &area, const int32_t &k,
                 const Umfeld &u, const int32_t &anzahl) {
    // Comes before startParagraph, so that a run without trouble leaves no blank lines in the
    // message.
    if (u.grund == UMFELD_OK)
        return;
    startParagraph(m);
    // The first switch says what happened, the part between gives the number of pieces, and the
    // second switch gives the step. Both go by the same grund, and default stands in both for a
    // data area that is no longer reachable; a new reason needs its case in each.
    switch (u.grund) {
    case UMFELD_ORDNER_WEG:
        add(m, lit("Der Ausgabeordner "));
        add(m, ordner);
        add(m, lit(" ist w\xe4hrend der Konvertierung verschwunden"));
        break;
    case UMFELD_GESPERRT:
        add(m, lit("Im Ausgabeordner "));
        add(m, ordner);
        add(m, lit(" lassen sich keine Dateien anlegen"));
        addSystemCause(m, lit(""), u.fehler, false);
        break;
    case UMFELD_VOLL:
        add(m, lit("Das Laufwerk des Ausgabeordners "));
        add(m, ordner);
        // u.frei is used only when freiKnapp is set; otherwise the drive is simply called full,
        // without a figure.
        if (u.freiKnapp) {
            add(m, lit(" hat nur noch "));
            addFreeBytes(m, u.frei);
            add(m, lit(" frei"));
        } else {
            add(m, lit(" ist voll"));
        }
        break;
    default:
        add(m, lit("Der Datenbereich "));
        addArea(m, area, k);
        add(m, lit(" ist nicht mehr erreichbar"));
        break;
    }
    add(m, lit(", deshalb "));
    // The verb has to agree with the number, so the single piece is written out here: "hat 1
    // Teil", but "haben 5 Teile".
    add(m, anzahl == 1 ? lit("hat 1 Teil") : lit("haben "));
    if (anzahl != 1)
        addParts(m, anzahl);
    add(m, lit(" keine Datei erhalten.\n"));
    switch (u.grund) {
    case UMFELD_ORDNER_WEG:
        add(m, lit("Pr\xfc"
                   "fen Sie, ob ein anderes Programm oder ein anderer Benutzer den Ordner "
                   "gel\xf6scht oder verschoben hat,"));
        addAgain(m, WERKZEUG_KONVERTER);
        add(m, lit(" Der Ordner wird dabei neu angelegt."));
        return;
    case UMFELD_GESPERRT:
        add(m, lit("Bitten Sie Ihren Systembetreuer um Schreibrechte f\xfcr den Ordner "));
        add(m, ordner);
        add(m, lit(" (ist er oder sein Laufwerk schreibgesch\xfctzt, heben Sie den Schutz auf),"));
        addAgain(m, WERKZEUG_KONVERTER);
        return;
    case UMFELD_VOLL:
        addMakeRoom(m, ordner);
        addAgain(m, WERKZEUG_KONVERTER);
        return;
    default:
        add(m, lit("Pr\xfc"
                   "fen Sie, ob das Laufwerk "));
        add(m, area.text(1, 2));
        add(m, lit(" noch verbunden ist (bei einem Netzlaufwerk: die Verbindung zum Server), "
                   "w\xe4hlen Sie den Datenbereich dann noch einmal und konvertieren Sie die "
                   "Teile."));
        return;
    }
}

void meldeTeileEnde(Meldung &m, const Text &ordner, const int32_t &konvertiert,
                    const int32_t &gesamt) {
    // Taken before any text is written: without reported pieces not even a paragraph begins. It is
    // needed again at the end for the number of pieces not named.
    const int32_t reported = teileZahlGesamt(m);
    if (reported == 0)
        return;
    startParagraph(m);
    berichtKopfText(m, ordner, konvertiert, gesamt);
    add(m, lit("\n"));
    // The lines for the pieces go round the groups one at a time, so that a
    // small group is named whole and a large one gets what is left.
    int32_t held[BERICHT_GRUPPEN] = {};
    // Counts for each group the entries that can be shown, which is at most MELDUNG_TEILE_MAX for
    // each reason, however many were reported. TEIL_OK in a group's row stands for no reason and
    // is passed over.
    for (int32_t k = 0; k < BERICHT_GRUPPEN; ++k)
        for (const TeilGrund g : berichtGruppenGruende[k])
            if (g != TEIL_OK)
                held[k] += m.teileZahl[g] < MELDUNG_TEILE_MAX ? m.teileZahl[g] : MELDUNG_TEILE_MAX;
    // Each group's step takes two or three lines of the box: the more
    // groups, the fewer pieces are named, so that the box fits the screen.
    int32_t groups = 0;
    for (int32_t k = 0; k < BERICHT_GRUPPEN; ++k)
        groups += held[k] > 0 ? 1 : 0;
    int32_t slots[BERICHT_GRUPPEN] = {};
    // Every group beyond the first costs one line for a piece: one group leaves the full number,
    // three groups take two off it. The call shares the remaining lines out among the groups, in
    // slots.
    berichtZeilenVerteilen(held, MELDUNG_TEILE_MAX - (groups - 1), slots);
    int32_t named = 0;
    for (int32_t k = 0; k < BERICHT_GRUPPEN; ++k) {
        // A group without lines gets no step either; its pieces, if any, are among those counted
        // in rest.
        if (slots[k] == 0)
            continue;
        add(m, lit("\n"));
        berichtSchritt(m, static_cast<BerichtGruppe>(k), m.platzKnapp, m.freiBytes, ordner);
        for (const TeilGrund g : berichtGruppenGruende[k]) {
            if (g == TEIL_OK)
                continue;
            // slots[k] is shared by the reasons of the group in the order of its row. With 3 lines
            // and two reasons of 2 and 4 pieces, both pieces of the first are named and one of the
            // second.
            for (int32_t i = 0; i < m.teileZahl[g] && i < MELDUNG_TEILE_MAX && slots[k] > 0; ++i) {
                addPiece(m, g, m.teile[g][i]);
                --slots[k];
                ++named;
            }
        }
    }
    // Covers the pieces left out for want of lines as well as those never stored: 30 reported and
    // 8 named give "... und 22 weitere Teile."
    const int32_t rest = reported - named;
    if (rest > 0) {
        add(m, lit("\n... und "));
        addNumber(m, rest);
        add(m, rest == 1 ? lit(" weiteres Teil.") : lit(" weitere Teile."));
    }
    // The pieces are in the text now. Clearing the counts lets the next set in the same record
    // start from zero, and a second call adds nothing.
    for (int32_t g = 0; g < TEIL_GRUENDE; ++g)
        m.teileZahl[g] = 0;
}

// fatalError shows this text and then ends the program, which is why both wordings announce the
// end and ask for a new start. loeschen tells whether deleting or rereading tmp.$$$ failed.
void meldeLaufzeitfehler(Meldung &m, const bool &loeschen, const Text &arbeitsOrdner) {
    startParagraph(m);
    add(m, lit("Die Hilfsdatei tmp.$$$ im Arbeitsordner "));
    add(m, arbeitsOrdner);
    if (loeschen) {
        add(m, lit(" l\xe4sst sich nicht l\xf6schen. zuvede.exe wird beendet.\n"
                   "Schlie\xdf"
                   "en Sie das Programm, das tmp.$$$ noch ge\xf6"
                   "ffnet hat (etwa ein zweites zuvede.exe), l\xf6schen Sie tmp.$$$ im Ordner "));
        add(m, arbeitsOrdner);
        add(m, lit(" und starten Sie zuvede.exe dann neu."));
        return;
    }
    add(m, lit(" l\xe4sst sich nicht erneut lesen. zuvede.exe wird beendet.\n"
               "Starten Sie zuvede.exe neu und w\xe4hlen Sie den Datenbereich noch einmal."));
}

// With alle a single run of pce2epn.exe covers all the pieces, so there is no one piece to name,
// and name and h are not used.
void frageKonverterBeenden(Meldung &m, const Text &name, const int32_t &h, const bool &alle) {
    startParagraph(m);
    if (alle) {
        add(m, lit("pce2epn.exe konvertiert gerade alle Teile des Datenbereichs.\n"
                   "Soll pce2epn.exe jetzt abgebrochen werden? Die Datei des Teils, an dem es "
                   "gerade arbeitet, kann dann unvollst\xe4ndig sein und wird nicht unter seinem "
                   "Namen abgelegt; die fertigen Teile werden unter ihrem Namen abgelegt. Danach "
                   "wird zuvede.exe beendet.\n\n"
                   "Bei \x84Nein\x93 endet zuvede.exe, sobald pce2epn.exe fertig ist."));
        return;
    }
    add(m, lit("pce2epn.exe konvertiert gerade das Teil "));
    if (h > 0) {
        add(m, lit("\x84"));
        add(m, name, h);
        add(m, lit("\x93"));
    } else {
        add(m, lit("(ohne Namen)"));
    }
    add(m, lit(".\nSoll pce2epn.exe jetzt abgebrochen werden? Die Datei dieses Teils kann dann "
               "unvollst\xe4ndig sein und wird nicht unter seinem Namen abgelegt; die schon "
               "konvertierten Teile werden unter ihrem Namen abgelegt. Danach wird zuvede.exe "
               "beendet.\n\n"
               "Bei \x84Nein\x93 endet zuvede.exe, sobald dieses Teil fertig ist."));
}

// Like the other routines for a Zeile, this appends to what the record holds and starts no
// paragraph, so the caller empties it with zeileLeeren before a new caption.
void zeileTeileliste(Zeile &m) {
    add(m, lit("Teileliste wird gelesen"));
}

void zeileLaufwerk(Zeile &m, const Text &drive) {
    add(m, lit("Laufwerk "));
    add(m, drive);
    add(m, lit(" wird gelesen"));
}

void zeileKonvertieren(Zeile &m, const int32_t &done, const int32_t &total) {
    add(m, lit("Konvertieren: "));
    addNumber(m, done);
    add(m, lit(" von "));
    addNumber(m, total);
}

void zeileAlleKonvertieren(Zeile &m) {
    add(m, lit("Alle Teile werden konvertiert"));
}

void zeileUmbenennen(Zeile &m, const int32_t &done, const int32_t &total) {
    add(m, lit("Umbenennen: "));
    addNumber(m, done);
    add(m, lit(" von "));
    addNumber(m, total);
}

void zeileZuruecklegen(Zeile &m, const int32_t &done, const int32_t &total) {
    add(m, lit("Dateien zur\xfc"
               "cklegen: "));
    addNumber(m, done);
    add(m, lit(" von "));
    addNumber(m, total);
}

void zeilePruefen(Zeile &m, const int32_t &done, const int32_t &total) {
    add(m, lit("Dateien pr\xfc"
               "fen: "));
    addNumber(m, done);
    add(m, lit(" von "));
    addNumber(m, total);
}

// Puts the addition behind a caption made before: "Alle Teile werden konvertiert" becomes "Alle
// Teile werden konvertiert, dann Ende".
void zeileEndetDanach(Zeile &m, const Text &was) {
    add(m, was);
    add(m, lit(", dann Ende"));
}

void zeileErgebnis(Zeile &m, const int32_t &konvertiert, const int32_t &gesamt) {
    addHowMany(m, konvertiert, gesamt, false);
}

void zeileKeinTeilGewaehlt(Zeile &m) {
    add(m, lit("Kein Teil gew\xe4hlt \x96 Teile markieren"));
}

// ---- the words of the pieces' report (BerichtModell.h), and the question --

namespace {

// The next step of each group, on a line of its own: what the group's
// pieces have in common, then what the user does.
const char *const berichtSchrittText[BERICHT_GRUPPEN] = {
    "Code ung\xfcltig oder doppelt: \xc4ndern Sie den Code in der Gerber-Software und "
    "konvertieren Sie dann noch einmal.",
    "Keine Datei von pce2epn.exe: Pr\xfc"
    "fen Sie das Teil in der Gerber-Software und konvertieren Sie dann noch einmal.",
    "Beim Abbrechen unfertig: Konvertieren Sie das Teil noch einmal.",
    "Leere Datei von pce2epn.exe: Konvertieren Sie das Teil noch einmal; bleibt die Datei leer, "
    "pr\xfc"
    "fen Sie das Teil in der Gerber-Software.",
    "Name ung\xfcltig oder belegt: Benennen Sie das Teil in der Gerber-Software um und "
    "konvertieren Sie dann noch einmal.",
    "Datei in einem anderen Programm ge\xf6"
    "ffnet oder Name belegt: Schlie\xdf"
    "en Sie die Datei dort und konvertieren Sie dann noch einmal.",
    "Unter einem anderen Namen abgelegt: Benennen Sie die Datei von Hand in den Namen des Teils "
    "mit .epn um.",
};

// Indexed by BerichtSpalte, as the steps above are by BerichtGruppe: the order here has to follow
// the enumeration, or headings and columns no longer match.
const char *const spaltenTitel[BERICHT_SPALTEN] = {"Teil", "Code", "Grund", "Datei"};

// " (auch Teil \x84VORDERTEIL\x93, Code \x84"0456\x93)": the other piece of the
// run with the name or the code of t; `mitCode`: its code too.
void addAnderesTeil(BerichtFeld &f, const BerichtTeil &t, const bool &mitCode) {
    // andererH carries three cases: below 0 there is no other piece, 0 is another piece without a
    // name, and above 0 it is the used length of andererName.
    if (t.andererH < 0)
        return;
    if (t.andererH > 0) {
        add(f, lit(" (auch Teil \x84"));
        add(f, t.andererName.text(), t.andererH);
        add(f, lit("\x93"));
    } else {
        add(f, lit(" (auch ein Teil ohne Namen"));
    }
    // Left out for a double code, where both pieces share the one code; for a double name the code
    // is what tells the other piece apart.
    if (mitCode) {
        add(f, lit(", Code \x84"));
        add(f, t.andererCode.text());
        add(f, lit("\x93"));
    }
    add(f, lit(")"));
}

// Why the name of t is no file name, with what it holds.
void addNameUngueltig(BerichtFeld &f, const BerichtTeil &t) {
    int32_t at = 0;
    // The name is tested again here to learn which rule it breaks. For the two cases of a
    // character not allowed, at is the position of that character, and text(at, at) is the
    // character alone.
    switch (fileNamePartFault(t.name.text(), t.h, at)) {
    case NAMENSFEHLER_ZEICHEN:
        add(f, lit("Name enth\xe4lt \x84"));
        add(f, t.name.text(at, at));
        add(f, lit("\x93, das in Dateinamen nicht erlaubt ist"));
        return;
    case NAMENSFEHLER_STEUERZEICHEN:
        // A tab or a line break cannot be quoted visibly, so those a user may recognise are given
        // in words and the rest are called invisible.
        if (t.name.pos(at) == '\t')
            add(f, lit("Name enth\xe4lt einen Tabulator, der in Dateinamen nicht erlaubt ist"));
        else if (t.name.pos(at) == '\r' || t.name.pos(at) == '\n')
            add(f, lit("Name enth\xe4lt einen Zeilenumbruch, der in Dateinamen nicht erlaubt ist"));
        else
            add(f, lit("Name enth\xe4lt ein unsichtbares Zeichen, das in Dateinamen nicht erlaubt "
                       "ist"));
        return;
    case NAMENSFEHLER_PUNKTE:
        add(f, lit("Name nur aus Punkten, als Dateiname nicht erlaubt"));
        return;
    case NAMENSFEHLER_GERAET:
        add(f, lit("Name ist unter Windows einem Ger\xe4t vorbehalten"));
        return;
    case NAMENSFEHLER_KEINER:
        break;
    }
    // Reached when the test finds no fault although the piece was reported with a refused name;
    // the cell then still gives a reason.
    add(f, lit("Name als Dateiname ung\xfcltig"));
}

// "das Teil", "alle 8 Teile"; "1 Datei"
void addTeileZahl(Meldung &m, const int32_t &n, const bool &alle) {
    if (n == 1) {
        add(m, lit("das Teil"));
        return;
    }
    add(m, alle ? lit("alle ") : lit("die "));
    addNumber(m, n);
    add(m, lit(" Teile"));
}

// vorher brings its own leading blank, and "die" has a blank of its own only when a number
// follows: 3 with " vorhandenen" gives "die 3 vorhandenen Dateien", 1 with " vorhandene" gives
// "die vorhandene Datei".
void addDateienZahl(Meldung &m, const int32_t &n, const Text &vorher) {
    add(m, n == 1 ? lit("die") : lit("die "));
    if (n != 1)
        addNumber(m, n);
    add(m, vorher);
    add(m, n == 1 ? lit(" Datei") : lit(" Dateien"));
}

} // namespace

const char *berichtSpaltenTitel(const BerichtSpalte &spalte) {
    // A value outside the table gets an empty heading and not a read beyond the array.
    return spalte >= 0 && spalte < BERICHT_SPALTEN ? spaltenTitel[spalte] : "";
}

void berichtKopfText(Meldung &m, const Text &ordner, const int32_t &konvertiert,
                     const int32_t &gesamt) {
    // "0 von 40": the count of the run, also when none came through.
    if (konvertiert <= 0) {
        // Starts no paragraph itself, because meldeTeileEnde has done so before the call.
        if (gesamt == 1) {
            add(m, lit("Das Teil wurde nicht konvertiert"));
        } else if (gesamt > 1) {
            add(m, lit("Keines der "));
            addNumber(m, gesamt);
            add(m, lit(" Teile wurde konvertiert"));
        } else {
            add(m, lit("Kein Teil wurde konvertiert"));
        }
        add(m, lit(" (Liste unten). Die Dateien liegen im Ordner "));
    } else if (konvertiert < gesamt) {
        addNumber(m, konvertiert);
        add(m, lit(" von "));
        addNumber(m, gesamt);
        add(m, konvertiert == 1 ? lit(" Teilen wurde konvertiert, ")
                                : lit(" Teilen wurden konvertiert, "));
        // The pieces that failed are the difference: 3 of 24 gives "3 von 24 Teilen wurden
        // konvertiert, 21 nicht".
        addNumber(m, gesamt - konvertiert);
        add(m, lit(" nicht (Liste unten). Die Dateien liegen im Ordner "));
    } else {
        // All pieces converted can still need this head, since a converted piece may have been
        // reported too, for instance because its name was taken. The sentence therefore points to
        // what remains to be done.
        if (gesamt == 1) {
            add(m, lit("Das Teil wurde konvertiert"));
        } else {
            add(m, lit("Alle "));
            addNumber(m, gesamt);
            add(m, lit(" Teile wurden konvertiert"));
        }
        add(m, lit("; die Liste unten sagt, was noch zu tun ist. Die Dateien liegen im Ordner "));
    }
    add(m, ordner);
    add(m, lit("."));
}

void berichtKopfKopiert(Meldung &m, const Meldung &kopf) {
    // Adds to m without emptying it, and leaves kopf as it was, so the head without the extra line
    // stays available.
    add(m, kopf.text.text(1, kopf.length));
    add(m, lit("\nBericht in die Zwischenablage kopiert."));
}

void berichtOhneNamen(BerichtFeld &f) {
    add(f, lit("(ohne Namen)"));
}

// Says the same reasons as addPieceDetail, but as full phrases for a column of their own. A reason
// without a case leaves the field as it is.
void berichtWas(BerichtFeld &f, const BerichtTeil &t) {
    switch (t.grund) {
    case TEIL_CODE_BEFEHLSZEILE:
    case TEIL_CODE_ABGELEHNT:
        add(f, lit("Code ung\xfcltig"));
        return;
    case TEIL_CODE_DOPPELT:
        add(f, lit("Code doppelt"));
        addAnderesTeil(f, t, false);
        return;
    case TEIL_KEINE_DATEI:
        add(f, lit("pce2epn.exe hat keine Datei erzeugt"));
        // Assures the user that the file from an earlier run was not lost; it is said only if
        // there was one.
        if (t.hatteDatei)
            add(f, lit(", die bisherige bleibt"));
        return;
    case TEIL_KEINE_NEUE_DATEI:
        add(f, lit("pce2epn.exe hat keine neue Datei erzeugt"));
        if (t.hatteDatei)
            add(f, lit(", die bisherige bleibt"));
        add(f, lit(" ("));
        add(f, t.code.text());
        add(f, lit(".epn ist von fr\xfcher)"));
        return;
    case TEIL_ABGEBROCHEN:
        add(f, lit("beim Abbrechen unfertig"));
        return;
    case TEIL_ABGEBROCHEN_WEG:
        add(f, lit("beim Abbrechen unfertig, gel\xf6scht"));
        return;
    case TEIL_ABGEBROCHEN_LEER:
        add(f, lit("beim Abbrechen ohne neue Datei"));
        if (t.hatteDatei)
            add(f, lit(", die bisherige bleibt"));
        return;
    case TEIL_LEER:
    case TEIL_LEER_UMBENANNT:
        add(f, lit("pce2epn.exe hat eine leere Datei geschrieben"));
        return;
    case TEIL_LEER_WEG:
        add(f, lit("pce2epn.exe hat eine leere Datei geschrieben, gel\xf6scht"));
        return;
    case TEIL_NAME_ABGELEHNT:
        addNameUngueltig(f, t);
        return;
    case TEIL_NAME_DOPPELT:
        add(f, lit("Name doppelt"));
        addAnderesTeil(f, t, true);
        return;
    case TEIL_NAME_BELEGT:
        add(f, lit("Name schon von einer anderen Datei belegt"));
        return;
    case TEIL_UMBENENNEN_FEHLER:
        // The phrases differ from those in systemWords because they have to stand alone and name
        // the file. The number follows in every case, also behind the general wording for codes
        // not listed.
        if (t.systemCode == 32 || t.systemCode == 33)
            add(f, lit("Datei in einem anderen Programm ge\xf6"
                       "ffnet"));
        else if (t.systemCode == 5)
            add(f, lit("keine Berechtigung f\xfcr die Datei"));
        else if (t.systemCode == SYSTEM_LAUFWERK_VOLL)
            add(f, lit("Laufwerk voll"));
        else
            add(f, lit("Ablegen unter dem Namen nicht m\xf6glich"));
        add(f, lit(" (Windows-Fehler "));
        addNumber(f, t.systemCode);
        add(f, lit(")"));
        return;
    case TEIL_ABGELEGT:
        add(f, lit("liegt unter einem anderen Namen"));
        return;
    case TEIL_NAME_KURZ: {
        add(f, lit("Name schon von einer anderen Datei belegt"));
        int32_t n = 0;
        // The search stops at the end of the field as well, as a name that fills it has no NUL. If
        // nothing is held, the brackets are left out altogether.
        while (n < static_cast<int32_t>(sizeof t.belegtVon.ch) && t.belegtVon.ch[n] != '\0')
            ++n;
        if (n > 0) {
            add(f, lit(" (\x84"));
            add(f, t.belegtVon.text(1, n));
            add(f, lit("\x93)"));
        }
        return;
    }
    default:
        return;
    }
}

void berichtSchritt(Meldung &m, const BerichtGruppe &g, const bool &platzKnapp,
                    const uint64_t &freiBytes, const Text &ordner) {
    // Guards the index into berichtSchrittText; a value outside it adds nothing.
    if (g < 0 || g >= BERICHT_GRUPPEN)
        return;
    // When space was short during the run, an empty file is put down to that, and the step is to
    // make room: "nur noch 512 KB frei: Schaffen Sie auf Laufwerk C: Platz ...". Without
    // platzKnapp the group gets its usual step, which sends the user to check the piece.
    if (g == GRUPPE_LEER && platzKnapp) {
        add(m, lit("Leere Datei von pce2epn.exe, nur noch "));
        if (freiBytes < 1024) {
            addNumber(m, static_cast<int32_t>(freiBytes));
            add(m, lit(" Byte"));
        } else {
            addNumber(m, static_cast<int32_t>(freiBytes / 1024));
            add(m, lit(" KB"));
        }
        add(m, lit(" frei: "));
        addMakeRoom(m, ordner);
        addAgain(m, WERKZEUG_KONVERTER);
        return;
    }
    add(m, Text{berichtSchrittText[g], static_cast<int32_t>(std::strlen(berichtSchrittText[g]))});
}

void meldeKopierenFehler(Meldung &m, const int32_t &code) {
    startParagraph(m);
    add(m, lit("Der Bericht l\xe4sst sich nicht in die Zwischenablage kopieren. Schlie\xdf"
               "en Sie andere Programme, die die Zwischenablage gerade benutzen, und klicken "
               "Sie dann noch einmal auf \x84Kopieren\x93 (Windows-Fehler "));
    addNumber(m, code);
    add(m, lit(")."));
}

// Builds the question from three counts: gewaehlt pieces chosen, vorhanden of them with a file in
// the folder, neue without one. It expects at least one file there, since the opening sentence
// says so. alle changes only how the chosen pieces are called.
void frageDreiAntworten(Meldung &m, const Text &ordner, const int32_t &vorhanden,
                        const int32_t &gewaehlt, const int32_t &neue, const bool &alle) {
    startParagraph(m);
    // The pieces that have their file there: 7 of the 8 chosen, one of the
    // 2, both, all 3, the one chosen.
    if (gewaehlt == 1) {
        add(m, alle ? lit("F\xfcr das einzige Teil des Datenbereichs")
                    : lit("F\xfcr das gew\xe4hlte Teil"));
    } else {
        // Two of two has to be tested before the general case of all, or it would read "alle 2".
        // With 7 of 8 the last branch gives "7 der 8", with 1 of 2 "eines der 2".
        if (vorhanden == gewaehlt && gewaehlt == 2) {
            add(m, lit("F\xfcr beide"));
        } else if (vorhanden == gewaehlt) {
            add(m, lit("F\xfcr alle "));
            addNumber(m, gewaehlt);
        } else {
            add(m, lit("F\xfcr "));
            if (vorhanden == 1)
                add(m, lit("eines"));
            else
                addNumber(m, vorhanden);
            add(m, lit(" der "));
            addNumber(m, gewaehlt);
        }
        add(m, alle ? lit(" Teile des Datenbereichs") : lit(" gew\xe4hlten Teile"));
    }
    add(m, lit(" gibt es im Ordner "));
    add(m, ordner);
    add(m, lit(" schon eine Datei. Was m\xf6"
               "chten Sie tun?"));
    add(m, lit("\n\n\x84"
               "Ersetzen\x93 konvertiert "));
    // Two pieces are again "beide Teile"; other numbers go through addTeileZahl, which gives "das
    // Teil" for 1 and "alle 8 Teile" for 8.
    if (gewaehlt == 2)
        add(m, lit("beide Teile"));
    else
        addTeileZahl(m, gewaehlt, true);
    add(m, lit(" und ersetzt "));
    addDateienZahl(m, vorhanden, lit(""));
    add(m, lit("."));
    // If all the chosen pieces have their file, "Nur neue" would convert nothing, so the answer is
    // not explained.
    if (neue > 0) {
        add(m, lit("\n\x84Nur neue\x93 konvertiert nur "));
        if (neue == 1)
            add(m, lit("das eine Teil"));
        else
            addTeileZahl(m, neue, false);
        add(m, lit(" ohne Datei; "));
        // The ending of the adjective goes with the number, so it is chosen here and handed over
        // together with its blank; the verb in the next line follows the same count.
        addDateienZahl(m, vorhanden, vorhanden == 1 ? lit(" vorhandene") : lit(" vorhandenen"));
        add(m, vorhanden == 1 ? lit(" bleibt unver\xe4ndert.") : lit(" bleiben unver\xe4ndert."));
    }
    add(m, lit("\n\x84"
               "Abbrechen\x93 konvertiert nichts und \xe4ndert nichts."));
}
