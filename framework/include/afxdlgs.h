// The framework's common dialogs: CCommonDialog and CFileDialog over the
// system's Open and Save As dialogs (GetOpenFileNameA / GetSaveFileNameA).
#pragma once
#include "fw/base/winver.h"
#include <commdlg.h>
#include <string>
#include "afxwin.h"

class CCommonDialog : public CDialog {
public:
    explicit CCommonDialog(CWnd* pParentWnd) : CDialog((UINT)0, pParentWnd) {}
};

class CFileDialog : public CCommonDialog {
public:
    // lpszFilter: pairs "Name|*.ext;*.ext2|" ended by "||", as MFC takes them.
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr,
                         LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         LPCTSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr,
                         DWORD dwSize = 0, BOOL bVistaStyle = TRUE);
    ~CFileDialog() override = default;

    // IDOK when a file was chosen, IDCANCEL otherwise (also on failure).
    INT_PTR DoModal() override;

    CString GetPathName() const;     // full path of the chosen file
    CString GetFileName() const;     // its name with extension
    CString GetFileExt() const;      // its extension without the dot
    CString GetFileTitle() const;    // its name without extension

    OPENFILENAME m_ofn;              // set up by the constructor, adjustable before DoModal

protected:
    BOOL m_bOpenFileDialog;
    std::string m_strFilter;         // '|' turned into the NULs OPENFILENAME wants
    CString m_strDefExt;
    char m_szFileName[MAX_PATH];
    char m_szFileTitle[MAX_PATH];
};
