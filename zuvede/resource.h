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
