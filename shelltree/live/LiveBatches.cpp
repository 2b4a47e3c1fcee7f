// The live tree's batches (see Live.h): the tree view's drawing or layout kept off while the
// change queue applies a batch, and the passes that read a whole folder again.
#include "live/LiveFolder.h"
#include "model/Names.h"
#include "view/Rows.h"
#include <shlwapi.h>
#include <utility>

namespace shelltree {
namespace {

LONG treesUpdating = 0;  // trees whose redraw is off for changes: what liveTreesUpdating() answers

void treeLayout(HWND tree, bool on) noexcept
{
    const auto treeViewProc = reinterpret_cast<WNDPROC>(GetClassLongPtrW(tree, GCLP_WNDPROC));
    if (treeViewProc)
        CallWindowProcW(treeViewProc, tree, WM_SETREDRAW, on ? TRUE : FALSE, 0);
}

// What a pass read of one entry, as the watcher lists it: its file name (the parsing name
// where the ID spells it only as the ANSI code page can), attributes, write time and size.
void readInto(FolderBaseline& read, IShellFolder* shell, PCUITEMID_CHILD childId)
{
    WIN32_FIND_DATAW data = {};
    if (FAILED(SHGetDataFromIDListW(shell, childId, SHGDFIL_FINDDATA, &data, sizeof(data))) || !data.cFileName[0])
        return;
    wchar_t text[MAX_PATH];
    const wchar_t* name = data.cFileName;
    STRRET parsing = {};
    if (wcschr(name, L'?') && SUCCEEDED(shell->GetDisplayNameOf(childId, SHGDN_INFOLDER | SHGDN_FORPARSING, &parsing)) &&
        SUCCEEDED(StrRetToBufW(&parsing, childId, text, ARRAYSIZE(text))))
        name = text;
    read.entries.add(name, {data.dwFileAttributes, {}, data.ftLastWriteTime, data.nFileSizeLow, 0});
}

} // namespace

LONG liveTreesUpdating() noexcept { return InterlockedCompareExchange(&treesUpdating, 0, 0); }

// The windows go: a tree whose redraw was off no longer counts among those updating.
void Live::forgetQuiet() noexcept
{
    if (quiet != Quiet::none)
        InterlockedDecrement(&treesUpdating);
    quiet = Quiet::none;
}

// ---- Batches -------------------------------------------------------------------------------

// Two ways to keep a batch from drawing. The drawing alone is held (the control's own redraw
// off, view/DrawingHold.h): Wine's tree view still lays out its rows after each insertion,
// about 1 ms a row at 10,000 rows, but turning it back on is cheap. Or the tree view's own
// redraw goes off, through its class procedure past the control's: it stops laying out its
// rows, so that an insertion costs microseconds, but turning it back on costs a pass over every
// row that asks each for its name (about 10 ms per 1,000 rows). That way is taken for large
// batches (a folder read again, or more than ChangeQueue::manyChanges records); it stays off
// from batch to batch, and comes back on in a message of its own (not to add to a batch's time)
// when the queue is empty or it has been off for `redrawPause`. A tree view already held or
// hidden when a batch starts is left so.
void Live::batchStarting(size_t changes, bool rereading) noexcept
{
    HWND tree = rows.treeView();
    const bool large = rereading || changes > ChangeQueue::manyChanges;
    if (!tree || quiet == Quiet::layout || (quiet == Quiet::drawing && !large))
        return;
    if (quiet == Quiet::none) {
        InterlockedIncrement(&treesUpdating);
        redrawOffSince = GetTickCount64();
        visibleWhenOff = (GetWindowLongW(tree, GWL_STYLE) & WS_VISIBLE) != 0;
    } else if (visibleWhenOff) {
        SendMessageW(tree, WM_SETREDRAW, TRUE, 0);  // the drawing's hold gives way to the layout's
    }
    if (large) {
        treeLayout(tree, false);
        quiet = Quiet::layout;
        return;
    }
    if (visibleWhenOff)
        SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
    quiet = Quiet::drawing;
}

void Live::batchDone() noexcept
{
    names.reset();  // the user's setting of extensions is read again for the next batch
    if (quiet == Quiet::none || !(idle() || GetTickCount64() - redrawOffSince >= redrawPause))
        return;
    if (quiet == Quiet::drawing)
        redrawOn();
    else
        SetTimer(window, redrawTimer, USER_TIMER_MINIMUM, nullptr);
}

void Live::redrawOn() noexcept
{
    if (window)
        KillTimer(window, redrawTimer);
    if (quiet == Quiet::none)
        return;
    const Quiet was = std::exchange(quiet, Quiet::none);
    InterlockedDecrement(&treesUpdating);
    HWND tree = rows.treeView();
    if (!tree)
        return;
    if (was == Quiet::drawing) {
        if (visibleWhenOff)
            SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
        return;
    }
    treeLayout(tree, true);
    if (!visibleWhenOff)
        DefWindowProcW(tree, WM_SETREDRAW, FALSE, 0);  // held or hidden as it was before
    else
        InvalidateRect(tree, nullptr, TRUE);
}

void Live::applyChange(const FolderChange& change) noexcept
{
    Folder* folder = folderOf(change.folder);
    Model::Guard guard(rows.model());
    if (!folder) {
        try {
            rootParentChanged(change);
        } catch (...) {
            // Out of memory: the roots stay as they are until their parent's next change.
        }
        return;
    }
    if (Model::gone(folder->node) || !folder->node->enumerated)
        return;
    try {
        if (change.kind == FolderChange::Kind::renamed)
            rename(*folder, change.name, change.newName);
        else
            reconcile(*folder, change.name, change.kind == FolderChange::Kind::removed);
    } catch (...) {
        // Out of memory: the folder is read again later.
        if (queue)
            queue->add({{change.folder, FolderChange::Kind::overflow, {}, {}}});
    }
}

// Every root of the folder is looked at: what is no longer there goes.
void Live::rereadRoots(UINT id) noexcept
{
    Model::Guard guard(rows.model());
    try {
        rootParentChanged({id, FolderChange::Kind::overflow, {}, {}});
    } catch (...) {
        // Out of memory: the roots stay as they are until their parent's next change.
    }
}

bool Live::rereadFolder(UINT id, bool restart, ULONGLONG deadline) noexcept
{
    if (parents.count(id)) {
        rereadRoots(id);
        return true;
    }
    Folder* folder = folderOf(id);
    if (!folder || Model::gone(folder->node) || !folder->node->enumerated)
        return true;
    Model::Guard guard(rows.model());
    try {
        IShellFolder* shell = shellFolder(*folder);
        if (!shell)
            return true;
        if (restart || !folder->pass) {
            folder->pass.reset();
            folder->seen.clear();
            const SHCONTF flags = rows.model().enumFlags(folder->node);
            folder->passRead = FolderBaseline{};
            GetSystemTimeAsFileTime(&folder->passRead.readFrom);
            folder->passRead.folders = (flags & SHCONTF_FOLDERS) != 0;
            folder->passRead.files = (flags & SHCONTF_NONFOLDERS) != 0;
            folder->passRead.hidden = (flags & SHCONTF_INCLUDEHIDDEN) != 0;
            if (shell->EnumObjects(window, flags, folder->pass.put()) != S_OK || !folder->pass)
                return true;
        }
        while (GetTickCount64() < deadline) {
            PITEMID_CHILD childId = nullptr;
            if (folder->pass->Next(1, &childId, nullptr) != S_OK) {
                finishPass(id);
                return true;
            }
            const bool goesOn = passEntry(id, shell, childId);
            ILFree(childId);
            if (!goesOn || !(folder = folderOf(id)))
                return true;
        }
        return false;
    } catch (...) {
        if ((folder = folderOf(id)) != nullptr) {
            folder->pass.reset();
            folder->seen.clear();
        }
    }
    return true;
}

// One entry the pass found, made to match the tree; false when the folder went meanwhile.
bool Live::passEntry(UINT id, IShellFolder* shell, PCUITEMID_CHILD childId)
{
    Folder* folder = folderOf(id);
    Node* node = folder->node;
    std::unique_ptr<Node> made;
    const std::wstring key = keyOf(shell, childId);
    if (folder->path)
        readInto(folder->passRead, shell, childId);
    // A row whose ID has the same bytes, made under the folder as it is named now, is the same
    // entry unchanged: nothing to ask again.
    if (Node* shown = childNamed(*folder, key)) {
        if (sameChildId(shown->item->childId(), childId) &&
            sameIdList(shown->item->parentIdList().combined().get(), node->item->idList().get())) {
            folder->seen.insert(shown);
            return true;
        }
    }
    const bool junctions = (rows.style() & NSTCS_ALLOWJUNCTIONS) != 0;
    const HRESULT hr = rows.model().makeChild(node, shell, childId, junctions, made);
    if (FAILED(hr) || !(folder = folderOf(id)) || Model::gone(node))
        return false;
    merge(*folder, childNamed(*folder, key), hr == S_OK ? std::move(made) : nullptr);
    if (!(folder = folderOf(id)) || Model::gone(node))
        return false;
    if (Node* shown = childNamed(*folder, key))
        folder->seen.insert(shown);
    return true;
}

// The pass is over: what it did not find is gone.
void Live::finishPass(UINT id)
{
    Folder* folder = folderOf(id);
    Node* node = folder->node;
    std::vector<Node*> gone;
    for (auto& child : node->children)
        if (!folder->seen.count(child.get()))
            gone.push_back(child.get());
    folder->pass.reset();
    folder->seen.clear();
    // The tree now shows what the pass read, which may hold entries that the watcher never saw
    // (made after its last look, and perhaps gone before its next): its next look starts from
    // the pass's read, and the records it made before are covered by it.
    if (folder->path && watcher) {
        folder->passRead.complete = true;
        if (watcher->rebase(id, std::move(folder->passRead)) && queue)
            queue->settled(id);
    }
    folder->passRead = FolderBaseline{};
    for (Node* child : gone) {
        if (!(folder = folderOf(id)) || Model::gone(node))
            break;
        removeChild(*folder, child);
    }
}

} // namespace shelltree
