// The demo suites' shared helpers: application start and end, menus, modal windows,
// tree readers and a folder of real files.
#include "DemoTestSupport.h"
#include "TreeWalk.h"
#include <shlobj.h>
#include <shlwapi.h>
#include <cstdio>
#include <cstring>

DemoApp::DemoApp(const char* commandLine)
{
    lstrcpynA(m_szCommandLine, commandLine, sizeof(m_szCommandLine));
    AfxWinInit(GetModuleHandle(nullptr), nullptr, m_szCommandLine, SW_SHOW);
    SetMessageDispatch([] { fw::PumpMessages(); });
    m_bStarted = m_app.InitInstance() != FALSE;
    PumpMessages();
}

DemoApp::~DemoApp()
{
    End();
}

int DemoApp::End()
{
    if (m_bEnded)
        return 0;
    m_bEnded = true;
    const int result = fw::EndApplication();
    SetMessageDispatch(nullptr);
    return result;
}

CMainFrame* DemoApp::Frame() const
{
    return static_cast<CMainFrame*>(m_app.m_pMainWnd);
}

CSylvanetDemoView* DemoApp::ActiveView() const
{
    CMainFrame* pFrame = Frame();
    CMDIChildWnd* pChild = pFrame ? pFrame->MDIGetActive() : nullptr;
    CView* pView = pChild ? pChild->GetActiveView() : nullptr;
    // The runtime class check makes the downcast valid; a view of another class gives null.
    return pView && pView->IsKindOf(RUNTIME_CLASS(CSylvanetDemoView)) ? static_cast<CSylvanetDemoView*>(pView)
                                                                      : nullptr;
}

int DemoApp::ChildCount() const
{
    CMainFrame* pFrame = Frame();
    if (!pFrame || !pFrame->m_hWndMDIClient)
        return 0;
    int count = 0;
    // Owned windows are skipped because the MDI client also holds the icon titles of minimised
    // children, which would be counted as documents.
    for (HWND h = ::GetWindow(pFrame->m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (!::GetWindow(h, GW_OWNER))
            ++count;
    return count;
}

void DemoApp::Command(UINT id)
{
    Frame()->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    PumpMessages();
}

namespace {

HMENU SubMenuByText(HMENU hMenu, const std::string& text, int* pIndex)
{
    for (int i = 0, n = GetMenuItemCount(hMenu); i < n; ++i) {
        char sz[256] = "";
        GetMenuStringA(hMenu, i, sz, sizeof(sz), MF_BYPOSITION);
        HMENU hSub = GetSubMenu(hMenu, i);
        // The comparison is exact and case-sensitive against the raw menu string, so a path has to
        // include any '&' mnemonic marks. pIndex is written only on a match.
        if (hSub && text == sz) {
            *pIndex = i;
            return hSub;
        }
    }
    return nullptr;
}

} // namespace

HMENU FindPopup(CWnd* pFrame, const std::vector<std::string>& path)
{
    HMENU hMenu = ::GetMenu(pFrame->GetSafeHwnd());
    for (const std::string& text : path) {
        int index = 0;
        // A miss leaves null, which is carried through the remaining texts; an empty path returns
        // the menu bar itself.
        hMenu = hMenu ? SubMenuByText(hMenu, text, &index) : nullptr;
    }
    return hMenu;
}

int OpenedMenuState(CWnd* pFrame, const std::vector<std::string>& path, UINT id)
{
    // Opening a menu sends WM_INITMENUPOPUP for every popup on the way down.
    HMENU hMenu = ::GetMenu(pFrame->GetSafeHwnd());
    for (const std::string& text : path) {
        int index = 0;
        hMenu = hMenu ? SubMenuByText(hMenu, text, &index) : nullptr;
        if (!hMenu)
            return -1;
        // Sent before the next text is looked up, so a submenu that the handler adds or changes is
        // seen in its new form. The low word is the popup's position in its parent; FALSE says it
        // is not the window menu.
        pFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), MAKELPARAM(index, FALSE));
    }
    UINT state = GetMenuState(hMenu, id, MF_BYCOMMAND);
    return state == static_cast<UINT>(-1) ? -1 : static_cast<int>(state);
}

std::string MenuItemText(HMENU hMenu, UINT id)
{
    char sz[256] = "";
    return GetMenuStringA(hMenu, id, sz, sizeof(sz), MF_BYCOMMAND) > 0 ? sz : "";
}

namespace {

struct ModalDriver {
    std::function<bool(HWND)> match;
    std::function<void(HWND)> act;
    DWORD start;
    DWORD timeout;
    bool acted;
    bool timedOut;
};
// A timer callback gets no pointer of the caller's, so it reaches the driver on DriveModal's stack
// through this global. A nested DriveModal leaves it null, so nesting works only once the outer
// one has acted, as from inside act.
ModalDriver* g_pDriver = nullptr;

struct FindMatch {
    const std::function<bool(HWND)>* match;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM lParam)
{
    auto* find = reinterpret_cast<FindMatch*>(lParam);
    // Hidden windows are passed over, so act does not run on a dialog that is still being set up.
    // Returning FALSE ends the enumeration at the first match.
    if (IsWindowVisible(hwnd) && (*find->match)(hwnd)) {
        find->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Cancels each visible standard dialog of the thread, whether or not match would accept it. The
// command is posted, so the dialog's own loop handles it after the timer callback has returned.
BOOL CALLBACK CancelDialog(HWND hwnd, LPARAM)
{
    char cls[32] = "";
    GetClassNameA(hwnd, cls, sizeof(cls));
    if (IsWindowVisible(hwnd) && std::strcmp(cls, "#32770") == 0)
        PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return TRUE;
}

// The modal window's message loop dispatches this callback, which is how it gets to run while
// command() is still blocked in DriveModal.
void CALLBACK DriveTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ModalDriver* d = g_pDriver;
    // KillTimer does not remove a WM_TIMER already in the queue, so a late tick has to be
    // recognised here.
    if (!d || d->acted)
        return;
    FindMatch find = {&d->match, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchWindow, reinterpret_cast<LPARAM>(&find));
    if (find.found) {
        // The action may run a message loop of its own; this timer must not fire inside it.
        KillTimer(nullptr, id);
        d->acted = true;
        d->act(find.found);
        return;
    }
    // The timer keeps running after the timeout, so dialogs that open later are cancelled on
    // following ticks until command returns. The match is tried first on each tick, so a late
    // window can still be acted on.
    if (GetTickCount() - d->start > d->timeout) {
        d->timedOut = true;
        EnumThreadWindows(GetCurrentThreadId(), CancelDialog, 0);
    }
}

} // namespace

bool DriveModal(const std::function<bool(HWND)>& match, const std::function<void(HWND)>& act,
                const std::function<void()>& command, DWORD timeoutMs)
{
    ModalDriver driver = {match, act, GetTickCount(), timeoutMs, false, false};
    g_pDriver = &driver;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, DriveTimer);
    command();
    if (!driver.acted)
        KillTimer(nullptr, timer);
    g_pDriver = nullptr;
    PumpMessages();
    return driver.acted;
}

std::function<bool(HWND)> CaptionIs(const std::string& caption)
{
    // The caption is captured by value because the predicate outlives the argument. The text read
    // is cut at 255 characters, so a longer caption cannot match.
    return [caption](HWND hwnd) {
        char sz[256] = "";
        GetWindowTextA(hwnd, sz, sizeof(sz));
        return caption == sz;
    };
}

std::function<bool(HWND)> DialogOwnedBy(HWND owner)
{
    return [owner](HWND hwnd) {
        char cls[32] = "";
        GetClassNameA(hwnd, cls, sizeof(cls));
        return std::strcmp(cls, "#32770") == 0 && GetWindow(hwnd, GW_OWNER) == owner;
    };
}

void TypeText(HWND hDlg, int id, const std::string& text)
{
    SendDlgItemMessageA(hDlg, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string ItemText(HWND hDlg, int id)
{
    char sz[1024] = "";
    GetDlgItemTextA(hDlg, id, sz, sizeof(sz));
    return sz;
}

void Click(HWND hDlg, int id)
{
    // The click is sent, so this returns only after the button's handler has; if that opens a
    // modal window, Click blocks until it closes.
    SendDlgItemMessageA(hDlg, id, BM_CLICK, 0, 0);
}

void PressKey(WORD vk, bool ctrl, bool shift)
{
    if (ctrl)
        keybd_event(VK_CONTROL, 0, 0, 0);
    if (shift)
        keybd_event(VK_SHIFT, 0, 0, 0);
    keybd_event(static_cast<BYTE>(vk), 0, 0, 0);
    keybd_event(static_cast<BYTE>(vk), 0, KEYEVENTF_KEYUP, 0);
    if (shift)
        keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
    if (ctrl)
        keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
    PumpMessages(50);
}

namespace {

DWORD MenuFlags()
{
    // The size must be set for the call to work; the other fields start at zero, so a failed call
    // reads as no menu flags.
    GUITHREADINFO info = {sizeof(info)};
    GetGUIThreadInfo(GetCurrentThreadId(), &info);
    return info.flags;
}

} // namespace

bool InMenuMode()
{
    return (MenuFlags() & GUI_INMENUMODE) != 0;
}

// Walks the top-level windows of the menu class and compares thread ids, so another program's open
// menu does not count.
bool InPopupMenu()
{
    // The thread's menu flags do not tell a popup from the bar everywhere; a shown popup
    // menu window does.
    for (HWND h = FindWindowExA(nullptr, nullptr, "#32768", nullptr); h; h = FindWindowExA(nullptr, h, "#32768", nullptr))
        if (IsWindowVisible(h) && GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId())
            return true;
    return false;
}

bool ShowsText(HWND hwnd, const RECT& client)
{
    RECT screen = client;
    // A RECT is laid out as two POINTs, so both corners are converted to screen coordinates in one
    // call.
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&screen), 2);
    const int cx = screen.right - screen.left, cy = screen.bottom - screen.top;
    if (cx <= 0 || cy <= 0)
        return false;
    HDC hScreen = GetDC(nullptr);
    HDC hMem = CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = CreateCompatibleBitmap(hScreen, cx, cy);
    HGDIOBJ hOld = SelectObject(hMem, hBitmap);
    // Copies from the screen, not from the window, so anything covering that area is what gets
    // measured.
    BitBlt(hMem, 0, 0, cx, cy, hScreen, screen.left, screen.top, SRCCOPY);
    int darkest = 255 * 3, lightest = 0;
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
            COLORREF c = GetPixel(hMem, x, y);
            int sum = GetRValue(c) + GetGValue(c) + GetBValue(c);
            darkest = sum < darkest ? sum : darkest;
            lightest = sum > lightest ? sum : lightest;
        }
    SelectObject(hMem, hOld);
    DeleteObject(hBitmap);
    DeleteDC(hMem);
    ReleaseDC(nullptr, hScreen);
    // Brightness sums run from 0 to 765. Black on white differs by 765 and grey 128 on white by
    // 381, so both count as text; grey 200 on white differs by 165 and does not. An even area
    // gives 0.
    return lightest - darkest > 255;
}

bool SaveScreen(const RECT& rect, const std::string& path)
{
    const int cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    if (cx <= 0 || cy <= 0)
        return false;
    HDC hScreen = GetDC(nullptr);
    HDC hMem = CreateCompatibleDC(hScreen);
    BITMAPINFO info = {};
    // A positive height makes the rows run bottom-up, the order a bitmap file uses, so the pixels
    // can be written out unchanged.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, cy, 1, 24, BI_RGB};
    void* bits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(hScreen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ hOld = SelectObject(hMem, hBitmap);
    BitBlt(hMem, 0, 0, cx, cy, hScreen, rect.left, rect.top, SRCCOPY);
    // GDI may batch drawing calls; the copy must be finished before the pixels are read directly
    // through bits.
    GdiFlush();
    // Each row is padded to a multiple of 4 bytes: 5 pixels take 15 bytes, rounded up to 16, so 10
    // such rows make 160.
    const DWORD size = static_cast<DWORD>(((cx * 3 + 3) & ~3) * cy);
    BITMAPFILEHEADER file = {0x4D42, 0, 0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    file.bfSize = file.bfOffBits + size;
    bool saved = false;
    if (FILE* f = fopen(path.c_str(), "wb")) {
        saved = fwrite(&file, sizeof(file), 1, f) == 1 && fwrite(&info.bmiHeader, sizeof(info.bmiHeader), 1, f) == 1 &&
                fwrite(bits, size, 1, f) == 1;
        fclose(f);
    }
    // A bitmap cannot be deleted while selected into a DC, so the old one goes back first.
    SelectObject(hMem, hOld);
    DeleteObject(hBitmap);
    DeleteDC(hMem);
    ReleaseDC(nullptr, hScreen);
    return saved;
}

std::wstring PathOf(IShellItem* item)
{
    if (!item)
        return L"";
    LPWSTR psz = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_DESKTOPABSOLUTEPARSING, &psz)))
        return L"";
    std::wstring path(psz);
    // The shell allocates the name and the caller must free it, after it has been copied into
    // path.
    CoTaskMemFree(psz);
    return path;
}

std::vector<std::wstring> RootPaths(CSylvanet& ctrl)
{
    std::vector<std::wstring> paths;
    CComPtr<IShellItemArray> roots;
    if (!ctrl.GetTreeControl() || FAILED(ctrl.GetTreeControl()->GetRootItems(&roots)) || !roots)
        return paths;
    DWORD count = 0;
    roots->GetCount(&count);
    for (DWORD i = 0; i < count; ++i) {
        // Declared inside the loop because CComPtr's operator& expects an empty pointer. An item
        // that cannot be fetched is skipped, while one without a name still adds "".
        CComPtr<IShellItem> item;
        if (SUCCEEDED(roots->GetItemAt(i, &item)))
            paths.push_back(PathOf(item));
    }
    return paths;
}

CComPtr<IShellItem> FirstRoot(CSylvanet& ctrl)
{
    CComPtr<IShellItem> first;
    CComPtr<IShellItemArray> roots;
    if (ctrl.GetTreeControl() && SUCCEEDED(ctrl.GetTreeControl()->GetRootItems(&roots)) && roots)
        roots->GetItemAt(0, &first);
    return first;
}

std::vector<std::wstring> ChildNames(CSylvanet& ctrl, IShellItem* parent)
{
    return ChildNames(ctrl.GetTreeControl(), parent);
}

std::wstring SelectedPath(CSylvanet& ctrl)
{
    CComPtr<IShellItem> item;
    if (!ctrl.GetTreeControl() || FAILED(ctrl.GetSelectedItem(&item)))
        return L"";
    return PathOf(item);
}

bool IsExpanded(CSylvanet& ctrl, IShellItem* item)
{
    NSTCITEMSTATE state = 0;
    // A missing control, a null item or a failed query all read as not expanded.
    return ctrl.GetTreeControl() && item &&
           SUCCEEDED(ctrl.GetTreeControl()->GetItemState(item, NSTCIS_EXPANDED, &state)) &&
           (state & NSTCIS_EXPANDED) != 0;
}

CComPtr<IShellItem> ItemFromPath(const std::wstring& path)
{
    CComPtr<IShellItem> item;
    // Parsing fails for a path that does not exist, and the result is then null.
    SHCreateItemFromParsingName(path.c_str(), nullptr, IID_PPV_ARGS(&item));
    return item;
}

bool Contains(const std::vector<std::wstring>& names, const std::wstring& name)
{
    for (const std::wstring& n : names)
        if (lstrcmpiW(n.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

TempTree::TempTree(const std::vector<Entry>& entries) : TempFolder(L"demo")
{
    for (const Entry& e : entries)
        File(e.name, e.attributes);
}

void ShowRoot(CSylvanetDemoView& view, const std::wstring& path)
{
    view.m_ctrlTree.m_pRootItem = ItemFromPath(path);
    view.m_ctrlTree.PopulateTree();
    PumpMessages();
}
