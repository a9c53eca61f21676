// Enables (enable nonzero) or disables (enable 0) item itemId of a dialog.
#pragma once

#include <cstdint>

void DlgAktiv(const int32_t &dialog, const int32_t &itemId, const int32_t &enable);
