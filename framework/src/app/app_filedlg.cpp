// CFileDialog over GetOpenFileNameA/GetSaveFileNameA (their library loaded on first use),
// and the application's File Open / Save As prompt with the templates' filters.
#include <afxwin.h>
#include <afxdlgs.h>
#include <shlwapi.h>
#include <cstring>
#include "app_internal.h"

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD dwSize, BOOL bVistaStyle)
    : CCommonDialog(pParentWnd), m_ofn(), m_bOpenFileDialog(bOpenFileDialog),
      m_strDefExt(lpszDefExt ? lpszDefExt : ""), m_szFileName(), m_szFileTitle()
{
    (void)dwSize;
    (void)bVistaStyle;
    if (lpszFileName)
        lstrcpynA(m_szFileName, lpszFileName, MAX_PATH);
    if (lpszFilter) {
        m_strFilter = lpszFilter;
        for (char& c : m_strFilter) {
            if (c == '|')
                c = '\0';
        }
        m_strFilter.push_back('\0');
        m_strFilter.push_back('\0');
    }
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = MAX_PATH;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = MAX_PATH;
    m_ofn.lpstrFilter = m_strFilter.empty() ? nullptr : m_strFilter.c_str();
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : (LPCTSTR)m_strDefExt;
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
}

namespace {

bool IsDialogBox(HWND hWnd)
{
    char cls[16] = "";
    ::GetClassNameA(hWnd, cls, sizeof(cls));
    return std::strcmp(cls, "#32770") == 0;
}

// Wine's file dialog shows its own message boxes ("file not found", "replace
// it?") without a caption, where Windows gives them the dialog's title: a box
// that comes up captionless over a dialog takes that dialog's caption.
LRESULT CALLBACK CaptionMessageBoxes(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_ACTIVATE) {
        HWND hBox = reinterpret_cast<HWND>(wParam);
        HWND hOwner = ::GetWindow(hBox, GW_OWNER);
        char title[256] = "";
        if (hOwner != nullptr && ::GetWindowTextLengthA(hBox) == 0 && IsDialogBox(hBox) && IsDialogBox(hOwner) &&
            ::GetWindowTextA(hOwner, title, sizeof(title)) > 0)
            ::SetWindowTextA(hBox, title);
    }
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

class MessageBoxCaptions {
public:
    MessageBoxCaptions()
        : m_hHook(::SetWindowsHookExA(WH_CBT, CaptionMessageBoxes, nullptr, ::GetCurrentThreadId()))
    {
    }
    ~MessageBoxCaptions()
    {
        if (m_hHook != nullptr)
            ::UnhookWindowsHookEx(m_hHook);
    }
    MessageBoxCaptions(const MessageBoxCaptions&) = delete;
    MessageBoxCaptions& operator=(const MessageBoxCaptions&) = delete;

private:
    HHOOK m_hHook;
};

// The common dialogs' library is loaded when a file dialog first opens: linked to the
// program, it (and the print spooler it brings) would be loaded at every start. Without it
// the dialog counts as cancelled.
BOOL ShowFileDialog(BOOL bOpen, OPENFILENAMEA* pOfn)
{
    typedef BOOL(WINAPI * FileDialogProc)(LPOPENFILENAMEA);
    static const HMODULE hDialogs = ::LoadLibraryExW(L"comdlg32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    const FARPROC proc = hDialogs ? ::GetProcAddress(hDialogs, bOpen ? "GetOpenFileNameA" : "GetSaveFileNameA") : nullptr;
    return proc ? reinterpret_cast<FileDialogProc>(reinterpret_cast<void*>(proc))(pOfn) : FALSE;
}

}  // namespace

INT_PTR CFileDialog::DoModal()
{
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    if (!m_ofn.hwndOwner)
        m_ofn.hwndOwner = parent ? parent->GetSafeHwnd() : nullptr;
    if (m_ofn.hwndOwner && !::IsWindow(m_ofn.hwndOwner))
        m_ofn.hwndOwner = nullptr;
    MessageBoxCaptions captions;
    BOOL ok = ShowFileDialog(m_bOpenFileDialog, &m_ofn);
    return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const
{
    return CString(m_ofn.lpstrFile ? m_ofn.lpstrFile : "");
}

CString CFileDialog::GetFileName() const
{
    return fw::FileNameOf(GetPathName());
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

namespace {

// "Name|*.a;*.b|" for a template whose filter extensions are ".a;.b".
CString TemplateFilter(CDocTemplate* pTemplate, CString* pDefaultExt)
{
    CString name, exts;
    if (!pTemplate->GetDocString(name, CDocTemplate::filterName) || name.IsEmpty() ||
        !pTemplate->GetDocString(exts, CDocTemplate::filterExt) || exts.IsEmpty())
        return CString();
    CString patterns;
    int start = 0;
    for (;;) {
        int semi = exts.Find(';', start);
        CString ext = semi < 0 ? exts.Mid(start) : exts.Mid(start, semi - start);
        ext.Trim();
        if (!ext.IsEmpty()) {
            if (pDefaultExt && pDefaultExt->IsEmpty())
                *pDefaultExt = ext[0] == '.' ? ext.Mid(1) : ext;
            if (!patterns.IsEmpty())
                patterns += ';';
            patterns += '*';
            patterns += ext;
        }
        if (semi < 0)
            break;
        start = semi + 1;
    }
    return name + "|" + patterns + "|";
}

}  // namespace

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate)
{
    CString filter, defaultExt;
    if (pTemplate) {
        filter = TemplateFilter(pTemplate, &defaultExt);
    } else {
        for (CDocTemplate* pEach : m_templateList)
            filter += TemplateFilter(pEach, defaultExt.IsEmpty() ? &defaultExt : nullptr);
    }
    filter += fw::LoadFrameworkString(AFX_IDS_ALLFILTER) + "|*.*||";

    // Replacing a file is always asked about first; an Open dialog ignores the flag.
    CFileDialog dlg(bOpenFileDialog, bOpenFileDialog ? nullptr : (LPCTSTR)defaultExt, fileName,
                    lFlags | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
    CString title = fw::LoadFrameworkString(nIDSTitle);
    dlg.m_ofn.lpstrTitle = title;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    fileName = dlg.GetPathName();
    return TRUE;
}
