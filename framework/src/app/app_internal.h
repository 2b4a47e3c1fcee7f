// Shared inside the application layer: the framework's own strings with their
// built-in English fall-backs, and small path helpers.
#pragma once
#include <afxwin.h>

// String ids of the framework's file dialogs (beside those of afxres.h).
#define FW_IDS_OPENFILE      0xF002
#define FW_IDS_SAVEFILE      0xF003
#define FW_IDS_SAVEFILECOPY  0xF004

namespace fw {
// The string nID from the resources; the built-in English text of a framework
// string when the resources lack it; empty for other missing strings.
CString LoadFrameworkString(UINT nID);
// GetFullPathName of lpszPath, or lpszPath itself when that fails.
CString FullPath(LPCTSTR lpszPath);
// The part after the last '\\', '/' or ':'.
CString FileNameOf(LPCTSTR lpszPath);
// A message box with the framework string nIDPrompt and, below it, the system's
// text for dwError (none for ERROR_SUCCESS).
void ReportFileError(UINT nIDPrompt, DWORD dwError);
}
