// Handlers that close the tree: every event our namespace tree control sends its sink, crossed
// with every action a handler may take on the control from inside it (destroying its window,
// letting go of the last reference, removing the item's root or every root), on the raw
// control and through CSylvanet's hooks. None may crash or leave an object alive, and the
// control answers every later call with a defined code.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <commctrl.h>
#include <windowsx.h>
#include <functional>
#include <shlobj.h>
#include <string>
#include <vector>
#include "ShellTree.h"
#include "StressSupport.h"
#include "Sylvanet.h"

namespace {

enum class Action { DestroyWindow, LastRelease, RemoveRoot, RemoveAllRoots };
const Action kActions[] = {Action::DestroyWindow, Action::LastRelease, Action::RemoveRoot, Action::RemoveAllRoots};
const char* const kActionNames[] = {"DestroyWindow", "LastRelease", "RemoveRoot", "RemoveAllRoots"};

// Every call of the sink that our control makes.
const char* const kEvents[] = {
    "OnItemAdded",      "OnBeforeExpand",          "OnAfterExpand",     "OnSelectionChanged",
    "PrePaint",         "ItemPrePaint",            "ItemPostPaint",     "PostPaint",
    "OnGetDefaultIconIndex", "OnKeyboardInput",    "OnItemStateChanging", "OnItemStateChanged",
    "OnItemClick",      "OnBeginLabelEdit",        "OnEndLabelEdit",    "OnGetToolTip",
    "OnBeforeContextMenu", "OnAfterContextMenu",   "OnBeforeStateImageChange", "OnItemDeleted",
};

const NSTCSTYLE kStyles = NSTCS_HASEXPANDOS | NSTCS_ROOTHASEXPANDO | NSTCS_CHECKBOXES;

// A context menu without commands: showing it never waits for a user.
class NoCommandsMenu final : public IContextMenu {
public:
    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        static const QITAB qit[] = {QITABENT(NoCommandsMenu, IContextMenu), {}};
        return QISearch(this, qit, riid, ppv);
    }
    IFACEMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs); }
    IFACEMETHODIMP_(ULONG) Release() override { return InterlockedDecrement(&refs); }
    IFACEMETHODIMP QueryContextMenu(HMENU, UINT, UINT, UINT, UINT) override { return S_OK; }
    IFACEMETHODIMP InvokeCommand(CMINVOKECOMMANDINFO*) override { return E_FAIL; }
    IFACEMETHODIMP GetCommandString(UINT_PTR, UINT, UINT*, LPSTR, UINT) override { return E_NOTIMPL; }

    LONG refs = 1;
};

// Carries out the action once, at the first call of the chosen event.
struct Trigger {
    std::string event;
    Action action = Action::DestroyWindow;
    HWND window = nullptr;                   // the control's window
    INameSpaceTreeControl* owned = nullptr;  // the last reference, for LastRelease
    INameSpaceTreeControl* control = nullptr;
    bool acted = false;
    NoCommandsMenu menu;

    void Reached(const char* name, IShellItem* item)
    {
        if (acted || event != name)
            return;
        acted = true;
        switch (action) {
        case Action::DestroyWindow: DestroyWindow(window); break;
        case Action::LastRelease: owned->Release(), owned = nullptr; break;
        case Action::RemoveRoot: control->RemoveRoot(RootOf(item)); break;
        case Action::RemoveAllRoots: control->RemoveAllRoots(); break;
        }
    }
    // The root that holds `item` (the first when there is no item).
    IShellItem* RootOf(IShellItem* item)
    {
        CComPtr<IShellItemArray> roots;
        CComPtr<IShellItem> first;
        if (FAILED(control->GetRootItems(&roots)) || FAILED(roots->GetItemAt(0, &first)))
            return item;
        return first;  // the array still holds it while RemoveRoot runs
    }
    HRESULT OfferMenu(void** ppv)
    {
        menu.AddRef();
        *ppv = static_cast<IContextMenu*>(&menu);
        return S_OK;
    }
};

// The raw control's sink.
class ActingSink final : public INameSpaceTreeControlEvents, public INameSpaceTreeControlCustomDraw {
public:
    explicit ActingSink(Trigger& trigger) : t(trigger) {}
    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        static const QITAB qit[] = {QITABENT(ActingSink, INameSpaceTreeControlEvents),
                                    QITABENT(ActingSink, INameSpaceTreeControlCustomDraw), {}};
        return QISearch(this, qit, riid, ppv);
    }
    IFACEMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs); }
    IFACEMETHODIMP_(ULONG) Release() override { return InterlockedDecrement(&refs); }

    IFACEMETHODIMP OnItemClick(IShellItem* p, NSTCEHITTEST, NSTCECLICKTYPE) override { return On("OnItemClick", p, S_FALSE); }
    IFACEMETHODIMP OnPropertyItemCommit(IShellItem*) override { return S_FALSE; }
    IFACEMETHODIMP OnItemStateChanging(IShellItem* p, NSTCITEMSTATE, NSTCITEMSTATE) override { return On("OnItemStateChanging", p); }
    IFACEMETHODIMP OnItemStateChanged(IShellItem* p, NSTCITEMSTATE, NSTCITEMSTATE) override { return On("OnItemStateChanged", p); }
    IFACEMETHODIMP OnSelectionChanged(IShellItemArray*) override { return On("OnSelectionChanged", nullptr); }
    IFACEMETHODIMP OnKeyboardInput(UINT, WPARAM, LPARAM) override { return On("OnKeyboardInput", nullptr, S_FALSE); }
    IFACEMETHODIMP OnBeforeExpand(IShellItem* p) override { return On("OnBeforeExpand", p); }
    IFACEMETHODIMP OnAfterExpand(IShellItem* p) override { return On("OnAfterExpand", p); }
    IFACEMETHODIMP OnBeginLabelEdit(IShellItem* p) override { return On("OnBeginLabelEdit", p); }
    IFACEMETHODIMP OnEndLabelEdit(IShellItem* p) override { return On("OnEndLabelEdit", p); }
    IFACEMETHODIMP OnGetToolTip(IShellItem* p, LPWSTR, int) override { return On("OnGetToolTip", p, E_NOTIMPL); }
    IFACEMETHODIMP OnBeforeItemDelete(IShellItem*) override { return E_NOTIMPL; }
    IFACEMETHODIMP OnItemAdded(IShellItem* p, BOOL) override { return On("OnItemAdded", p); }
    IFACEMETHODIMP OnItemDeleted(IShellItem* p, BOOL) override { return On("OnItemDeleted", p); }
    IFACEMETHODIMP OnBeforeContextMenu(IShellItem* p, REFIID, void** ppv) override
    {
        On("OnBeforeContextMenu", p);
        return t.OfferMenu(ppv);
    }
    IFACEMETHODIMP OnAfterContextMenu(IShellItem* p, IContextMenu*, REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return On("OnAfterContextMenu", p, E_NOTIMPL);
    }
    IFACEMETHODIMP OnBeforeStateImageChange(IShellItem* p) override { return On("OnBeforeStateImageChange", p); }
    IFACEMETHODIMP OnGetDefaultIconIndex(IShellItem* p, int*, int*) override { return On("OnGetDefaultIconIndex", p, E_NOTIMPL); }

    IFACEMETHODIMP PrePaint(HDC, RECT*, LRESULT* plres) override
    {
        *plres = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        return On("PrePaint", nullptr);
    }
    IFACEMETHODIMP PostPaint(HDC, RECT*) override { return On("PostPaint", nullptr); }
    IFACEMETHODIMP ItemPrePaint(HDC, RECT*, NSTCCUSTOMDRAW* item, COLORREF*, COLORREF*, LRESULT* plres) override
    {
        *plres = CDRF_NOTIFYPOSTPAINT;
        return On("ItemPrePaint", item ? item->psi : nullptr);
    }
    IFACEMETHODIMP ItemPostPaint(HDC, RECT*, NSTCCUSTOMDRAW* item) override
    {
        return On("ItemPostPaint", item ? item->psi : nullptr);
    }

    LONG refs = 1;

private:
    HRESULT On(const char* name, IShellItem* item, HRESULT answer = S_OK)
    {
        t.Reached(name, item);
        return answer;
    }
    Trigger& t;
};

// CSylvanet whose hooks carry out the trigger's action; its DestroyWindow is its own.
class CActingSylvanet : public CSylvanet {
public:
    explicit CActingSylvanet(Trigger& trigger) : t(trigger) {}
    HRESULT OnItemClick(IShellItem* p, NSTCEHITTEST, NSTCECLICKTYPE) override { return On("OnItemClick", p, S_FALSE); }
    HRESULT OnItemStateChanging(IShellItem* p, NSTCITEMSTATE, NSTCITEMSTATE) override { return On("OnItemStateChanging", p); }
    HRESULT OnItemStateChanged(IShellItem* p, NSTCITEMSTATE, NSTCITEMSTATE) override { return On("OnItemStateChanged", p); }
    HRESULT OnSelectionChanged(IShellItemArray*) override { return On("OnSelectionChanged", nullptr); }
    HRESULT OnKeyboardInput(UINT, WPARAM, LPARAM) override { return On("OnKeyboardInput", nullptr, S_FALSE); }
    HRESULT OnBeforeExpand(IShellItem* p) override { return On("OnBeforeExpand", p); }
    HRESULT OnAfterExpand(IShellItem* p) override { return On("OnAfterExpand", p); }
    HRESULT OnBeginLabelEdit(IShellItem* p) override { return On("OnBeginLabelEdit", p); }
    HRESULT OnEndLabelEdit(IShellItem* p) override { return On("OnEndLabelEdit", p); }
    HRESULT OnGetToolTip(IShellItem* p, LPWSTR, int) override { return On("OnGetToolTip", p, E_NOTIMPL); }
    HRESULT OnItemAdded(IShellItem* p, BOOL) override { return On("OnItemAdded", p); }
    HRESULT OnItemDeleted(IShellItem* p, BOOL) override { return On("OnItemDeleted", p); }
    HRESULT OnBeforeContextMenu(IShellItem* p, REFIID, void** ppv) override
    {
        On("OnBeforeContextMenu", p);
        return t.OfferMenu(ppv);
    }
    HRESULT OnAfterContextMenu(IShellItem* p, IContextMenu*, REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return On("OnAfterContextMenu", p, E_NOTIMPL);
    }
    HRESULT OnBeforeStateImageChange(IShellItem* p) override { return On("OnBeforeStateImageChange", p); }
    HRESULT OnGetDefaultIconIndex(IShellItem* p, int*, int*) override { return On("OnGetDefaultIconIndex", p, E_NOTIMPL); }
    HRESULT PrePaint(HDC, RECT*, LRESULT* plres) override
    {
        *plres = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        return On("PrePaint", nullptr);
    }
    HRESULT PostPaint(HDC, RECT*) override { return On("PostPaint", nullptr); }
    HRESULT ItemPrePaint(HDC, RECT*, NSTCCUSTOMDRAW* item, COLORREF*, COLORREF*, LRESULT* plres) override
    {
        *plres = CDRF_NOTIFYPOSTPAINT;
        return On("ItemPrePaint", item ? item->psi : nullptr);
    }
    HRESULT ItemPostPaint(HDC, RECT*, NSTCCUSTOMDRAW* item) override
    {
        return On("ItemPostPaint", item ? item->psi : nullptr);
    }

private:
    HRESULT On(const char* name, IShellItem* item, HRESULT answer = S_OK)
    {
        if (t.event == name && !t.acted && t.action == Action::DestroyWindow) {
            t.acted = true;
            DestroyWindow();  // the hook's own: CSylvanet's window, which holds the tree
        }
        return answer;
    }
    Trigger& t;
};

void PumpAll()
{
    MSG msg;
    for (int i = 0; i < 3; ++i) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
}

HWND TreeViewIn(HWND window)
{
    return window && IsWindow(window) ? FindWindowExW(window, nullptr, WC_TREEVIEWW, nullptr) : nullptr;
}

HTREEITEM Row(HWND tree, UINT how, HTREEITEM from = nullptr)
{
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(from)));
}

LPARAM RowPoint(HWND tree, HTREEITEM row)
{
    RECT rect = {};
    *reinterpret_cast<HTREEITEM*>(&rect) = row;
    SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
    return MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

void Key(HWND tree, UINT key)
{
    SendMessageW(tree, WM_KEYDOWN, key, 1);
    SendMessageW(tree, WM_KEYUP, key, 0xC0000001);
}

void Notify(HWND tree, NMHDR* header, UINT code)
{
    header->hwndFrom = tree;
    header->idFrom = GetDlgCtrlID(tree);
    header->code = code;
    SendMessageW(GetParent(tree), WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

// What a user and a program do with a tree, in turn, until the trigger has acted: each step
// reaches some of the events. `window` is the control's; every step finds the tree view anew.
void Drive(Trigger& t, INameSpaceTreeControl* control, IShellItem* rootItem, HWND window)
{
    auto tree = [&] { return TreeViewIn(window); };
    const std::vector<std::function<void()>> steps = {
        [&] { control->AppendRoot(rootItem, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, NSTCRS_EXPANDED, nullptr); },
        [&] {  // a paint
            HDC dc = CreateCompatibleDC(nullptr);
            HBITMAP bitmap = CreateBitmap(400, 400, 1, 32, nullptr);
            HGDIOBJ old = SelectObject(dc, bitmap);
            SendMessageW(tree(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
            SelectObject(dc, old);
            DeleteObject(bitmap);
            DeleteDC(dc);
        },
        [&] { Key(tree(), VK_HOME); },
        [&] { Key(tree(), VK_DOWN); },   // onto the subfolder
        [&] { Key(tree(), VK_RIGHT); },  // opens it
        [&] {  // a left click on the last row
            HWND view = tree();
            const LPARAM point = RowPoint(view, Row(view, TVGN_LASTVISIBLE));
            POINT screen = {GET_X_LPARAM(point), GET_Y_LPARAM(point)};
            ClientToScreen(view, &screen);
            SetCursorPos(screen.x, screen.y);
            PostMessageW(view, WM_LBUTTONUP, 0, point);
            SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, point);
            PumpAll();
        },
        [&] {  // a middle click on the first row
            HWND view = tree();
            SendMessageW(view, WM_MBUTTONUP, 0, RowPoint(view, Row(view, TVGN_ROOT)));
        },
        [&] {  // a name edited, and the edit cancelled
            HWND view = tree();
            SendMessageW(view, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(Row(view, TVGN_LASTVISIBLE)));
            if (IsWindow(view))
                SendMessageW(view, TVM_ENDEDITLABELNOW, TRUE, 0);
        },
        [&] {  // an info tip
            HWND view = tree();
            TVITEMW item = {TVIF_PARAM | TVIF_HANDLE};
            item.hItem = Row(view, TVGN_CARET);
            SendMessageW(view, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
            wchar_t text[128] = L"";
            NMTVGETINFOTIPW tip = {};
            tip.pszText = text;
            tip.cchTextMax = 128;
            tip.hItem = item.hItem;
            tip.lParam = item.lParam;
            Notify(view, &tip.hdr, TVN_GETINFOTIPW);
        },
        [&] { SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree()), -1); },
        [&] {  // a check box clicked
            HWND view = tree();
            NMTVSTATEIMAGECHANGING change = {};
            change.hti = Row(view, TVGN_CARET);
            change.iOldStateImageIndex = 1;
            change.iNewStateImageIndex = 2;
            Notify(view, &change.hdr, NM_TVSTATEIMAGECHANGING);
        },
        [&] { control->RemoveRoot(rootItem); },
    };
    for (const auto& step : steps) {
        if (t.acted || !TreeViewIn(window))
            return;
        step();
        PumpAll();
    }
}

class StressReentry : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(S_OK, ShellTreeRegisterOwn());
        m_start = OurLiveObjects();
        MakeFile(m_files / L"a.txt");
        CreateDirectoryW((m_files / L"sub").c_str(), nullptr);
        MakeFile(m_files / L"sub\\inner.txt");
        ASSERT_EQ(S_OK, SHCreateItemFromParsingName(m_files.Path().c_str(), nullptr, IID_PPV_ARGS(&m_root)));
    }
    void TearDown() override
    {
        m_root.Release();
        ShellTreeRevoke();
    }

    // A hidden top-level window (a shown one costs Wine seconds to destroy without a window manager).
    static HWND MakeParent()
    {
        return CreateWindowExW(0, L"Static", L"reentry", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 400, 400,
                               nullptr, nullptr, nullptr, nullptr);
    }

    // One case on the raw control: what went wrong, or "" when nothing did.
    std::string RawCase(const char* event, Action action)
    {
        Trigger t;
        t.event = event;
        t.action = action;
        ActingSink sink(t);
        HWND parent = MakeParent();
        INameSpaceTreeControl* control = nullptr;
        if (FAILED(CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&control))))
            return "no control";
        RECT rect = {0, 0, 400, 400};
        DWORD cookie = 0;
        if (FAILED(control->Initialize(parent, &rect, kStyles)) || FAILED(control->TreeAdvise(static_cast<INameSpaceTreeControlEvents*>(&sink), &cookie))) {
            control->Release();
            DestroyWindow(parent);
            return "no window";
        }
        IUnknown_GetWindow(control, &t.window);
        t.control = control;
        t.owned = control;
        Drive(t, control, m_root, t.window);
        std::string fault;
        if (!t.acted)
            fault = "the event never came";
        // What the control answers now, with or without its window (only while we hold it).
        if (t.owned) {
            HWND window = nullptr;
            const bool hasWindow = SUCCEEDED(IUnknown_GetWindow(control, &window)) && window && IsWindow(window);
            CComPtr<IShellItem> next;
            const HRESULT hrNext = control->GetNextItem(nullptr, NSTCGNI_FIRSTVISIBLE, &next);
            const HRESULT hrAppend = control->AppendRoot(m_root, SHCONTF_FOLDERS, NSTCRS_VISIBLE, nullptr);
            if (!hasWindow && (hrNext != E_UNEXPECTED || hrAppend != E_FAIL))
                fault += " calls without a window answer wrongly";
            if (hasWindow && hrAppend != S_OK)
                fault += " AppendRoot fails with the window still there";
            control->TreeUnadvise(cookie);
            control->Release();
        }
        DestroyWindow(parent);
        PumpAll();
        if (sink.refs != 1)
            fault += " the sink is still held";
        if (t.menu.refs != 1)
            fault += " the offered menu is still held";
        return fault;
    }

    // One case through CSylvanet, whose hook destroys its own window.
    std::string WrapperCase(const char* event)
    {
        Trigger t;
        t.event = event;
        t.action = Action::DestroyWindow;
        HWND parent = MakeParent();
        CWnd parentWnd;
        parentWnd.Attach(parent);
        std::string fault;
        {
            CActingSylvanet ctrl(t);
            RECT rect = {0, 0, 400, 400};
            if (!ctrl.Create(rect, &parentWnd, kStyles, NSTCS2_DEFAULT)) {
                fault = "not created";
            } else {
                INameSpaceTreeControl* control = ctrl.GetTreeControl();
                Drive(t, control, m_root, ctrl.GetSafeHwnd());
                if (!t.acted)
                    fault = "the event never came";
                if (ctrl.GetSafeHwnd())
                    fault += " the window is still there";
            }
        }
        parentWnd.Detach();
        DestroyWindow(parent);
        PumpAll();
        return fault;
    }

    TempFolder m_files{L"reentry"};
    CComPtr<IShellItem> m_root;
    LONG m_start = 0;
};

TEST_F(StressReentry, EveryEventCrossedWithEveryActionOfItsHandler)
{
    for (const char* event : kEvents) {
        for (Action action : kActions) {
            const std::string fault = RawCase(event, action);
            ++Figures().reentrantCases;
            EXPECT_EQ("", fault) << event << " x " << kActionNames[static_cast<int>(action)];
            EXPECT_EQ(m_start, OurLiveObjects()) << event << " x " << kActionNames[static_cast<int>(action)];
        }
        const std::string fault = WrapperCase(event);
        ++Figures().reentrantCases;
        EXPECT_EQ("", fault) << "CSylvanet::" << event << " x DestroyWindow";
        EXPECT_EQ(m_start, OurLiveObjects()) << "CSylvanet::" << event << " x DestroyWindow";
    }
}

} // namespace
