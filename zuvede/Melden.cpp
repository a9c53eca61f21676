// Showing what went wrong: one message box, owned by the dialog.
#include "Konvert.h"

Meldung *meldungProtokoll = nullptr;
int32_t meldungenGezeigt = 0;

void systemText(SystemText &text, const int32_t &code) {
    const DWORD n =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(code), 0, text.ch, SYSTEM_TEXT_LENGTH, nullptr);
    // The system's text ends in a line break, which the message sets itself.
    int32_t length = static_cast<int32_t>(n);
    while (length > 0 && (text.ch[length - 1] == '\r' || text.ch[length - 1] == '\n' ||
                          text.ch[length - 1] == ' '))
        --length;
    assignRange(text.ref(), length + 1, SYSTEM_TEXT_LENGTH, lit(""), 1, 0);
}

void meldungZeigen(HWND dialog, const Meldung &m) {
    if (meldungLeer(m))
        return;
    meldungenGezeigt += 1;
    if (meldungProtokoll != nullptr) {
        *meldungProtokoll = m;
        return;
    }
    MessageBoxA(dialog, m.text.ch, meldungTitel, MB_OK | MB_ICONEXCLAMATION);
}
