// CSylvanetDemoView's commands that ask the user first (mask, path, root folder) and the
// navigation commands (up one level, refresh). None of them shows a message.
#include "SylvanetDemoView.h"
#include <afxdisp.h>
#include <atlconv.h>
#include <shlobj.h>
#include "FilenameMaskDlg.h"
#include "SelectedPathDlg.h"

void CSylvanetDemoView::OnFilenameMask()
{
    CFilenameMaskDlg dlg(nullptr);
    dlg.m_sMask = m_ctrlTree.GetFilenameMasks();
    if (dlg.DoModal() != IDOK)
        return;
    m_ctrlTree.SetFilenameMasks(dlg.m_sMask);
    m_ctrlTree.PopulateTree();
}

void CSylvanetDemoView::OnSetSelectedPath()
{
    CSelectedPathDlg dlg(nullptr);
    // An empty path names no item (the shell does not define what parsing it gives): nothing
    // changes.
    if (dlg.DoModal() != IDOK || dlg.m_sPath.IsEmpty())
        return;
    // A path the code page cannot convert names no item: nothing changes.
    try {
        CA2W path(dlg.m_sPath, CP_THREAD_ACP);
        m_ctrlTree.SetSelectedPath(path, dlg.m_bExpand != FALSE);
    } catch (CException* e) {
        e->Delete();
    }
}

void CSylvanetDemoView::OnSetRootFolder()
{
    BROWSEINFOA bi = {};
    CWnd* pMainWnd = AfxGetMainWnd();
    bi.hwndOwner = pMainWnd ? pMainWnd->GetSafeHwnd() : nullptr;
    PIDLIST_ABSOLUTE pidl = SHBrowseForFolderA(&bi);
    // Cancel leaves the tree and its root as they were.
    if (!pidl)
        return;

    // No item of the old tree is carried over to the new root.
    CComPtr<INameSpaceTreeControl2> pTree = m_ctrlTree.GetTreeControl();
    if (pTree)
        pTree->RemoveAllRoots();
    pTree.Release();

    m_ctrlTree.m_pRootItem.Release();
    HRESULT hr = SHCreateItemFromIDList(pidl, IID_PPV_ARGS(&m_ctrlTree.m_pRootItem));
    CoTaskMemFree(pidl);
    if (SUCCEEDED(hr))
        m_ctrlTree.PopulateTree();
}

void CSylvanetDemoView::OnUpOneLevel()
{
    if (m_ctrlTree.GetTreeControl())
        m_ctrlTree.UpOneLevel();
}

void CSylvanetDemoView::OnUpdateUpOneLevel(CCmdUI* pCmdUI)
{
    CComPtr<INameSpaceTreeControl2> pTree = m_ctrlTree.GetTreeControl();
    CComPtr<IShellItem> pItem;
    if (!pTree || FAILED(m_ctrlTree.GetSelectedItem(&pItem)) || !pItem) {
        pCmdUI->Enable(FALSE);
        return;
    }
    CComPtr<IShellItem> pParent;
    HRESULT hr = pTree->GetNextItem(pItem, NSTCGNI_PARENT, &pParent);
    pCmdUI->Enable(SUCCEEDED(hr) && pParent);
}

void CSylvanetDemoView::OnRefresh()
{
    m_ctrlTree.Refresh();
}
