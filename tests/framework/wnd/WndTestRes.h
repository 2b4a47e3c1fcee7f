// Resource ids of the window layer's tests (menu and dialog templates).
#pragma once
// A resource script and the code that loads from it have to agree on these numbers, so changing
// one means rebuilding both.
#define IDR_TESTMENU      200
#define IDD_TESTDLG       300
#define IDD_MISSING       399
#define IDD_RADIODLG      301
#define IDD_CHILDDLG      302
#define IDC_NAME          1001
#define IDC_NUMBER        1002
#define IDC_FLAG          1003
#define IDC_RADIO1        1011
#define IDC_RADIO2        1012
#define IDC_RADIO3        1013
#define IDC_AFTER         1014

// The command ids run from 40001 to 40011 without a gap or duplicate; each fits the 16 bits that
// WM_COMMAND has for it.
#define ID_CMD_PLAIN      40001
#define ID_CMD_CHECKONLY  40002
#define ID_CMD_DISABLED   40003
#define ID_CMD_RANGE1     40004
#define ID_CMD_RANGE2     40005
#define ID_CMD_RANGE3     40006
#define ID_CMD_RENAMED    40007
#define ID_CMD_NOHANDLER  40008
#define ID_CMD_BASE       40009
#define ID_CMD_EX         40010
#define ID_CMD_SUBFIRST   40011
