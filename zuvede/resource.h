// Resource and control identifiers, shared by zuvede.rc and the code.
#pragma once

#define IDD_KONVERT 101

// The buttons use the dialog's OK id and id 3; the Cancel id (2) has no
// control and comes from the Escape key and the caption's close box.
#define IDC_KONVERTIEREN 1
#define IDC_ABBRUCH 2
#define IDC_ALLE_KONVERTIEREN 3
#define IDC_LAUFWERK 1000
#define IDC_DATENBEREICH 1001
#define IDC_TEILE 1002
#define IDC_STATIC_TEXT -1

// The pieces' report, in a window of its own.
#define IDD_BERICHT 102
#define IDC_BERICHT_KOPF 1100
#define IDC_BERICHT_LISTE 1101
#define IDC_BERICHT_SCHRITTE 1102
#define IDC_BERICHT_KOPIEREN 1103
#define IDC_BERICHT_AUSWAEHLEN 1104
#define IDC_BERICHT_SYMBOL 1105

// The question before converting again, with three answers; "Abbrechen" is
// the Cancel id.
#define IDD_FRAGE 103
#define IDC_FRAGE_TEXT 1110
#define IDC_FRAGE_ERSETZEN 1111
#define IDC_FRAGE_NUR_NEUE 1112
#define IDC_FRAGE_SYMBOL 1113
