// In-place case mapping of a NUL-terminated text: the system's CharUpperA and
// CharLowerA on Windows, code page 1252's rules in the native build.
#pragma once

void charUpper(char &text);
void charLower(char &text);
