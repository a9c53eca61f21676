// Code page 1252's case pairs, for the build that runs without Windows.
#include "CharCase.h"

namespace {

unsigned char upperOf(unsigned char c) {
    if (c >= 'a' && c <= 'z')
        return c - 32;
    // Lower-case letters here sit 32 above their capitals: 0xE4 becomes 0xC4. 0xF7 is the division
    // sign, and subtracting 32 would turn it into the multiplication sign.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 32;
    switch (c) {
    case 0x9A:
        return 0x8A; // s caron
    case 0x9C:
        return 0x8C; // oe
    case 0x9E:
        return 0x8E; // z caron
    // Kept out of the range above because 0xFF - 32 is 0xDF, the sharp s, which both mappings
    // leave unchanged.
    case 0xFF:
        return 0x9F; // y diaeresis
    default:
        return c;
    }
}

unsigned char lowerOf(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    switch (c) {
    case 0x8A:
        return 0x9A;
    case 0x8C:
        return 0x9C;
    case 0x8E:
        return 0x9E;
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

} // namespace

// No mapping yields NUL, so the text keeps its length.
void charUpper(char &text) {
    for (char *p = &text; *p != '\0'; ++p)
        *p = static_cast<char>(upperOf(static_cast<unsigned char>(*p)));
}

void charLower(char &text) {
    for (char *p = &text; *p != '\0'; ++p)
        *p = static_cast<char>(lowerOf(static_cast<unsigned char>(*p)));
}
