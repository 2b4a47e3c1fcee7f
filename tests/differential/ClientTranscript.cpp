// A client's transcript of one namespace tree control (see ClientTranscript.h).
#include "ClientTranscript.h"
#include "MouseDrag.h"
#include <cstdio>
#include <cstring>

std::string hex(unsigned long value)
{
    char text[16];
    snprintf(text, sizeof(text), "0x%lx", value);
    return text;
}

const char* implementationName(Implementation which)
{
    return which == Implementation::Ours ? "ours" : "Wine's";
}

HRESULT createControl(Implementation which, INameSpaceTreeControl2** control)
{
    if (which == Implementation::Ours)
        return CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(control));
    ShellTreeRevoke();
    const HRESULT hr =
        CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(control));
    ShellTreeRegister();
    return hr;
}

std::string rowText(HWND tree, HTREEITEM row)
{
    if (!row)
        return "(none)";
    wchar_t text[MAX_PATH] = L"";
    TVITEMW item = {};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = row;
    item.pszText = text;
    item.cchTextMax = ARRAYSIZE(text);
    if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return "(gone)";
    return Narrow(text);
}

namespace {

// The tree view messages a client watching the window sees change something, in a form that
// names the row rather than its handle. Queries, images and texts are left out: both controls
// ask and paint in ways of their own.
std::string describeTreeMessage(HWND tree, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const auto row = reinterpret_cast<HTREEITEM>(lParam);
    switch (msg) {
    case TVM_EXPAND:
        return "TVM_EXPAND " + hex(wParam) + " " + rowText(tree, row);
    case TVM_SELECTITEM:
        return "TVM_SELECTITEM " + hex(wParam) + " " + rowText(tree, row);
    case TVM_ENSUREVISIBLE:
        return "TVM_ENSUREVISIBLE " + rowText(tree, row);
    case TVM_DELETEITEM:
        return "TVM_DELETEITEM " + (row == TVI_ROOT || !row ? std::string("(all)") : rowText(tree, row));
    case TVM_SETITEMA:
    case TVM_SETITEMW: {
        const auto* item = reinterpret_cast<const TVITEMEXW*>(lParam);
        if (!item || !(item->mask & (TVIF_STATE | TVIF_STATEEX)))
            return {};
        std::string text = "TVM_SETITEM mask=" + hex(item->mask & (TVIF_STATE | TVIF_STATEEX)) + " " +
                           rowText(tree, item->hItem);
        if (item->mask & TVIF_STATE)
            text += " stateMask=" + hex(item->stateMask) + " state=" + hex(item->state & item->stateMask);
        if (item->mask & TVIF_STATEEX)
            text += " uStateEx=" + hex(item->uStateEx);
        return text;
    }
    default:
        return {};
    }
}

LRESULT CALLBACK recordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data)
{
    if (msg == WM_NCDESTROY)
        RemoveWindowSubclass(hwnd, recordingProc, id);
    const std::string line = describeTreeMessage(hwnd, msg, wParam, lParam);
    if (!line.empty())
        reinterpret_cast<std::vector<std::string>*>(data)->push_back(line);
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

// Calls the sink gets as rows are painted, at times painting chooses.
bool isCustomDraw(const std::string& line)
{
    for (const char* call : {"PrePaint", "PostPaint", "ItemPrePaint", "ItemPostPaint"})
        if (line.compare(0, strlen(call), call) == 0 && (line.size() == strlen(call) || line[strlen(call)] == ' '))
            return true;
    return false;
}

} // namespace

std::vector<std::pair<HTREEITEM, int>> allRows(HWND tree)
{
    std::vector<std::pair<HTREEITEM, int>> found;
    std::vector<HTREEITEM> parents;
    for (HTREEITEM at = TreeView_GetRoot(tree); at || !parents.empty();) {
        if (!at) {
            at = TreeView_GetNextSibling(tree, parents.back());
            parents.pop_back();
            continue;
        }
        found.emplace_back(at, static_cast<int>(parents.size()));
        if (HTREEITEM child = TreeView_GetChild(tree, at)) {
            parents.push_back(at);
            at = child;
        } else {
            at = TreeView_GetNextSibling(tree, at);
        }
    }
    return found;
}

void recordTreeMessages(HWND tree, std::vector<std::string>* lines)
{
    SetWindowSubclass(tree, recordingProc, 1, reinterpret_cast<DWORD_PTR>(lines));
}

Client::Client(INameSpaceTreeControl2* control, HWND tree, RecordingSink& sink, RecordingFilter& filter,
               const TempTree& files)
    : control(control), tree(tree), sink(sink), filter(filter), files(files)
{
}

void Client::say(const std::string& line)
{
    sink.log.push_back(line);
}

void Client::answer(const std::string& call, HRESULT hr)
{
    say(call + " = " + hex(static_cast<unsigned long>(hr)));
    settle();
}

void Client::settle()
{
    PumpMessages();
    auto& log = sink.log;
    for (auto line = log.begin(); line != log.end();) {
        if (isCustomDraw(*line) || line->compare(0, 21, "OnGetDefaultIconIndex") == 0) {
            drawn = drawn || isCustomDraw(*line);
            line = log.erase(line);
        } else {
            ++line;
        }
    }
}

std::string Client::label(const std::wstring& relative)
{
    return relative.empty() ? "(root)" : Narrow(relative);
}

std::string Client::nameOf(IShellItem* found) const
{
    return found ? Narrow(::nameOf(found)) : std::string("(null)");
}

void Client::advise()
{
    answer("TreeAdvise", control->TreeAdvise(static_cast<INameSpaceTreeControlEvents*>(&sink), &cookie));
    say("cookie " + std::string(cookie ? "nonzero" : "0") + ", sink refs " + std::to_string(sink.refs));
}

void Client::unadvise(DWORD which)
{
    answer("TreeUnadvise " + std::string(which == cookie ? "cookie" : "another number"), control->TreeUnadvise(which));
    say("sink refs " + std::to_string(sink.refs));
}

void Client::append(const std::wstring& relative, NSTCROOTSTYLE style, bool filtered)
{
    answer("AppendRoot " + label(relative) + " " + hex(style) +
               (filtered ? " filtered" : ""),
           control->AppendRoot(item(relative).get(), allItems, style, filtered ? &filter : nullptr));
}

void Client::insert(int index, const std::wstring& relative, NSTCROOTSTYLE style)
{
    answer("InsertRoot " + std::to_string(index) + " " + label(relative) + " " + hex(style),
           control->InsertRoot(index, item(relative).get(), allItems, style, nullptr));
}

void Client::remove(const std::wstring& relative)
{
    answer("RemoveRoot " + label(relative), control->RemoveRoot(item(relative).get()));
}

void Client::removeAll()
{
    answer("RemoveAllRoots", control->RemoveAllRoots());
}

void Client::setState(const std::wstring& relative, NSTCITEMSTATE mask, NSTCITEMSTATE flags)
{
    answer("SetItemState " + label(relative) + " " + hex(mask) + " " + hex(flags),
           control->SetItemState(item(relative).get(), mask, flags));
}

void Client::state(const std::wstring& relative)
{
    NSTCITEMSTATE read = 0;
    const HRESULT hr = control->GetItemState(item(relative).get(), 0xffff, &read);
    answer("GetItemState " + label(relative) + " -> " + hex(read), hr);
}

// The names of an array's items, each after a space.
std::string Client::namesIn(IShellItemArray* items) const
{
    DWORD count = 0;
    std::string names;
    if (items && SUCCEEDED(items->GetCount(&count)))
        for (DWORD i = 0; i < count; ++i) {
            ComRef<IShellItem> found;
            items->GetItemAt(i, found.put());
            names += " " + nameOf(found.get());
        }
    return names;
}

void Client::roots()
{
    ComRef<IShellItemArray> found;
    const HRESULT hr = control->GetRootItems(found.put());
    answer("GetRootItems ->" + namesIn(found.get()), hr);
}

void Client::selection()
{
    ComRef<IShellItemArray> found;
    const HRESULT hr = control->GetSelectedItems(found.put());
    answer("GetSelectedItems ->" + namesIn(found.get()), hr);
}

void Client::next(const std::wstring& relative, NSTCGNI how)
{
    ComRef<IShellItem> found;
    const HRESULT hr = control->GetNextItem(relative == L"(null)" ? nullptr : item(relative).get(), how, found.put());
    answer("GetNextItem " + label(relative) + " " + std::to_string(how) + " -> " + nameOf(found.get()), hr);
}

void Client::hitTestAt(POINT client, const char* where)
{
    ComRef<IShellItem> found;
    const HRESULT hr = control->HitTest(&client, found.put());
    answer(std::string("HitTest ") + where + " -> " + nameOf(found.get()), hr);
}

// A client maps GetItemRect's screen rectangle into the control's window before it hit-tests.
void Client::hitTestCentreOf(const std::wstring& relative)
{
    RECT rect = {};
    if (FAILED(control->GetItemRect(item(relative).get(), &rect)))
        return say("no rectangle for " + label(relative));
    HWND host = nullptr;
    IUnknown_GetWindow(control, &host);
    MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&rect), 2);
    hitTestAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, ("centre of " + label(relative)).c_str());
}

// The rectangle is written in the tree view's client coordinates, against the tree view's own.
void Client::rect(const std::wstring& relative)
{
    RECT rect = {};
    const HRESULT hr = control->GetItemRect(item(relative).get(), &rect);
    MapWindowPoints(nullptr, tree, reinterpret_cast<POINT*>(&rect), 2);
    RECT own = {};
    HTREEITEM found = row(relative);
    TreeView_GetItemRect(tree, found, &own, FALSE);
    const bool same = EqualRect(&rect, &own);
    answer("GetItemRect " + label(relative) + " -> " + (SUCCEEDED(hr) ? (same ? "the row's" : "not the row's") : "none"),
           hr);
}

void Client::paint()
{
    drawn = false;
    RedrawWindow(tree, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    settle();
    say(drawn ? "custom draw called" : "custom draw not called");
}

HTREEITEM Client::row(const std::wstring& text) const
{
    if (text.empty())
        return TreeView_GetRoot(tree);
    std::wstring name = text;
    const size_t slash = name.rfind(L'\\');
    if (slash != std::wstring::npos)
        name = name.substr(slash + 1);
    for (const auto& [at, depth] : allRows(tree))
        if (rowText(tree, at) == Narrow(name))
            return at;
    return nullptr;
}

void Client::treeExpand(const std::wstring& text, UINT code)
{
    const LRESULT result = SendMessageW(tree, TVM_EXPAND, code, reinterpret_cast<LPARAM>(row(text)));
    answer("client TVM_EXPAND " + hex(code) + " " + label(text), result ? S_OK : S_FALSE);
}

void Client::treeSelect(const std::wstring& text)
{
    const LRESULT result = SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(row(text)));
    answer("client TVM_SELECTITEM " + label(text), result ? S_OK : S_FALSE);
}

void Client::key(UINT vk)
{
    say("key " + hex(vk));
    SendMessageW(tree, WM_KEYDOWN, vk, 1);
    SendMessageW(tree, WM_KEYUP, vk, 0xC0000001);
    settle();
}

// Real input: the tree view and the controls see the button's state as a user's click sets it.
void Client::click(POINT client)
{
    MapWindowPoints(tree, nullptr, &client, 1);
    ClickWithMouse(client);
    settle();
}

void Client::clickLabel(const std::wstring& text)
{
    RECT box = {};
    HTREEITEM found = row(text);
    if (!found || !TreeView_GetItemRect(tree, found, &box, TRUE))
        return say("no row " + label(text));
    say("click label " + label(text));
    click({(box.left + box.right) / 2, (box.top + box.bottom) / 2});
}

void Client::clickExpando(const std::wstring& text)
{
    RECT box = {};
    HTREEITEM found = row(text);
    if (!found || !TreeView_GetItemRect(tree, found, &box, TRUE))
        return say("no row " + label(text));
    TVHITTESTINFO hit = {};
    hit.pt.y = (box.top + box.bottom) / 2;
    for (hit.pt.x = 0; hit.pt.x < box.left; ++hit.pt.x)
        if (TreeView_HitTest(tree, &hit) == found && (hit.flags & TVHT_ONITEMBUTTON))
            break;
    if (hit.pt.x >= box.left)
        return say("no expando on " + label(text));
    say("click expando " + label(text));
    click(hit.pt);
}

// Every row the tree view holds, depth first, with its state as the tree view reads it.
void Client::rows()
{
    std::string all;
    for (const auto& [at, depth] : allRows(tree)) {
        const UINT state = TreeView_GetItemState(tree, at, TVIS_SELECTED | TVIS_EXPANDED | TVIS_BOLD);
        all += " " + std::string(depth, '-') + rowText(tree, at) + (state & TVIS_SELECTED ? "*" : "") +
               (state & TVIS_EXPANDED ? "+" : "") + (state & TVIS_BOLD ? "!" : "");
    }
    say("rows:" + all);
}
