// A program that uses CSylvanet as a library user would: a window of its own, OLE initialised
// directly (no AfxOleInit), and a tree derived from CSylvanet that adds its root in Create and
// counts the filter's questions. Exit code 0 once the filter was asked and everything of the
// control is gone after the window closed.
#include <Sylvanet.h>
#include <commctrl.h>
#include <shlobj.h>
#include <cstdio>
#include <new>

class CFolderTree : public CSylvanet
{
public:
    BOOL Create(const RECT& rect, CWnd* pParentWnd, NSTCSTYLE nsctsFlags, NSTCSTYLE2 nsctsFlags2) override
    {
        if (!CSylvanet::Create(rect, pParentWnd, nsctsFlags, nsctsFlags2))
            return FALSE;
        CComPtr<IShellItem> pRoot;
        if (FAILED(SHCreateItemFromParsingName(L"C:\\windows", nullptr, IID_PPV_ARGS(&pRoot))))
            return FALSE;
        CNameSpaceTreeControlFilter* pFilter = new (std::nothrow) CNameSpaceTreeControlFilter(this);
        if (!pFilter)
            return FALSE;
        const HRESULT hr = GetTreeControl()->AppendRoot(pRoot, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, NSTCRS_EXPANDED, pFilter);
        pFilter->Release();
        return SUCCEEDED(hr);
    }

    HRESULT IncludeItem(IShellItem* psi) override
    {
        ++m_nAsked;
        return CSylvanet::IncludeItem(psi);
    }

    int m_nAsked = 0;
};

int main()
{
    if (FAILED(OleInitialize(nullptr)))
        return 2;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&icc);

    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "FolderTreeWindow";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, wc.lpszClassName, "Folder tree", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                                40, 40, 400, 500, nullptr, nullptr, wc.hInstance, nullptr);
    CWnd parent;
    parent.Attach(hwnd);

    CFolderTree tree;
    RECT rc = {0, 0, 384, 460};
    const BOOL bCreated = tree.Create(rc, &parent, NSTCS_HASEXPANDOS | NSTCS_HASLINES, NSTCS2_DEFAULT);
    for (DWORD start = GetTickCount(); bCreated && tree.m_nAsked == 0 && GetTickCount() - start < 20000;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(10);
    }
    std::printf("consumer: created %s, the filter was asked about %d items\n", bCreated ? "yes" : "no", tree.m_nAsked);

    parent.Detach();
    DestroyWindow(hwnd);
    const LONG nLeft = SylvanetObjectCount();
    std::printf("consumer: %ld objects of the control left\n", nLeft);
    OleUninitialize();
    return bCreated && tree.m_nAsked > 0 && nLeft == 0 ? 0 : 1;
}
