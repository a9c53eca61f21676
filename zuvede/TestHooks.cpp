#include "TestHooks.h"

TestHooks testHooks = {nullptr, nullptr, false, FRAGE_ABBRECHEN, 0, 0, -1};
