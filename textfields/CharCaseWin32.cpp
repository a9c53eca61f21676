#include "CharCase.h"

#include <windows.h>

// CharUpperA takes a pointer whose high word is zero as a single character;
// a field's address never is one.
void charUpper(char &text) {
    CharUpperA(&text);
}

void charLower(char &text) {
    CharLowerA(&text);
}
