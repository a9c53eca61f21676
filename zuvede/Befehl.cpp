#include "Befehl.h"

namespace {

// Taken as unsigned, bytes from 0x80 up are ordinary characters; as negative chars they would all
// fall below 0x20.
bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

unsigned char upper(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// True when t[1..n], compared without regard to case, is the three letters
// of word.
bool isWord(const Text &t, const int32_t &n, const char (&word)[4]) {
    if (n != 3)
        return false;
    for (int32_t i = 0; i < 3; ++i)
        if (upper(static_cast<unsigned char>(t.at[i])) != static_cast<unsigned char>(word[i]))
            return false;
    return true;
}

// The digits Windows takes after COM and LPT: 0 to 9 and the superscripts
// one, two and three of the ANSI code page.
bool isPortDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || c == 0xB9 || c == 0xB2 || c == 0xB3;
}

bool isConsoleName(const Text &t, const int32_t &n) {
    static const char conin[] = "CONIN$";
    static const char conout[] = "CONOUT$";
    // The length picks the one candidate, so the loop below never reads past the end of its name.
    const char *name = n == 6 ? conin : n == 7 ? conout : nullptr;
    if (name == nullptr)
        return false;
    for (int32_t i = 0; i < n; ++i)
        if (upper(static_cast<unsigned char>(t.at[i])) != static_cast<unsigned char>(name[i]))
            return false;
    return true;
}

// True when Windows reads t[1..n] as a device rather than a file: CON, PRN,
// AUX, NUL, COM and LPT with a digit, CONIN$ or CONOUT$, in any case, also
// with blanks after it or with an extension. Only the part before the first
// dot counts, without the blanks at its end.
bool isDeviceName(const Text &t, const int32_t &n) {
    // "Con.txt" stops at the dot with k = 3; "nul " runs to 4 and drops back to 3 with its blank.
    int32_t k = 0;
    while (k < n && t.at[k] != '.')
        ++k;
    while (k > 0 && t.at[k - 1] == ' ')
        --k;
    if (isWord(t, k, "CON") || isWord(t, k, "PRN") || isWord(t, k, "AUX") || isWord(t, k, "NUL"))
        return true;
    // The first three characters are compared as a word of their own, the fourth as the digit:
    // "COM1" matches, "COM" and "COM10" do not.
    if (k == 4 && (isWord(t, 3, "COM") || isWord(t, 3, "LPT")) &&
        isPortDigit(static_cast<unsigned char>(t.at[3])))
        return true;
    return isConsoleName(t, k);
}

} // namespace

// The result counts from 1, which leaves 0 free for "none": "a&b" gives 2, and n = 0 gives 0. A
// NUL counts as a control character, so no accepted text can cut the command line short.
int32_t commandTextUnsafeAt(const Text &t, const int32_t &n) {
    for (int32_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(t.at[i]);
        if (isControl(c))
            return i + 1;
        switch (c) {
        case '&':
        case '|':
        case '<':
        case '>':
        case '^':
        case '"':
        case '%':
            return i + 1;
        default:
            break;
        }
    }
    return 0;
}

bool commandTextSafe(const Text &t, const int32_t &n) {
    return commandTextUnsafeAt(t, n) == 0;
}

bool fileNamePartSafe(const Text &t, const int32_t &n) {
    int32_t at = 0;
    return fileNamePartFault(t, n, at) == NAMENSFEHLER_KEINER;
}

NamensFehler fileNamePartFault(const Text &t, const int32_t &n, int32_t &at) {
    at = 0;
    for (int32_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(t.at[i]);
        at = i + 1;
        if (isControl(c))
            return NAMENSFEHLER_STEUERZEICHEN;
        switch (c) {
        case '\\':
        case '/':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
            return NAMENSFEHLER_ZEICHEN;
        default:
            break;
        }
    }
    at = 0;
    const int16_t n16 = static_cast<int16_t>(n > 32767 ? 32767 : n);
    const int16_t h = nlaenge(t, n16);
    if (textEquals(t, h, lit("."), 1) || textEquals(t, h, lit(".."), 2))
        return NAMENSFEHLER_PUNKTE;
    return isDeviceName(t, h) ? NAMENSFEHLER_GERAET : NAMENSFEHLER_KEINER;
}

void buildListCommand(CommandField &command, const AreaField &area, const int32_t &k) {
    concatRange(command.ref(), 1, COMMAND_LENGTH,
                {lit("command.com /c ctllist.exe "), area.text(1, k), litz(" > tmp.$$$")});
}

// With no interpreter to act on it, a ">" would reach the tool as an ordinary argument, so this
// line has none.
void buildDirectListCommand(CommandField &command, const AreaField &area, const int32_t &k) {
    concatRange(command.ref(), 1, COMMAND_LENGTH, {lit("ctllist.exe "), area.text(1, k), litz("")});
}

// The underscore takes the place of the area's second character, so the name keeps the length d:
// "K7ABCD" with d = 6 becomes "K_ABCD". The converter lines rely on this when they take
// folder[1..d].
void buildFolder(FolderField &folder, FolderPathField &folderPath, const AreaField &area,
                 const int32_t &d) {
    concatRange(folder.ref(), 1, FOLDER_LENGTH, {area.text(1, 1), lit("_"), area.text(3, d)});
    concatRange(folderPath.ref(), 1, FOLDER_PATH_LENGTH, {lit(".\\"), folder.text()});
}

void buildConvertAllCommand(CommandField &command, const AreaField &area, const FolderField &folder,
                            const int32_t &d) {
    concatRange(command.ref(), 1, COMMAND_LENGTH,
                {lit("command.com /c pce2epn.exe "), area.text(1, d), lit(" -a -a .\\"),
                 folder.text(1, d), litz("\\")});
}

int32_t buildConvertPieceCommand(CommandField &command, const AreaField &area,
                                 const FolderField &folder, const int32_t &d) {
    concatRange(command.ref(), 1, COMMAND_LENGTH,
                {lit("command.com /c pce2epn.exe "), area.text(1, d), lit(" ### # .\\"),
                 folder.text(1, d), litz("\\")});
    // The fixed text before the area is 27 characters long. With d = 4 the area ends at 31, the
    // search finds "#" as its second character, and the result is 33.
    const int32_t after = 27 + d; // the last position of the area text
    const int32_t q = textIndex(command.text(after + 1, COMMAND_LENGTH), COMMAND_LENGTH - after,
                                lit("#"), 1, FROM_FRONT);
    return q == 0 ? 0 : after + q;
}

void pieceArguments(TextField<5> &arguments, const TextField<4> &code) {
    // The next character code, with no carry into the first three: "001A" gives "001 B".
    const char next = static_cast<char>(static_cast<unsigned char>(code.pos(4)) + 1);
    const char tail[2] = {' ', next};
    concatRange(arguments.ref(), 1, 5, {code.text(1, 3), Text{tail, 2}});
}

// Exactly five characters are replaced, as many as "### #" has, so the rest of the line keeps its
// place and p stays valid for the next piece. A p of 0 means no placeholder was found and is no
// position to write to.
void putPieceArguments(CommandField &command, const int32_t &p, const TextField<5> &arguments) {
    assignRange(command.ref(), p, p + 4, arguments.text(), 1, 5);
}
