// Test fixtures for our namespace tree control (see ShellTreeFixtures.h).
#include "ShellTreeFixtures.h"
#include "TestFiles.h"
#include <gtest/gtest.h>
#include <cstdio>

namespace {

std::string describe(IShellItem* item)
{
    return item ? Narrow(nameOf(item)) : std::string("(null)");
}

} // namespace

ComRef<IShellItem> TempTree::item(const std::wstring& relative) const
{
    ComRef<IShellItem> result;
    // The path must exist already, since parsing looks it up on disk. EXPECT is used because
    // ASSERT needs a function that returns void; after a failure the test goes on with an empty
    // reference.
    EXPECT_EQ(S_OK, SHCreateItemFromParsingName(path(relative).c_str(), nullptr, IID_PPV_ARGS(result.put())));
    return result;
}

namespace {
LRESULT CALLBACK parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Destroying a visible top-level window costs Wine two seconds here (it waits for a window
// manager that Xvfb does not have), so every test's parent is a child of one shared window.
HWND stageWindow()
{
    // Created at the first call and then kept for the rest of the process, so its cost is paid
    // once.
    static HWND stage = nullptr;
    if (stage)
        return stage;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = parentProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"ShellTreeTestParent";
    RegisterClassW(&wc);
    stage = CreateWindowExW(0, wc.lpszClassName, L"shelltree test", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                            0, 0, 400, 500, nullptr, nullptr, wc.hInstance, nullptr);
    return stage;
}

} // namespace

ParentWindow::ParentWindow()
{
    hwnd = CreateWindowExW(0, L"ShellTreeTestParent", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 400,
                           500, stageWindow(), nullptr, GetModuleHandleW(nullptr), nullptr);
    PumpMessages();
}

ParentWindow::~ParentWindow() { destroy(); }

void ParentWindow::destroy()
{
    if (hwnd)
        DestroyWindow(hwnd);
    hwnd = nullptr;
    PumpMessages();
}

std::wstring nameOf(IShellItem* item, SIGDN form)
{
    LPWSTR text = nullptr;
    // A null item and a failed call give the same placeholder, so callers can compare or log the
    // result without a check.
    if (!item || FAILED(item->GetDisplayName(form, &text)))
        return L"(no name)";
    std::wstring result = text;
    // The shell allocates the name with the COM task allocator and the caller owns it, so it is
    // copied first and then freed.
    CoTaskMemFree(text);
    return result;
}

std::vector<std::wstring> treeTexts(HWND tree, HTREEITEM parent)
{
    std::vector<std::wstring> texts;
    // TVI_ROOT is a special value and not a real item, so the top level needs its own query. Only
    // direct children are listed, in display order.
    HTREEITEM child = parent == TVI_ROOT ? TreeView_GetRoot(tree) : TreeView_GetChild(tree, parent);
    for (; child; child = TreeView_GetNextSibling(tree, child)) {
        wchar_t text[MAX_PATH] = L"";
        TVITEMW item = {};
        item.mask = TVIF_TEXT | TVIF_HANDLE;
        item.hItem = child;
        item.pszText = text;
        item.cchTextMax = ARRAYSIZE(text);
        // The wide message is sent directly, so the text is UTF-16 whether or not UNICODE is
        // defined. The buffer cuts a text after MAX_PATH - 1 characters.
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        texts.push_back(text);
    }
    return texts;
}

HTREEITEM findTreeItem(HWND tree, HTREEITEM parent, const std::wstring& text)
{
    const std::vector<std::wstring> texts = treeTexts(tree, parent);
    HTREEITEM child = parent == TVI_ROOT ? TreeView_GetRoot(tree) : TreeView_GetChild(tree, parent);
    // Walks the siblings in the order treeTexts did, so texts[i] belongs to the current child. The
    // first of several equal texts wins, and no match gives null.
    for (size_t i = 0; child; ++i, child = TreeView_GetNextSibling(tree, child))
        if (texts[i] == text)
            return child;
    return nullptr;
}

HWND treeOf(INameSpaceTreeControl* control)
{
    HWND host = nullptr;
    IUnknown_GetWindow(control, &host);
    // The tree view is looked for among the direct children of the control's own window; host
    // stays null when the control gives no window.
    return host ? FindWindowExW(host, nullptr, L"SysTreeView32", nullptr) : nullptr;
}

// ---- RecordingFilter -----------------------------------------------------------------------

IFACEMETHODIMP RecordingFilter::QueryInterface(REFIID riid, void** ppv)
{
    static const QITAB table[] = {QITABENT(RecordingFilter, IShellItemFilter), {nullptr, 0}};
    return QISearch(this, table, riid, ppv);
}

IFACEMETHODIMP RecordingFilter::IncludeItem(IShellItem* psi)
{
    const std::wstring name = nameOf(psi);
    offered.push_back(name);
    // Uses find and not the index operator, which would add an entry for every unlisted name.
    auto answer = answers.find(name);
    return answer == answers.end() ? S_OK : answer->second;
}

IFACEMETHODIMP RecordingFilter::GetEnumFlagsForItem(IShellItem*, SHCONTF* pgrfFlags)
{
    // With a failing result, as by default, the caller's flags stay untouched.
    if (SUCCEEDED(enumResult))
        *pgrfFlags = enumFlags;
    return enumResult;
}

// ---- RecordingSink -------------------------------------------------------------------------

IFACEMETHODIMP RecordingSink::QueryInterface(REFIID riid, void** ppv)
{
    // Both bases derive from IUnknown. QISearch answers a request for IUnknown with the first
    // entry, so the object keeps one COM identity whichever interface is asked.
    static const QITAB table[] = {
        QITABENT(RecordingSink, INameSpaceTreeControlEvents),
        QITABENT(RecordingSink, INameSpaceTreeControlCustomDraw),
        {nullptr, 0},
    };
    return QISearch(this, table, riid, ppv);
}

std::vector<std::string> RecordingSink::calls(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const auto& call : log)
        if (call.compare(0, prefix.size(), prefix) == 0)
            found.push_back(call);
    return found;
}

IFACEMETHODIMP RecordingSink::OnItemClick(IShellItem* psi, NSTCEHITTEST hit, NSTCECLICKTYPE type)
{
    log.push_back("OnItemClick " + describe(psi) + " " + std::to_string(hit) + " " + std::to_string(type));
    return clickAnswer ? *clickAnswer : reply(S_FALSE);
}

IFACEMETHODIMP RecordingSink::OnItemStateChanging(IShellItem* psi, NSTCITEMSTATE mask, NSTCITEMSTATE state)
{
    // The mask comes before the state, both in decimal. Collapsing an item, with NSTCIS_EXPANDED
    // (2) in the mask and cleared in the state, ends in "2 0".
    log.push_back("OnItemStateChanging " + describe(psi) + " " + std::to_string(mask) + " " + std::to_string(state));
    return reply(S_OK);
}

IFACEMETHODIMP RecordingSink::OnItemStateChanged(IShellItem* psi, NSTCITEMSTATE mask, NSTCITEMSTATE state)
{
    log.push_back("OnItemStateChanged " + describe(psi) + " " + std::to_string(mask) + " " + std::to_string(state));
    return reply(S_OK);
}

IFACEMETHODIMP RecordingSink::OnSelectionChanged(IShellItemArray* items)
{
    DWORD count = 0;
    ComRef<IShellItem> first;
    // A null array, a failed count or an empty selection all leave the count at 0 and no first
    // item, logged as "OnSelectionChanged 0 (null)".
    if (items && SUCCEEDED(items->GetCount(&count)) && count)
        items->GetItemAt(0, first.put());
    log.push_back("OnSelectionChanged " + std::to_string(count) + " " + describe(first.get()));
    return reply(S_OK);
}

IFACEMETHODIMP RecordingSink::OnKeyboardInput(UINT msg, WPARAM wParam, LPARAM)
{
    char text[64];
    snprintf(text, sizeof(text), "OnKeyboardInput 0x%x 0x%x", msg, static_cast<unsigned>(wParam));
    log.push_back(text);
    auto answer = keyAnswers.find(wParam);
    // An answer listed for the key wins even over answerAll. Only wParam is looked up, so one
    // entry serves every message that carries that value.
    return answer == keyAnswers.end() ? reply(S_FALSE) : answer->second;
}

IFACEMETHODIMP RecordingSink::OnBeforeExpand(IShellItem* psi)
{
    log.push_back("OnBeforeExpand " + describe(psi));
    return reply(S_OK);
}

IFACEMETHODIMP RecordingSink::OnAfterExpand(IShellItem* psi)
{
    log.push_back("OnAfterExpand " + describe(psi));
    return reply(S_OK);
}

IFACEMETHODIMP RecordingSink::OnBeginLabelEdit(IShellItem* psi)
{
    log.push_back("OnBeginLabelEdit " + describe(psi));
    return reply(S_OK);
}

IFACEMETHODIMP RecordingSink::OnEndLabelEdit(IShellItem* psi)
{
    log.push_back("OnEndLabelEdit " + describe(psi));
    return reply(S_OK);
}

IFACEMETHODIMP RecordingSink::OnGetToolTip(IShellItem* psi, LPWSTR tip, int length)
{
    log.push_back("OnGetToolTip " + describe(psi));
    // Copies at most length - 1 characters and ends the text with a null; a length of 8 gives "tip
    // fro".
    lstrcpynW(tip, L"tip from the sink", length);
    return reply(S_OK);
}

IFACEMETHODIMP RecordingSink::OnGetDefaultIconIndex(IShellItem* psi, int*, int*)
{
    log.push_back("OnGetDefaultIconIndex " + describe(psi));
    return reply(E_NOTIMPL);
}

IFACEMETHODIMP RecordingSink::OnBeforeItemDelete(IShellItem* psi)
{
    log.push_back("OnBeforeItemDelete " + describe(psi));
    return reply(S_OK);
}

IFACEMETHODIMP RecordingSink::OnItemAdded(IShellItem* psi, BOOL isRoot)
{
    log.push_back("OnItemAdded " + describe(psi) + (isRoot ? " root" : ""));
    return reply(S_OK);
}

IFACEMETHODIMP RecordingSink::OnItemDeleted(IShellItem* psi, BOOL isRoot)
{
    log.push_back("OnItemDeleted " + describe(psi) + (isRoot ? " root" : ""));
    return reply(S_OK);
}

IFACEMETHODIMP RecordingSink::OnBeforeStateImageChange(IShellItem* psi)
{
    log.push_back("OnBeforeStateImageChange " + describe(psi));
    // Has its own answer and ignores answerAll, so a test can refuse just this change.
    return stateImageAnswer;
}

IFACEMETHODIMP RecordingSink::OnBeforeContextMenu(IShellItem* psi, REFIID riid, void** ppv)
{
    log.push_back("OnBeforeContextMenu " + describe(psi));
    *ppv = nullptr;
    // QueryInterface adds the reference the caller will release; the test keeps its own hold on
    // the menu.
    return menuToOffer ? menuToOffer->QueryInterface(riid, ppv) : E_NOTIMPL;
}

IFACEMETHODIMP RecordingSink::OnAfterContextMenu(IShellItem* psi, IContextMenu* menu, REFIID, void** ppv)
{
    log.push_back("OnAfterContextMenu " + describe(psi) + (menu && menu == menuToOffer ? " offered menu" : ""));
    *ppv = nullptr;
    return E_NOTIMPL;
}

IFACEMETHODIMP EmptyContextMenu::QueryInterface(REFIID riid, void** ppv)
{
    static const QITAB table[] = {QITABENT(EmptyContextMenu, IContextMenu), {nullptr, 0}};
    return QISearch(this, table, riid, ppv);
}

IFACEMETHODIMP RecordingSink::PrePaint(HDC, RECT*, LRESULT* plres)
{
    // The flags set next ask for the item calls and for PostPaint; without them those calls would
    // not be requested.
    log.push_back("PrePaint");
    *plres = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    return S_OK;
}

IFACEMETHODIMP RecordingSink::PostPaint(HDC, RECT*)
{
    log.push_back("PostPaint");
    return S_OK;
}

IFACEMETHODIMP RecordingSink::ItemPrePaint(HDC, RECT*, NSTCCUSTOMDRAW* item, COLORREF* text, COLORREF*,
                                           LRESULT* plres)
{
    log.push_back("ItemPrePaint " + describe(item->psi) + " text=" + Narrow(item->pszText ? item->pszText : L"") +
                  " level=" + std::to_string(item->iLevel) + " state=" + std::to_string(item->nstcis) +
                  " image=" + std::to_string(item->iImage >= 0));
    if (colourItems)
        *text = textColour;
    *plres = CDRF_NOTIFYPOSTPAINT;
    return S_OK;
}

IFACEMETHODIMP RecordingSink::ItemPostPaint(HDC, RECT*, NSTCCUSTOMDRAW* item)
{
    log.push_back("ItemPostPaint " + describe(item->psi));
    return S_OK;
}

// Starts a program of the Linux side (Wine starts a Unix executable given by its Z: path; it
// gives no handle to wait on, so the caller looks for the program's effect).
bool startUnix(const std::wstring& program, const std::wstring& arguments)
{
    std::wstring line = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup = {sizeof startup};
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return true;
}

// The Linux path of a path under Wine; empty where Wine does not say.
std::wstring unixPathOf(const std::wstring& path)
{
    using ToUnix = char*(CDECL*)(LPCWSTR);
    const auto toUnix = reinterpret_cast<ToUnix>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
    char* unix = toUnix ? toUnix(path.c_str()) : nullptr;
    if (!unix)
        return {};
    const std::string narrowPath = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return std::wstring(narrowPath.begin(), narrowPath.end());
}
