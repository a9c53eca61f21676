#include "Meldungen.h"

#include <cstring>

// The texts are German in the Windows-1252 code page: \xe4 is "ä", \xf6
// "ö", \xfc "ü", \xdf "ß", \xc4 "Ä", \xdc "Ü"; \x84 and \x93 are the German
// quotation marks „ and “.

const char meldungTitel[] = "TORVIN - Gerber Datenkonvertierung";
const char laufzeitfehlerTitel[] = "*** Laufzeitfehler ***";

namespace {

// Appends t[1..n]; what would not fit is left out. A NUL always follows.
void add(Meldung &m, const Text &t, const int32_t &n) {
    const int32_t room = MELDUNG_LENGTH - 1 - m.length;
    const int32_t take = n < room ? n : room;
    if (take > 0) {
        assignRange(m.text.ref(), m.length + 1, m.length + take, t, 1, take);
        m.length += take;
    }
    m.text.pos(m.length + 1) = '\0';
}

void add(Meldung &m, const Text &t) {
    add(m, t, t.len);
}

void addNumber(Meldung &m, const int32_t &value) {
    char digits[12];
    int32_t n = 0;
    uint32_t v = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        digits[sizeof digits - 1 - n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0)
        add(m, lit("-"));
    add(m, Text{digits + sizeof digits - n, n}, n);
}

int16_t significant(const Text &t, const int32_t &n) {
    return nlaenge(t, static_cast<int16_t>(n > 32767 ? 32767 : n));
}

// t[1..n] without its trailing blanks and NULs.
void addTrimmed(Meldung &m, const Text &t, const int32_t &n) {
    add(m, t, significant(t, n));
}

// "(Windows-Fehler 5)", with the system's own text before the number when
// `withText` and there is one.
void addSystemError(Meldung &m, const Text &systemText, const int32_t &code, const bool &withText) {
    add(m, lit(" ("));
    if (withText && significant(systemText, systemText.len) > 0) {
        addTrimmed(m, systemText, systemText.len);
        add(m, lit(", "));
    }
    add(m, lit("Windows-Fehler "));
    addNumber(m, code);
    add(m, lit(")"));
}

// A message that is not the first of the action starts after a blank line.
void startParagraph(Meldung &m) {
    if (m.length > 0)
        add(m, lit("\n\n"));
}

// "GUT auf Laufwerk M:" for area[1..k].
void addArea(Meldung &m, const AreaField &area, const int32_t &k) {
    add(m, area.text(3, k));
    add(m, lit(" auf Laufwerk "));
    add(m, area.text(1, 2));
}

const char *toolName(const Werkzeug &tool) {
    return tool == WERKZEUG_LISTE ? "ctllist.exe" : "pce2epn.exe";
}

void addTool(Meldung &m, const Werkzeug &tool) {
    const char *name = toolName(tool);
    add(m, Text{name, 11});
}

// What the user does once the cause is mended.
void addAgain(Meldung &m, const Werkzeug &tool) {
    if (tool == WERKZEUG_LISTE)
        add(m, lit(" und w\xe4hlen Sie den Datenbereich dann noch einmal."));
    else
        add(m, lit(" und konvertieren Sie dann noch einmal."));
}

// "ctllist.exe in den Ordner C:\Konvert, in dem auch zuvede.exe liegt,"
void addWhereTheProgramIs(Meldung &m, const Werkzeug &tool, const Text &programmOrdner) {
    addTool(m, tool);
    add(m, lit(" in den Ordner "));
    add(m, programmOrdner);
    add(m, lit(", in dem auch zuvede.exe liegt,"));
}

enum StartUrsache { START_FEHLT, START_VERBOTEN, START_FALSCHES_PROGRAMM, START_ANDERS };

StartUrsache startUrsache(const int32_t &code) {
    switch (code) {
    case 2: // ERROR_FILE_NOT_FOUND
    case 3: // ERROR_PATH_NOT_FOUND
        return START_FEHLT;
    case 5: // ERROR_ACCESS_DENIED
        return START_VERBOTEN;
    case 11:  // ERROR_BAD_FORMAT
    case 193: // ERROR_BAD_EXE_FORMAT: a 16-bit program on 64-bit Windows, among others
    case 216: // ERROR_EXE_MACHINE_TYPE_MISMATCH
        return START_FALSCHES_PROGRAMM;
    default:
        return START_ANDERS;
    }
}

void addWorkingFolderHint(Meldung &m) {
    add(m, lit("Starten Sie zuvede.exe in einem Ordner, in dem Sie Dateien anlegen d\xfc"
               "rfen (bei einer Verkn\xfcpfung ist das der Ordner unter \x84"
               "Ausf\xfchren in\x93),"));
}

// The parent folder of path[1..n] and its last part: "C:\Konvert" and
// "M_GUT" for "C:\Konvert\M_GUT".
void splitPath(const Text &path, Text &parent, Text &last) {
    int32_t at = path.len;
    while (at > 0 && path.at[at - 1] != '\\')
        --at;
    parent = Text{path.at, at > 0 ? at - 1 : 0};
    last = Text{path.at + at, path.len - at};
}

// The pieces' report puts the reasons that call for the same step together:
// a group's heading says what happened and what to do, each piece's line
// what it needs besides its name.
enum { TEIL_GRUPPEN = 6 };
struct TeilGruppe {
    const char *heading;
    TeilGrund grund[2];
};
const TeilGruppe teilGruppen[TEIL_GRUPPEN] = {
    {"Nicht konvertiert, weil der Code nicht verwendbar ist (Code in der Gerber-Software "
     "pr\xfc"
     "fen):",
     {TEIL_CODE_BEFEHLSZEILE, TEIL_CODE_ABGELEHNT}},
    {"pce2epn.exe hat keine neue Datei erzeugt; bisherige Dateien bleiben, wie sie waren "
     "(Teil pr\xfc"
     "fen, neu konvertieren):",
     {TEIL_KEINE_DATEI, TEIL_KEINE_NEUE_DATEI}},
    {"pce2epn.exe wurde mittendrin beendet; die Datei kann unvollst\xe4ndig sein (neu "
     "konvertieren):",
     {TEIL_ABGEBROCHEN, TEIL_OK}},
    {"Der Name taugt nicht als Dateiname oder kommt doppelt vor (Teil in der Gerber-Software "
     "umbenennen):",
     {TEIL_NAME_ABGELEHNT, TEIL_NAME_DOPPELT}},
    {"Die Datei lie\xdf sich nicht umbenennen und bleibt unter ihrer Nummer (Ordner pr\xfc"
     "fen, neu konvertieren):",
     {TEIL_NAME_BELEGT, TEIL_UMBENENNEN_FEHLER}},
    {"Die bisherige Datei liegt jetzt unter einem anderen Namen (bitte von Hand "
     "zur\xfc"
     "ckbenennen):",
     {TEIL_ABGELEGT, TEIL_OK}},
};

// "    VORDERTEIL (0123.epn)": the piece and what its reason needs.
void addPiece(Meldung &m, const TeilGrund &grund, const TeilEintrag &t) {
    add(m, lit("\n    "));
    if (t.h > 0)
        add(m, t.name.text(), t.h);
    else
        add(m, lit("(ohne Namen)"));
    add(m, lit(" ("));
    switch (grund) {
    case TEIL_CODE_BEFEHLSZEILE:
    case TEIL_CODE_ABGELEHNT:
        add(m, lit("Code \x84"));
        add(m, t.code.text());
        add(m, lit("\x93"));
        break;
    case TEIL_ABGELEGT:
        add(m, lit("jetzt "));
        addTrimmed(m, t.ablage.text(), 12);
        break;
    default:
        add(m, t.code.text());
        add(m, lit(".epn"));
        if (grund == TEIL_NAME_DOPPELT)
            add(m, lit(", Name doppelt"));
        if (grund == TEIL_NAME_BELEGT)
            add(m, lit(", Name schon vergeben"));
        if (grund == TEIL_UMBENENNEN_FEHLER) {
            add(m, lit(", Windows-Fehler "));
            addNumber(m, t.systemCode);
        }
        break;
    }
    add(m, lit(")"));
}

int32_t teileZahlGesamt(const Meldung &m) {
    int32_t n = 0;
    for (int32_t g = 1; g < TEIL_GRUENDE; ++g)
        n += m.teileZahl[g];
    return n;
}

// "1 Teil", "3 Teile"
void addParts(Meldung &m, const int32_t &n) {
    addNumber(m, n);
    add(m, n == 1 ? lit(" Teil") : lit(" Teile"));
}

} // namespace

void meldungLeeren(Meldung &m) {
    m.length = 0;
    m.zeilen = 0;
    for (int32_t g = 0; g < TEIL_GRUENDE; ++g)
        m.teileZahl[g] = 0;
    m.text.pos(1) = '\0';
}

bool meldungLeer(const Meldung &m) {
    return m.length == 0;
}

void meldeStartFehler(Meldung &m, const Werkzeug &tool, const Text &programmOrdner,
                      const Text &systemText, const int32_t &code) {
    startParagraph(m);
    add(m, lit("Das Programm "));
    addTool(m, tool);
    switch (startUrsache(code)) {
    case START_FEHLT:
        add(m, lit(" wurde nicht gefunden.\nKopieren Sie "));
        addTool(m, tool);
        add(m, lit(" aus Ihrer Gerber-Installation in den Ordner "));
        add(m, programmOrdner);
        add(m, lit(", in dem auch zuvede.exe liegt,"));
        break;
    case START_VERBOTEN:
        add(m, lit(" darf nicht gestartet werden: Windows verweigert den Zugriff.\n"
                   "Bitten Sie Ihren Systembetreuer, Ihnen das Starten von "));
        addTool(m, tool);
        add(m, lit(" zu erlauben,"));
        break;
    case START_FALSCHES_PROGRAMM:
        add(m, lit(" l\xe4sst sich unter dieser Windows-Version nicht ausf\xfchren, zum "
                   "Beispiel weil es ein 16-Bit-Programm ist und dieses Windows 64 Bit hat.\n"
                   "Besorgen Sie eine Fassung von "));
        addTool(m, tool);
        add(m, lit(" f\xfcr diese Windows-Version (etwa bei Ihrem Gerber-H\xe4ndler), kopieren "
                   "Sie sie in den Ordner "));
        add(m, programmOrdner);
        add(m, lit(", in dem auch zuvede.exe liegt,"));
        break;
    case START_ANDERS:
        add(m, lit(" konnte nicht gestartet werden.\nPr\xfc"
                   "fen Sie, ob "));
        addWhereTheProgramIs(m, tool, programmOrdner);
        add(m, lit(" und sich von Hand starten l\xe4sst,"));
        break;
    }
    addAgain(m, tool);
    addSystemError(m, systemText, code, startUrsache(code) == START_ANDERS);
}

void meldeHilfsdateiFehler(Meldung &m, const AreaField &area, const int32_t &k,
                           const Text &arbeitsOrdner, const Text &systemText, const int32_t &code) {
    startParagraph(m);
    add(m, lit("Die Teileliste f\xfcr den Datenbereich "));
    addArea(m, area, k);
    add(m, lit(" kann nicht gelesen werden: Im Arbeitsordner "));
    add(m, arbeitsOrdner);
    add(m, lit(" l\xe4sst sich die Hilfsdatei tmp.$$$ nicht anlegen.\n"));
    addWorkingFolderHint(m);
    addAgain(m, WERKZEUG_LISTE);
    addSystemError(m, systemText, code, false);
}

void meldeAlteHilfsdatei(Meldung &m, const Text &arbeitsOrdner, const Text &systemText,
                         const int32_t &code) {
    startParagraph(m);
    add(m, lit("Im Arbeitsordner "));
    add(m, arbeitsOrdner);
    add(m, lit(" liegt noch eine alte Hilfsdatei tmp.$$$, die sich nicht l\xf6schen l\xe4sst. "
               "Die Teileliste bleibt deshalb leer.\n"
               "Beenden Sie ein zweites laufendes zuvede.exe, l\xf6schen Sie tmp.$$$ in diesem "
               "Ordner (oder den Ordner tmp.$$$, wenn es einer ist)"));
    addAgain(m, WERKZEUG_LISTE);
    addSystemError(m, systemText, code, false);
}

void meldeKeineAusgabe(Meldung &m, const AreaField &area, const int32_t &k,
                       const Text &arbeitsOrdner, const Text &interpreterZeile) {
    startParagraph(m);
    add(m, lit("Die Teileliste f\xfcr den Datenbereich "));
    addArea(m, area, k);
    add(m, lit(" fehlt: "));
    if (interpreterZeile.len > 0) {
        add(m, lit("Der Befehl \x84"));
        add(m, interpreterZeile);
        add(m, lit("\x93 wurde ausgef\xfchrt, hat im Arbeitsordner "));
        add(m, arbeitsOrdner);
        add(m, lit(" aber keine Datei tmp.$$$ hinterlassen.\n"
                   "Meist darf in diesem Ordner keine Datei angelegt werden. "));
        addWorkingFolderHint(m);
        addAgain(m, WERKZEUG_LISTE);
        return;
    }
    add(m, lit("Nach dem Lauf von ctllist.exe gibt es im Arbeitsordner "));
    add(m, arbeitsOrdner);
    add(m, lit(" keine Datei tmp.$$$ mehr.\n"
               "W\xe4hlen Sie den Datenbereich noch einmal. Kommt diese Meldung wieder, "
               "pr\xfc"
               "fen Sie, ob ein anderes Programm in diesem Ordner Dateien l\xf6scht."));
}

void meldeKeineTeileliste(Meldung &m, const AreaField &area, const int32_t &k) {
    startParagraph(m);
    add(m, lit("Das Programm ctllist.exe hat f\xfcr den Datenbereich "));
    addArea(m, area, k);
    m.zeilen = 0;
}

void meldeAusgabeZeile(Meldung &m, const Text &line, const int32_t &n) {
    if (m.zeilen == MELDUNG_ZEILEN_MAX)
        return;
    if (m.zeilen == 0)
        add(m, lit(" keine Teileliste ausgegeben, sondern:\n"));
    m.zeilen += 1;
    add(m, lit("    "));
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
    const unsigned char c = static_cast<unsigned char>(area.pos(at));
    if (c < 0x20 || c == 0x7F) {
        add(m, lit(" enth\xe4lt im Namen ein Steuerzeichen (Zeichen Nr. "));
        addNumber(m, c);
        add(m, lit(")"));
    } else {
        add(m, lit(" enth\xe4lt im Namen das Zeichen \x84"));
        add(m, Text{&area.pos(at), 1});
        add(m, lit("\x93"));
    }
    add(m, lit(", mit dem sich die Gerber-Programme nicht sicher aufrufen lassen. Der "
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
    splitPath(ordner, parent, last);
    if (istDatei) {
        add(m, lit(": Dort liegt schon eine Datei dieses Namens. Es wurde nichts "
                   "konvertiert.\nBenennen Sie die Datei "));
        add(m, last);
        add(m, lit(" im Ordner "));
        add(m, parent);
        add(m, lit(" um oder verschieben Sie sie"));
        addAgain(m, WERKZEUG_KONVERTER);
        return;
    }
    add(m, lit(". Es wurde nichts konvertiert.\nPr\xfc"
               "fen Sie, ob Sie im Ordner "));
    add(m, parent);
    add(m, lit(" Ordner anlegen d\xfcrfen,"));
    addAgain(m, WERKZEUG_KONVERTER);
    addSystemError(m, systemText, code, false);
}

void meldeSchutzFehler(Meldung &m, const Text &ordner) {
    startParagraph(m);
    add(m, lit("Im Ordner "));
    add(m, ordner);
    add(m, lit(" liegt die Datei eines Teils unter einem Namen, den pce2epn.exe beim "
               "Konvertieren \xfc"
               "berschreiben w\xfcrde, und sie l\xe4sst sich nicht beiseitelegen. Es wurde "
               "nichts konvertiert.\nPr\xfc"
               "fen Sie, ob Sie in diesem Ordner Dateien umbenennen d\xfcrfen und ob eine "
               "seiner Dateien in einem anderen Programm ge\xf6"
               "ffnet ist,"));
    addAgain(m, WERKZEUG_KONVERTER);
}

void meldeSpeicherFehler(Meldung &m) {
    startParagraph(m);
    add(m, lit("F\xfcr die Konvertierung reicht der Arbeitsspeicher nicht. Es wurde nichts "
               "konvertiert.\nSchlie\xdf"
               "en Sie andere Programme"));
    addAgain(m, WERKZEUG_KONVERTER);
}

void meldeTeil(Meldung &m, const Text &name, const int32_t &h, const TextField<4> &code,
               const TeilGrund &grund, const int32_t &systemCode, const Text &ablage) {
    if (grund <= TEIL_OK || grund >= TEIL_GRUENDE)
        return;
    const int32_t n = m.teileZahl[grund];
    m.teileZahl[grund] = n + 1;
    if (n >= MELDUNG_TEILE_MAX)
        return;
    TeilEintrag &t = m.teile[grund][n];
    assignRange(t.name.ref(), 1, 20, name, 1, h < 20 ? h : 20);
    t.h = static_cast<int16_t>(h < 20 ? h : 20);
    t.code = code;
    t.systemCode = systemCode;
    int32_t a = 0;
    while (a < ablage.len && a < 12 && ablage.at[a] != '\0')
        ++a;
    assignRange(t.ablage.ref(), 1, 12, ablage, 1, a);
}

bool teileGemeldet(const Meldung &m) {
    return teileZahlGesamt(m) > 0;
}

void meldeTeileEnde(Meldung &m, const Text &ordner, const int32_t &konvertiert,
                    const int32_t &gesamt) {
    const int32_t reported = teileZahlGesamt(m);
    if (reported == 0)
        return;
    startParagraph(m);
    add(m, lit("Ordner "));
    add(m, ordner);
    add(m, lit(": "));
    addNumber(m, konvertiert);
    add(m, lit(" von "));
    addNumber(m, gesamt);
    add(m, gesamt == 1 ? lit(" Teil konvertiert.\n") : lit(" Teilen konvertiert.\n"));
    // The lines for the pieces go round the groups one at a time, so that a
    // small group is named whole and a large one gets what is left.
    int32_t slots[TEIL_GRUPPEN] = {};
    int32_t budget = MELDUNG_TEILE_MAX;
    for (bool more = true; more && budget > 0;) {
        more = false;
        for (int32_t k = 0; k < TEIL_GRUPPEN && budget > 0; ++k) {
            int32_t held = 0;
            for (const TeilGrund g : teilGruppen[k].grund)
                if (g != TEIL_OK)
                    held += m.teileZahl[g] < MELDUNG_TEILE_MAX ? m.teileZahl[g] : MELDUNG_TEILE_MAX;
            if (slots[k] < held) {
                ++slots[k];
                --budget;
                more = true;
            }
        }
    }
    int32_t named = 0;
    for (int32_t k = 0; k < TEIL_GRUPPEN; ++k) {
        if (slots[k] == 0)
            continue;
        const TeilGruppe &gruppe = teilGruppen[k];
        add(m, lit("\n"));
        add(m, Text{gruppe.heading, static_cast<int32_t>(std::strlen(gruppe.heading))});
        for (const TeilGrund g : gruppe.grund) {
            if (g == TEIL_OK)
                continue;
            for (int32_t i = 0; i < m.teileZahl[g] && i < MELDUNG_TEILE_MAX && slots[k] > 0; ++i) {
                addPiece(m, g, m.teile[g][i]);
                --slots[k];
                ++named;
            }
        }
    }
    if (reported > named) {
        add(m, lit("\n... und "));
        addParts(m, reported - named);
        add(m, lit(" mehr."));
    }
    for (int32_t g = 0; g < TEIL_GRUENDE; ++g)
        m.teileZahl[g] = 0;
}

void meldeLaufzeitfehler(Meldung &m, const bool &loeschen, const Text &arbeitsOrdner) {
    startParagraph(m);
    add(m, lit("Die Hilfsdatei tmp.$$$ im Arbeitsordner "));
    add(m, arbeitsOrdner);
    if (loeschen) {
        add(m, lit(" l\xe4sst sich nicht l\xf6schen. Das Programm wird beendet.\n"
                   "Beenden Sie das Programm, das tmp.$$$ noch ge\xf6"
                   "ffnet hat (etwa ein zweites zuvede.exe), l\xf6schen Sie tmp.$$$ im Ordner "));
        add(m, arbeitsOrdner);
        add(m, lit(" und starten Sie zuvede.exe dann neu."));
        return;
    }
    add(m, lit(" l\xe4sst sich nicht erneut lesen. Das Programm wird beendet.\n"
               "Starten Sie zuvede.exe neu und w\xe4hlen Sie den Datenbereich noch einmal."));
}

void frageErsetzen(Meldung &m, const Text &ordner, const int32_t &vorhanden,
                   const int32_t &gewaehlt, const bool &alle) {
    startParagraph(m);
    add(m, lit("Im Ordner "));
    add(m, ordner);
    add(m, lit(" gibt es "));
    const Text welche = alle ? lit(" Teile des Datenbereichs") : lit(" gew\xe4hlten Teile");
    if (gewaehlt == 1) {
        add(m, alle ? lit("das Teil des Datenbereichs") : lit("das gew\xe4hlte Teil"));
    } else if (vorhanden == gewaehlt) {
        add(m, lit("alle "));
        addNumber(m, gewaehlt);
        add(m, welche);
    } else {
        addNumber(m, vorhanden);
        add(m, lit(" der "));
        addNumber(m, gewaehlt);
        add(m, welche);
    }
    add(m, vorhanden == 1 ? lit(" schon.\nSoll es durch ein neu konvertiertes ersetzt werden?")
                          : lit(" schon.\nSollen sie durch neu konvertierte ersetzt werden?"));
    add(m, lit("\n\nBei \x84Nein\x93 wird nichts konvertiert und nichts ver\xe4ndert."));
}

void frageKonverterBeenden(Meldung &m, const Text &name, const int32_t &h, const bool &alle) {
    startParagraph(m);
    if (alle || h <= 0) {
        add(m, lit("pce2epn.exe konvertiert gerade alle Teile des Datenbereichs.\n"
                   "Soll es jetzt abgebrochen werden? Die Datei des Teils, an dem es gerade "
                   "arbeitet, kann dann unvollst\xe4ndig sein und wird nicht umbenannt; die "
                   "fertigen Teile werden umbenannt. Dann wird das Programm beendet.\n\n"
                   "Bei \x84Nein\x93 endet das Programm, sobald pce2epn.exe fertig ist."));
        return;
    }
    add(m, lit("pce2epn.exe konvertiert gerade das Teil "));
    add(m, name, h);
    add(m, lit(".\nSoll es jetzt abgebrochen werden? Die Datei dieses Teils kann dann "
               "unvollst\xe4ndig sein und wird nicht umbenannt; die schon konvertierten Teile "
               "werden umbenannt. Dann wird das Programm beendet.\n\n"
               "Bei \x84Nein\x93 endet das Programm, sobald dieses Teil fertig ist."));
}

void zeileTeileliste(Meldung &m, const AreaField &area, const int32_t &k) {
    add(m, lit("Teileliste "));
    add(m, area.text(1, k));
}

void zeileLaufwerk(Meldung &m, const Text &drive) {
    add(m, lit("Laufwerk "));
    add(m, drive);
    add(m, lit(" wird gelesen"));
}

void zeileKonvertieren(Meldung &m, const int32_t &done, const int32_t &total) {
    add(m, lit("Konvertieren: "));
    addNumber(m, done);
    add(m, lit(" von "));
    addNumber(m, total);
}

void zeileAlleKonvertieren(Meldung &m, const AreaField &area, const int32_t &d) {
    add(m, lit("Alle Konvertieren "));
    add(m, area.text(1, d));
}

void zeileUmbenennen(Meldung &m, const int32_t &done, const int32_t &total) {
    add(m, lit("Umbenennen: "));
    addNumber(m, done);
    add(m, lit(" von "));
    addNumber(m, total);
}

void zeileEndetDanach(Meldung &m, const Text &was, const bool &alle) {
    add(m, was);
    add(m, alle ? lit(" (wird danach beendet)") : lit(" (wird nach diesem Teil beendet)"));
}

void zeileErgebnis(Meldung &m, const int32_t &konvertiert, const int32_t &gesamt) {
    if (konvertiert == 0) {
        add(m, lit("Kein Teil konvertiert"));
        return;
    }
    if (konvertiert < gesamt) {
        addNumber(m, konvertiert);
        add(m, lit(" von "));
        addNumber(m, gesamt);
        add(m, lit(" Teilen konvertiert"));
        return;
    }
    addParts(m, konvertiert);
    add(m, lit(" konvertiert"));
}
