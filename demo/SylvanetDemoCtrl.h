// CSylvanetDemoCtrl: the demo's tree control. One expanded root (the desktop until the user
// picks another folder), folders only or folders and files, rebuilt on every setting change.
#pragma once
#include "Sylvanet.h"

class CSylvanetDemoCtrl : public CSylvanet
{
public:
    CSylvanetDemoCtrl();
    ~CSylvanetDemoCtrl() override;

    // Creates the control, makes the desktop its root and populates the tree.
    BOOL Create(const RECT& rect, CWnd* pParentWnd, NSTCSTYLE nsctsFlags, NSTCSTYLE2 nsctsFlags2) override;
    // F5 and the Refresh command: rebuild.
    void Refresh() override;

    // Rebuilds the root from m_pRootItem and m_bShowFiles with a fresh filter, keeping the
    // selected items and, for each, whether it was expanded. Needs a created control.
    HRESULT PopulateTree();

    // Settings the view's commands read and write directly.
    bool m_bShowFiles;
    CComPtr<IShellItem> m_pRootItem;

private:
    // PopulateTree's work, while the control does not paint.
    HRESULT RebuildTree();
};
