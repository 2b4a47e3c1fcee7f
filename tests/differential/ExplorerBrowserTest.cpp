// A real client of the namespace tree control: Wine's ExplorerBrowser shows its navigation pane
// with whichever control is registered. Real clicks and keys drive the pane; the browser must
// browse where the pane selects, and the same steps with Wine's control give the same tree.
#include "ClientTranscript.h"
#include "MouseDrag.h"
#include "PumpUntil.h"
#include <gtest/gtest.h>
#include <algorithm>

namespace {

// The browser's site: it asks for the navigation pane, and for no other pane.
class BrowserSite final : public IServiceProvider, public IExplorerPaneVisibility {
public:
    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        static const QITAB table[] = {
            QITABENT(BrowserSite, IServiceProvider),
            QITABENT(BrowserSite, IExplorerPaneVisibility),
            {nullptr, 0},
        };
        return QISearch(this, table, riid, ppv);
    }
    IFACEMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs); }
    IFACEMETHODIMP_(ULONG) Release() override { return InterlockedDecrement(&refs); }
    IFACEMETHODIMP QueryService(REFGUID service, REFIID riid, void** ppv) override
    {
        *ppv = nullptr;
        if (service == SID_ExplorerPaneVisibility)
            return QueryInterface(riid, ppv);
        return E_NOINTERFACE;
    }
    IFACEMETHODIMP GetPaneState(REFEXPLORERPANE pane, EXPLORERPANESTATE* state) override
    {
        *state = pane == EP_NavPane ? EPS_DEFAULT_ON : EPS_DEFAULT_OFF;
        return S_OK;
    }

    LONG refs = 1;
};

BOOL CALLBACK keepTreeView(HWND child, LPARAM result)
{
    wchar_t name[32] = L"";
    GetClassNameW(child, name, ARRAYSIZE(name));
    if (lstrcmpW(name, L"SysTreeView32") != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(result) = child;
    return FALSE;
}

// The navigation pane's tree view, the one tree view the browser shows.
HWND findTreeView(HWND parent)
{
    HWND found = nullptr;
    EnumChildWindows(parent, keepTreeView, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The rows of one row's subtree, the row included, each as its path of texts with its
// selection (*) and expansion (+), sorted: ours orders a virtual folder's children by the
// folder's CompareIDs, Wine's control keeps the enumeration's order (My Computer's Control
// Panel comes first in ours, last in Wine's), so the trees are compared as sets of rows.
std::vector<std::string> subtreeRows(HWND tree, HTREEITEM top)
{
    std::vector<std::string> rows;
    std::vector<std::string> path;
    int topDepth = -1;
    for (const auto& [at, depth] : allRows(tree)) {
        if (topDepth >= 0 && depth <= topDepth)
            break;
        if (at == top)
            topDepth = depth;
        if (topDepth < 0)
            continue;
        path.resize(depth - topDepth);
        path.push_back(rowText(tree, at));
        std::string row;
        for (const auto& text : path)
            row += "/" + text;
        const UINT state = TreeView_GetItemState(tree, at, TVIS_SELECTED | TVIS_EXPANDED);
        rows.push_back(row + (state & TVIS_SELECTED ? "*" : "") + (state & TVIS_EXPANDED ? "+" : ""));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

HTREEITEM rowNamed(HWND tree, const std::string& text)
{
    for (const auto& [at, depth] : allRows(tree))
        if (rowText(tree, at) == text)
            return at;
    return nullptr;
}

bool expanded(HWND tree, HTREEITEM row)
{
    return row && (TreeView_GetItemState(tree, row, TVIS_EXPANDED) & TVIS_EXPANDED);
}

POINT screenPoint(HWND tree, POINT client)
{
    MapWindowPoints(tree, nullptr, &client, 1);
    return client;
}

POINT labelPoint(HWND tree, HTREEITEM row)
{
    RECT label = {};
    TreeView_GetItemRect(tree, row, &label, TRUE);
    return screenPoint(tree, {(label.left + label.right) / 2, (label.top + label.bottom) / 2});
}

// The expando's point: the tree view's own hit test finds the button left of the label.
POINT expandoPoint(HWND tree, HTREEITEM row)
{
    RECT label = {};
    TreeView_GetItemRect(tree, row, &label, TRUE);
    TVHITTESTINFO hit = {};
    hit.pt.y = (label.top + label.bottom) / 2;
    for (hit.pt.x = 0; hit.pt.x < label.left; ++hit.pt.x)
        if (TreeView_HitTest(tree, &hit) == row && (hit.flags & TVHT_ONITEMBUTTON))
            break;
    return screenPoint(tree, hit.pt);
}

void pressKey(WORD vk)
{
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = vk;
    input[0].ki.dwFlags = input[1].ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
    input[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

// The folder the browser's view shows, by its parsing name.
std::wstring viewFolder(IExplorerBrowser* browser)
{
    ComRef<IFolderView> view;
    ComRef<IPersistFolder2> folder;
    PIDLIST_ABSOLUTE id = nullptr;
    if (FAILED(browser->GetCurrentView(IID_PPV_ARGS(view.put()))) ||
        FAILED(view->GetFolder(IID_PPV_ARGS(folder.put()))) || FAILED(folder->GetCurFolder(&id)))
        return L"(no view)";
    PWSTR name = nullptr;
    std::wstring result = SUCCEEDED(SHGetNameFromIDList(id, SIGDN_DESKTOPABSOLUTEPARSING, &name)) ? name : L"(no name)";
    CoTaskMemFree(name);
    ILFree(id);
    return result;
}

std::wstring driveC()
{
    wchar_t windows[MAX_PATH] = L"";
    GetWindowsDirectoryW(windows, ARRAYSIZE(windows));
    return std::wstring(windows, 3);
}

// What a user's steps in the navigation pane left, to compare between the two controls.
struct PaneSteps {
    std::vector<std::string> computerAfterExpando;
    std::vector<std::string> computerAfterKeys;
    std::wstring viewAfterClick;
    std::wstring viewAfterKeys;
};

// From the desktop: a click on My Computer's expando, a click on the system drive's label,
// Right (expands the drive) and Down (its first folder).
PaneSteps walkThePane(Implementation which)
{
    PaneSteps seen;
    BrowserSite site;
    {
        ParentWindow parent;
        ComRef<IExplorerBrowser> browser;
        EXPECT_EQ(S_OK, CoCreateInstance(CLSID_ExplorerBrowser, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_PPV_ARGS(browser.put())));
        if (!browser)
            return seen;
        EXPECT_EQ(S_OK, IUnknown_SetSite(browser.get(), static_cast<IServiceProvider*>(&site)));
        EXPECT_EQ(S_OK, browser->SetOptions(EBO_SHOWFRAMES));
        RECT rect = {0, 0, 400, 500};
        FOLDERSETTINGS settings = {FVM_LIST, 0};
        EXPECT_EQ(S_OK, browser->Initialize(parent.get(), &rect, &settings));
        PIDLIST_ABSOLUTE desktop = nullptr;
        SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop);
        EXPECT_EQ(S_OK, browser->BrowseToIDList(desktop, SBSP_ABSOLUTE));
        ILFree(desktop);
        HWND tree = nullptr;
        HTREEITEM computer = nullptr;
        EXPECT_TRUE(PumpUntil([&] {
            tree = findTreeView(parent.get());
            computer = tree ? rowNamed(tree, "My Computer") : nullptr;
            return computer != nullptr;
        })) << implementationName(which) << " control: the pane shows My Computer";
        if (!computer)
            return seen;
        EXPECT_EQ(which == Implementation::Ours, ShellTreeLiveObjects() > 0)
            << "the pane's control is " << implementationName(which);

        ClickWithMouse(expandoPoint(tree, computer));
        EXPECT_TRUE(PumpUntil([&] { return expanded(tree, computer); })) << "a click on the expando expands";
        seen.computerAfterExpando = subtreeRows(tree, computer);

        const std::string drive = "(" + Narrow(driveC().substr(0, 2)) + ")";
        HTREEITEM system = nullptr;
        for (HTREEITEM child = TreeView_GetChild(tree, computer); child; child = TreeView_GetNextSibling(tree, child))
            if (rowText(tree, child).find(drive) != std::string::npos)
                system = child;
        EXPECT_NE(nullptr, system) << "My Computer holds " << drive;
        if (!system)
            return seen;
        ClickWithMouse(labelPoint(tree, system));
        EXPECT_TRUE(PumpUntil([&] { return TreeView_GetSelection(tree) == system && viewFolder(browser.get()) == driveC(); }))
            << "a click on the label selects it and the browser browses there; the view shows "
            << Narrow(viewFolder(browser.get()));
        seen.viewAfterClick = viewFolder(browser.get());

        pressKey(VK_RIGHT);
        EXPECT_TRUE(PumpUntil([&] { return expanded(tree, system); })) << "Right expands the drive";
        pressKey(VK_DOWN);
        HTREEITEM first = TreeView_GetChild(tree, system);
        EXPECT_TRUE(PumpUntil([&] { return first && TreeView_GetSelection(tree) == first; }))
            << "Down selects the drive's first folder";
        EXPECT_TRUE(PumpUntil([&] { return viewFolder(browser.get()) != driveC(); }))
            << "the browser follows the selection";
        seen.viewAfterKeys = viewFolder(browser.get());
        seen.computerAfterKeys = subtreeRows(tree, computer);

        EXPECT_EQ(S_OK, browser->Destroy());
        browser.reset();
        PumpMessages();
    }
    PumpMessages();
    EXPECT_EQ(0, ShellTreeLiveObjects()) << "closing the browser leaves nothing of ours alive";
    EXPECT_EQ(1, site.refs) << "the browser lets go of its site";
    return seen;
}

TEST(ExplorerBrowser, ItsNavigationPaneWorksWithOurControlAsWithWines)
{
    ASSERT_EQ(0, ShellTreeLiveObjects());
    const PaneSteps ours = walkThePane(Implementation::Ours);
    ShellTreeRevoke();
    const PaneSteps wines = walkThePane(Implementation::Wines);
    ShellTreeRegister();

    EXPECT_EQ(wines.computerAfterExpando, ours.computerAfterExpando);
    EXPECT_EQ(wines.computerAfterKeys, ours.computerAfterKeys);
    EXPECT_EQ(Narrow(wines.viewAfterClick), Narrow(ours.viewAfterClick));
    EXPECT_EQ(Narrow(wines.viewAfterKeys), Narrow(ours.viewAfterKeys));
}

} // namespace
