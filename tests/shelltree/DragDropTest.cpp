// The drag source and the tree view's drop target on real files: the source follows its
// button, the drop target moves or copies a real file through the folder's own drop target,
// and the host's drop handler is asked first and decides.
#include "ShellTreeFixtures.h"
#include "DragSource.h"
#include "DropTarget.h"
#include "FolderDrop.h"
#include "ShellTreeNames.h"
#include "MouseDrag.h"
#include "ShellTree.h"
#include <gtest/gtest.h>
#include <map>

using shelltree::DragSource;
using shelltree::DropSite;
using shelltree::DropTarget;

namespace {

// Records the handler calls with the item they concern; answers as told.
class RecordingDropHandler final : public INameSpaceTreeControlDropHandler {
public:
    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        static const QITAB table[] = {QITABENT(RecordingDropHandler, INameSpaceTreeControlDropHandler), {nullptr, 0}};
        return QISearch(this, table, riid, ppv);
    }
    IFACEMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs); }
    IFACEMETHODIMP_(ULONG) Release() override { return InterlockedDecrement(&refs); }
    IFACEMETHODIMP OnDragEnter(IShellItem* over, IShellItemArray* data, BOOL outside, DWORD, DWORD* effect) override
    {
        DWORD count = 0;
        if (data)
            data->GetCount(&count);
        return note("enter", over, effect, outside ? " outside " + std::to_string(count) : " inside");
    }
    IFACEMETHODIMP OnDragOver(IShellItem* over, IShellItemArray*, DWORD, DWORD* effect) override
    {
        return note("over", over, effect);
    }
    IFACEMETHODIMP OnDragPosition(IShellItem*, IShellItemArray*, int, int) override { return E_NOTIMPL; }
    IFACEMETHODIMP OnDrop(IShellItem* over, IShellItemArray*, int, DWORD, DWORD* effect) override
    {
        return note("drop", over, effect);
    }
    IFACEMETHODIMP OnDropPosition(IShellItem*, IShellItemArray*, int, int) override { return E_NOTIMPL; }
    IFACEMETHODIMP OnDragLeave(IShellItem* over) override { return note("leave", over, nullptr); }

    LONG refs = 1;
    std::vector<std::string> log;
    std::map<std::string, HRESULT> answers;  // by call; E_NOTIMPL where not listed
    DWORD narrowTo = ~0u;                    // effects it leaves in place

private:
    HRESULT note(const std::string& call, IShellItem* over, DWORD* effect, const std::string& extra = "")
    {
        log.push_back(call + " " + Narrow(nameOf(over)) + extra);
        if (effect)
            *effect &= narrowTo;
        const auto found = answers.find(call);
        return found == answers.end() ? E_NOTIMPL : found->second;
    }
};

// The name the shell shows for a file called `fileName`, as a shortcut to it is named.
std::wstring narrowName(const std::wstring& fileName)
{
    shelltree::FileNames names;
    return names.displayName(fileName.c_str(), false);
}

// The path a shortcut file leads to.
std::wstring shortcutTarget(const std::wstring& lnk)
{
    ComRef<IShellLinkW> link;
    ComRef<IPersistFile> file;
    wchar_t path[MAX_PATH] = L"";
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(link.put()))) &&
        SUCCEEDED(link->QueryInterface(IID_PPV_ARGS(file.put()))) && SUCCEEDED(file->Load(lnk.c_str(), STGM_READ)))
        link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH);
    return path;
}

// A tree view whose rows stand for real folders, serving as the drop target's site.
class DropFixture : public testing::Test, public DropSite {
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, ShellTreeLiveObjects());
        tree = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, 0, 0, 300, 200,
                               parent.get(), nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, tree);
        files.add(L"from\\moved.txt");
        files.add(L"from\\copied.txt");
        target = addRow(L"to");
        addRow(L"other");
        ASSERT_EQ(S_OK, DropTarget::create(tree, this, drop.put()));
    }
    void TearDown() override
    {
        drop->detach();
        drop.reset();
        rows.clear();
        DestroyWindow(tree);
        EXPECT_EQ(0, ShellTreeLiveObjects());
    }

    ComRef<IShellItem> itemOf(HTREEITEM row) noexcept override
    {
        const auto found = rows.find(row);
        return found == rows.end() ? ComRef<IShellItem>() : found->second;
    }
    INameSpaceTreeControlDropHandler* dropHandler() noexcept override { return withHandler ? &handler : nullptr; }
    bool draggingFromHere() noexcept override { return false; }

    HTREEITEM addRow(const std::wstring& folder)
    {
        files.add(folder + L"\\");
        TVINSERTSTRUCTW insert = {};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = const_cast<LPWSTR>(folder.c_str());
        const auto row = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
        rows[row] = files.item(folder);
        return row;
    }
    POINTL centreOf(HTREEITEM row) const
    {
        RECT rect = {};
        TreeView_GetItemRect(tree, row, &rect, TRUE);
        POINT point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ClientToScreen(tree, &point);
        return {point.x, point.y};
    }
    ComRef<IDataObject> dataOf(const std::wstring& file) const
    {
        ComRef<IDataObject> data;
        EXPECT_EQ(S_OK, files.item(file)->BindToHandler(nullptr, BHID_DataObject, IID_PPV_ARGS(data.put())));
        return data;
    }
    DWORD chooseDropEffect(HWND owner, POINT at, DWORD offered, DWORD byKeys) noexcept override
    {
        ++menus;
        menuOffered = offered;
        menuDefault = byKeys;
        return realMenu ? DropSite::chooseDropEffect(owner, at, offered, byKeys) : menuAnswer;
    }

    // Enters, moves over and drops onto `row` with `keys` held (a button and modifiers);
    // returns the effect the drop reported.
    DWORD dragOnto(const std::wstring& file, HTREEITEM row, DWORD effects, DWORD keys = MK_LBUTTON)
    {
        ComRef<IDataObject> data = dataOf(file);
        const POINTL point = centreOf(row);
        DWORD effect = effects;
        EXPECT_EQ(S_OK, drop->DragEnter(data.get(), keys, point, &effect));
        effect = effects;
        EXPECT_EQ(S_OK, drop->DragOver(keys, point, &effect));
        effect = effects;
        EXPECT_EQ(S_OK, drop->Drop(data.get(), keys & (MK_CONTROL | MK_SHIFT | MK_ALT), point, &effect));
        PumpMessages();
        return effect;
    }
    bool highlighted(HTREEITEM row) const { return (TreeView_GetItemState(tree, row, TVIS_DROPHILITED) & TVIS_DROPHILITED) != 0; }
    bool exists(const std::wstring& relative) const
    {
        return GetFileAttributesW(files.path(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    TempTree files;
    ParentWindow parent;
    RecordingDropHandler handler;
    bool withHandler = true;
    int menus = 0;  // the drop menu: times shown, what it offered, its default, the answer
    DWORD menuOffered = 0, menuDefault = 0, menuAnswer = DROPEFFECT_NONE;
    bool realMenu = false;
    HWND tree = nullptr;
    HTREEITEM target = nullptr;
    std::map<HTREEITEM, ComRef<IShellItem>> rows;
    ComRef<DropTarget> drop;
};

} // namespace

TEST(DragSource, FollowsTheButtonThatStartedTheDrag)
{
    struct Case {
        DWORD button;
        BOOL escape;
        DWORD keys;
        HRESULT expected;
    };
    const Case cases[] = {
        {MK_LBUTTON, FALSE, MK_LBUTTON, S_OK},
        {MK_LBUTTON, FALSE, 0, DRAGDROP_S_DROP},
        {MK_LBUTTON, TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},
        {MK_LBUTTON, FALSE, MK_LBUTTON | MK_RBUTTON, DRAGDROP_S_CANCEL},
        {MK_RBUTTON, FALSE, MK_RBUTTON | MK_SHIFT, S_OK},
        {MK_RBUTTON, FALSE, MK_SHIFT, DRAGDROP_S_DROP},
        {MK_RBUTTON, FALSE, MK_RBUTTON | MK_LBUTTON, DRAGDROP_S_CANCEL},
    };
    for (const Case& c : cases) {
        ComRef<IDropSource> source;
        ASSERT_EQ(S_OK, DragSource::create(c.button, source.put()));
        EXPECT_EQ(c.expected, source->QueryContinueDrag(c.escape, c.keys))
            << "button " << c.button << " escape " << c.escape << " keys " << c.keys;
        EXPECT_EQ(DRAGDROP_S_USEDEFAULTCURSORS, source->GiveFeedback(DROPEFFECT_COPY));
    }
    IDropSource* none = reinterpret_cast<IDropSource*>(1);
    EXPECT_EQ(E_INVALIDARG, DragSource::create(MK_MBUTTON, &none));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(E_POINTER, DragSource::create(MK_LBUTTON, nullptr));
    EXPECT_EQ(0, ShellTreeLiveObjects());
}

TEST(DragSource, AFileAllowsCopyMoveAndLinkAndNothingWithoutAnItem)
{
    TempTree files;
    files.add(L"a.txt");
    EXPECT_EQ(DWORD(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK), shelltree::allowedEffects(files.item(L"a.txt").get()));
    EXPECT_EQ(DWORD(DROPEFFECT_NONE), shelltree::allowedEffects(nullptr));
    DWORD performed = 1;
    EXPECT_EQ(S_FALSE, shelltree::dragItem(nullptr, MK_LBUTTON, &performed));
    EXPECT_EQ(DWORD(DROPEFFECT_NONE), performed);
}

TEST(FolderDrop, TheKeysAndTheDrivesChooseTheEffect)
{
    constexpr DWORD copy = DROPEFFECT_COPY, move = DROPEFFECT_MOVE, both = copy | move, none = DROPEFFECT_NONE;
    struct Case {
        std::vector<std::wstring> files;
        const wchar_t* folder;
        DWORD keys;
        DWORD allowed;
        DWORD expected;
    };
    const Case cases[] = {
        {{L"C:\\a\\f.txt"}, L"C:\\b", 0, both, move},
        {{L"C:\\a\\f.txt"}, L"D:\\b", 0, both, copy},
        {{L"C:\\a\\f.txt"}, L"C:\\b", MK_CONTROL, both, copy},
        {{L"C:\\a\\f.txt"}, L"D:\\b", MK_SHIFT, both, move},
        {{L"C:\\a\\f.txt"}, L"C:\\b", 0, copy, copy},
        {{L"C:\\a\\f.txt"}, L"C:\\b", MK_CONTROL, move | DROPEFFECT_LINK, move},
        {{L"C:\\a\\f.txt"}, L"C:\\b", 0, DROPEFFECT_LINK, none},
        {{L"C:\\a\\f.txt"}, L"c:\\A", 0, both, none},          // where it is already
        {{L"C:\\a"}, L"C:\\a\\sub", 0, both, none},            // into itself
        {{L"C:\\a"}, L"C:\\ab", 0, both, move},                  // a mere prefix
        {{L"C:\\b\\g.txt", L"C:\\a\\f.txt"}, L"C:\\a", 0, both, none},
        {{}, L"C:\\b", 0, both, none},
        {{L"C:\\a\\f.txt"}, L"", 0, both, none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, shelltree::folderDropEffect(c.files, c.folder, c.keys, c.allowed))
            << Narrow(c.files.empty() ? L"(none)" : c.files[0]) << " into " << Narrow(c.folder) << " keys " << c.keys
            << " allowed " << c.allowed;
}

TEST_F(DropFixture, ADropMovesOrCopiesTheFileThroughTheFoldersOwnTarget)
{
    EXPECT_EQ(DWORD(DROPEFFECT_MOVE), dragOnto(L"from\\moved.txt", target, DROPEFFECT_MOVE));
    EXPECT_TRUE(exists(L"to\\moved.txt"));
    EXPECT_FALSE(exists(L"from\\moved.txt"));
    EXPECT_EQ(DWORD(DROPEFFECT_COPY), dragOnto(L"from\\copied.txt", target, DROPEFFECT_COPY));
    EXPECT_TRUE(exists(L"to\\copied.txt"));
    EXPECT_TRUE(exists(L"from\\copied.txt"));
    EXPECT_EQ((std::vector<std::string>{"enter to outside 1", "over to", "drop to", "enter to outside 1", "over to",
                                        "drop to"}),
              handler.log);
}

TEST_F(DropFixture, ARightButtonDropAsksTheMenuAndDoesWhatItChose)
{
    constexpr DWORD all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    const std::wstring shortcut = narrowName(L"copied.txt") + L" - Shortcut";
    struct Case {
        DWORD keys;
        DWORD answer;
        DWORD expectedDefault;
        const wchar_t* made;  // what appears in `to`; null: nothing
    };
    const Case cases[] = {
        {MK_RBUTTON, DROPEFFECT_COPY, DROPEFFECT_MOVE, L"copied.txt"},
        {MK_RBUTTON | MK_CONTROL, DROPEFFECT_MOVE, DROPEFFECT_COPY, L"copied.txt"},
        {MK_RBUTTON | MK_CONTROL | MK_SHIFT, DROPEFFECT_LINK, DROPEFFECT_LINK, L"%s.lnk"},
        {MK_RBUTTON, DROPEFFECT_LINK, DROPEFFECT_MOVE, L"%s (2).lnk"},  // the name taken: the next one
        {MK_RBUTTON, DROPEFFECT_NONE, DROPEFFECT_MOVE, nullptr},        // Cancel
    };
    for (const Case& c : cases) {
        files.add(L"from\\copied.txt");
        menuAnswer = c.answer;
        menus = 0;
        const DWORD effect = dragOnto(L"from\\copied.txt", target, all, c.keys);
        EXPECT_EQ(1, menus) << "keys " << c.keys;
        EXPECT_EQ(all, menuOffered);
        EXPECT_EQ(c.expectedDefault, menuDefault) << "keys " << c.keys;
        EXPECT_EQ(c.made ? c.answer : DWORD(DROPEFFECT_NONE), effect) << "answer " << c.answer;
        if (!c.made) {
            EXPECT_FALSE(exists(L"to\\copied.txt"));
            EXPECT_TRUE(exists(L"from\\copied.txt")) << "Cancel does nothing";
            continue;
        }
        std::wstring made = c.made;
        const size_t at = made.find(L"%s");
        if (at != std::wstring::npos)
            made.replace(at, 2, shortcut);
        EXPECT_TRUE(exists(L"to\\" + made)) << Narrow(made);
        EXPECT_EQ(c.answer != DROPEFFECT_MOVE, exists(L"from\\copied.txt")) << "only a move takes it away";
        if (c.answer == DROPEFFECT_LINK)
            EXPECT_EQ(Narrow(files.path(L"from\\copied.txt")), Narrow(shortcutTarget(files.path(L"to\\" + made))));
        else
            DeleteFileW(files.path(L"to\\copied.txt").c_str());
    }
    menus = 0;
    dragOnto(L"from\\copied.txt", target, all);
    EXPECT_EQ(0, menus) << "the left button asks no menu";
}

TEST(DropMenu, OffersTheShellsItemsWithTheKeysChoiceInBold)
{
    struct Case {
        DWORD offered;
        DWORD byKeys;
        std::vector<std::wstring> items;
        std::wstring bold;
    };
    const Case cases[] = {
        {DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_MOVE,
         {L"&Copy here", L"&Move here", L"Create &shortcuts here", L"", L"Cancel"}, L"&Move here"},
        {DROPEFFECT_COPY | DROPEFFECT_LINK, DROPEFFECT_LINK, {L"&Copy here", L"Create &shortcuts here", L"", L"Cancel"},
         L"Create &shortcuts here"},
        {DROPEFFECT_COPY, DROPEFFECT_MOVE, {L"&Copy here", L"", L"Cancel"}, L"Cancel"},  // the keys' choice not offered
    };
    for (const Case& c : cases) {
        HMENU menu = shelltree::makeDropMenu(c.offered, c.byKeys);
        ASSERT_NE(nullptr, menu);
        std::vector<std::wstring> items;
        std::wstring bold;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t text[64] = L"";
            GetMenuStringW(menu, i, text, 64, MF_BYPOSITION);
            items.push_back(text);
            if (GetMenuState(menu, i, MF_BYPOSITION) & MF_DEFAULT)
                bold = text;
        }
        EXPECT_EQ(c.items, items) << "offered " << c.offered;
        EXPECT_EQ(Narrow(c.bold), Narrow(bold)) << "offered " << c.offered;
        DestroyMenu(menu);
    }
}

namespace {

// Once the drop menu of the thread `parameter` names is shown, types the keys that choose its
// first item; the menu's loop reads them in order.
DWORD WINAPI PickFirstItem(void* parameter)
{
    const DWORD thread = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(parameter));
    const auto menuShown = [thread] {
        for (HWND h = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); h; h = FindWindowExW(nullptr, h, L"#32768", nullptr))
            if (IsWindowVisible(h) && GetWindowThreadProcessId(h, nullptr) == thread)
                return true;
        return false;
    };
    for (const ULONGLONG until = GetTickCount64() + 10000; !menuShown() && GetTickCount64() < until;)
        Sleep(10);
    INPUT input[4] = {};
    for (int i = 0; i < 4; ++i) {
        input[i].type = INPUT_KEYBOARD;
        input[i].ki.wVk = i < 2 ? VK_DOWN : VK_RETURN;
        input[i].ki.dwFlags = i % 2 ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(4, input, sizeof(INPUT));
    return 0;
}

} // namespace

TEST_F(DropFixture, TheRealDropMenuIsShownAndItsFirstItemCopies)
{
    realMenu = true;
    SetForegroundWindow(parent.get());
    HANDLE keys = CreateThread(nullptr, 0, PickFirstItem,
                               reinterpret_cast<void*>(static_cast<UINT_PTR>(GetCurrentThreadId())), 0, nullptr);
    const DWORD effect = dragOnto(L"from\\copied.txt", target, DROPEFFECT_COPY | DROPEFFECT_MOVE, MK_RBUTTON);
    WaitForSingleObject(keys, 5000);
    CloseHandle(keys);
    EXPECT_EQ(1, menus);
    EXPECT_EQ(DWORD(DROPEFFECT_COPY), effect) << "Copy here, chosen with the keyboard";
    EXPECT_TRUE(exists(L"to\\copied.txt"));
    EXPECT_TRUE(exists(L"from\\copied.txt"));
}

TEST_F(DropFixture, TheHandlersAnswerDecides)
{
    struct Case {
        const char* call;
        HRESULT answer;
        DWORD narrowTo;
        bool copied;
    };
    const Case cases[] = {
        {"enter", E_FAIL, ~0u, false},
        {"over", E_ACCESSDENIED, ~0u, false},
        {"drop", E_FAIL, ~0u, false},
        {"drop", S_OK, ~0u, true},
        {"drop", S_OK, DROPEFFECT_MOVE, false},  // a copy the handler narrowed to nothing
        {"enter", E_NOTIMPL, ~0u, true},          // no opinion
    };
    for (const Case& c : cases) {
        handler.answers = {{c.call, c.answer}};
        handler.narrowTo = c.narrowTo;
        const DWORD effect = dragOnto(L"from\\copied.txt", target, DROPEFFECT_COPY);
        EXPECT_EQ(c.copied, exists(L"to\\copied.txt")) << c.call << " answered " << std::hex << c.answer;
        EXPECT_EQ(c.copied ? DWORD(DROPEFFECT_COPY) : DWORD(DROPEFFECT_NONE), effect) << c.call;
        DeleteFileW(files.path(L"to\\copied.txt").c_str());
    }
}

TEST_F(DropFixture, LeavingARowTellsTheHandlerAndNowhereIsNoDrop)
{
    const HTREEITEM other = TreeView_GetNextSibling(tree, target);
    ComRef<IDataObject> data = dataOf(L"from\\copied.txt");
    DWORD effect = DROPEFFECT_COPY;
    ASSERT_EQ(S_OK, drop->DragEnter(data.get(), MK_LBUTTON, centreOf(target), &effect));
    EXPECT_EQ(DWORD(DROPEFFECT_COPY), effect);
    EXPECT_TRUE(highlighted(target));
    effect = DROPEFFECT_COPY;
    drop->DragOver(MK_LBUTTON, centreOf(other), &effect);
    RECT area;
    GetClientRect(tree, &area);
    POINT below = {10, area.bottom - 40};
    ClientToScreen(tree, &below);
    effect = DROPEFFECT_COPY;
    drop->DragOver(MK_LBUTTON, {below.x, below.y}, &effect);
    EXPECT_EQ(DWORD(DROPEFFECT_NONE), effect) << "no row under the cursor";
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(S_OK, drop->Drop(data.get(), 0, {below.x, below.y}, &effect));
    EXPECT_EQ(DWORD(DROPEFFECT_NONE), effect);
    EXPECT_FALSE(highlighted(target) || highlighted(other));
    EXPECT_EQ((std::vector<std::string>{"enter to outside 1", "leave to", "enter other outside 1", "leave other"}),
              handler.log);
    EXPECT_FALSE(exists(L"to\\copied.txt"));
    EXPECT_FALSE(exists(L"other\\copied.txt"));
}

TEST_F(DropFixture, WithoutAHandlerTheItemsTargetWorksAloneAndADetachedTargetRefuses)
{
    withHandler = false;
    EXPECT_EQ(DWORD(DROPEFFECT_COPY), dragOnto(L"from\\copied.txt", target, DROPEFFECT_COPY));
    EXPECT_TRUE(exists(L"to\\copied.txt"));
    DeleteFileW(files.path(L"to\\copied.txt").c_str());
    drop->detach();
    EXPECT_EQ(DWORD(DROPEFFECT_NONE), dragOnto(L"from\\copied.txt", target, DROPEFFECT_COPY));
    EXPECT_FALSE(exists(L"to\\copied.txt"));
    DWORD effect = 0;
    EXPECT_EQ(E_INVALIDARG, drop->DragOver(0, {0, 0}, nullptr));
    EXPECT_EQ(S_OK, drop->DragOver(0, {0, 0}, &effect));
}

namespace {

// A control in its own window beside others, showing `folder` expanded.
struct TreeAt {
    TreeAt(const TempTree& files, const std::wstring& folder, int left, NSTCSTYLE style = NSTCS_HASEXPANDOS,
           IUnknown* sink = nullptr)
        : window(CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, left, 0, 300, 300, nullptr, nullptr,
                                 nullptr, nullptr))
    {
        CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(control.put()));
        RECT rect = {0, 0, 300, 300};
        control->Initialize(window, &rect, style);
        if (sink)
            control->TreeAdvise(sink, &cookie);
        control->AppendRoot(files.item(folder).get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, NSTCRS_EXPANDED, nullptr);
        tree = treeOf(control.get());
        UpdateWindow(window);
        PumpMessages();
    }
    ~TreeAt()
    {
        if (cookie)
            control->TreeUnadvise(cookie);
        control.reset();
        DestroyWindow(window);
        PumpMessages();
    }
    POINT centreOf(HTREEITEM row) const
    {
        RECT rect = {};
        TreeView_GetItemRect(tree, row, &rect, TRUE);
        POINT point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ClientToScreen(tree, &point);
        return point;
    }
    // Starts dragging `row` as the tree view does when the mouse pulls it; returns after the drop.
    void beginDrag(HTREEITEM row) const
    {
        NMTREEVIEWW notice = {};
        notice.hdr.hwndFrom = tree;
        notice.hdr.idFrom = GetDlgCtrlID(tree);
        notice.hdr.code = TVN_BEGINDRAGW;
        notice.itemNew.mask = TVIF_HANDLE | TVIF_PARAM;
        notice.itemNew.hItem = row;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&notice.itemNew));
        notice.ptDrag = centreOf(row);
        SendMessageW(GetParent(tree), WM_NOTIFY, notice.hdr.idFrom, reinterpret_cast<LPARAM>(&notice));
    }

    HWND window;
    ComRef<INameSpaceTreeControl2> control;
    HWND tree = nullptr;
    DWORD cookie = 0;
};

void dragBetween(const TreeAt& from, HTREEITEM row, const TreeAt& to, HTREEITEM target)
{
    DragWithMouse(from.centreOf(row), to.centreOf(target), [&] { from.beginDrag(row); });
    PumpMessages();
}

bool onDisk(const TempTree& files, const std::wstring& relative)
{
    return GetFileAttributesW(files.path(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

TEST(InProcessDrag, ARowDraggedOntoAnotherTreesFolderMovesTheFileAndTheTreesFollow)
{
    ASSERT_EQ(0, ShellTreeLiveObjects());
    TempTree files;
    files.add(L"from\\moved.txt");
    files.add(L"to\\");
    RecordingDropHandler handler;
    {
        TreeAt from(files, L"from", 0), to(files, L"to", 320, NSTCS_HASEXPANDOS, &handler);
        const HTREEITEM row = TreeView_GetChild(from.tree, TreeView_GetRoot(from.tree));
        ASSERT_NE(nullptr, row);
        dragBetween(from, row, to, TreeView_GetRoot(to.tree));
        EXPECT_TRUE(onDisk(files, L"to\\moved.txt")) << "moved within one drive";
        EXPECT_FALSE(onDisk(files, L"from\\moved.txt"));
        PumpUntil([&] { return TreeView_GetCount(to.tree) == 2 && TreeView_GetCount(from.tree) == 1; }, 5000);
        EXPECT_EQ(2u, TreeView_GetCount(to.tree)) << "the file shows where it went";
        EXPECT_EQ(1u, TreeView_GetCount(from.tree)) << "and no longer where it was";
        ASSERT_FALSE(handler.log.empty());
        EXPECT_EQ("enter to outside 1", handler.log.front()) << "the host's handler hears of the drag first";
        EXPECT_EQ("drop to", handler.log.back());
    }
    EXPECT_EQ(1, handler.refs);
    EXPECT_EQ(0, ShellTreeLiveObjects());
}

TEST(InProcessDrag, WithDragAndDropDisabledNoDropReachesTheTree)
{
    ASSERT_EQ(0, ShellTreeLiveObjects());
    TempTree files;
    files.add(L"from\\kept.txt");
    files.add(L"to\\");
    {
        TreeAt from(files, L"from", 0), to(files, L"to", 320, NSTCS_HASEXPANDOS | NSTCS_DISABLEDRAGDROP);
        dragBetween(from, TreeView_GetChild(from.tree, TreeView_GetRoot(from.tree)), to, TreeView_GetRoot(to.tree));
        EXPECT_TRUE(onDisk(files, L"from\\kept.txt"));
        EXPECT_FALSE(onDisk(files, L"to\\kept.txt"));
        EXPECT_EQ(S_OK, RevokeDragDrop(to.tree)) << "registered, so that a program's revoke has something to undo";
    }
    EXPECT_EQ(0, ShellTreeLiveObjects());
}

TEST(InProcessDrag, ADragWithinOneTreeDropsOnTheRowUnderTheCursor)
{
    ASSERT_EQ(0, ShellTreeLiveObjects());
    TempTree files;
    files.add(L"to\\moved.txt");
    files.add(L"to\\folder\\");
    {
        TreeAt to(files, L"to", 320);
        const HTREEITEM folder = findTreeItem(to.tree, TreeView_GetRoot(to.tree), L"folder");
        const HTREEITEM moved = findTreeItem(to.tree, TreeView_GetRoot(to.tree), L"moved.txt");
        ASSERT_TRUE(folder && moved);
        DragWithMouse(to.centreOf(moved), to.centreOf(folder), [&] { to.beginDrag(moved); });
        EXPECT_TRUE(onDisk(files, L"to\\folder\\moved.txt"));
        EXPECT_FALSE(onDisk(files, L"to\\moved.txt"));
    }
    EXPECT_EQ(0, ShellTreeLiveObjects());
}

namespace {

int firstVisibleIndex(HWND tree)
{
    const HTREEITEM first = TreeView_GetFirstVisible(tree);
    int index = 0;
    for (HTREEITEM row = TreeView_GetRoot(tree); row && row != first; row = TreeView_GetNextVisible(tree, row))
        ++index;
    return index;
}

} // namespace

// Wine's drag loop hears nothing of real mouse moves made during a drag (it tells the target of
// where the drag starts and where it is dropped), nor runs timers: the calls a moving mouse makes
// are made here.
TEST_F(DropFixture, AClosedFolderUnderTheDragOpensAfterTheHoverTime)
{
    TVINSERTSTRUCTW insert = {};
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<LPWSTR>(L"inside");
    for (HTREEITEM folder : {target, TreeView_GetNextSibling(tree, target)}) {
        insert.hParent = folder;
        SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert));
    }
    const HTREEITEM other = TreeView_GetNextSibling(tree, target);
    const auto expanded = [&](HTREEITEM r) { return (TreeView_GetItemState(tree, r, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; };
    ComRef<IDataObject> data = dataOf(L"from\\copied.txt");
    DWORD effect = DROPEFFECT_COPY;
    ASSERT_EQ(S_OK, drop->DragEnter(data.get(), MK_LBUTTON, centreOf(other), &effect));
    drop->DragOver(MK_LBUTTON, centreOf(other), &effect);  // only crossed on the way
    const ULONGLONG arrived = GetTickCount64();
    drop->DragOver(MK_LBUTTON, centreOf(target), &effect);
    EXPECT_FALSE(expanded(target)) << "not at once";
    const auto hovered = [&] {
        effect = DROPEFFECT_COPY;
        drop->DragOver(MK_LBUTTON, centreOf(target), &effect);
        return expanded(target);
    };
    ASSERT_TRUE(PumpUntil(hovered));
    EXPECT_GE(GetTickCount64() - arrived, DropTarget::hoverExpandDelay) << "not before the hover time";
    EXPECT_TRUE(expanded(target)) << "hovered past the hover time";
    EXPECT_FALSE(expanded(other)) << "only crossed";
    drop->DragLeave();
}

TEST_F(DropFixture, ADragAtTheTopOrBottomEdgeScrollsATallTree)
{
    for (int i = 0; i < 40; ++i)
        addRow(L"row " + std::to_wstring(100 + i));
    RECT area = {};
    GetClientRect(tree, &area);
    // Holds the drag at height `y` until `done` answers true; answers it.
    const auto holdUntil = [&](int y, const std::function<bool()>& done) {
        POINT point = {60, y};
        ClientToScreen(tree, &point);
        return PumpUntil([&] {
            DWORD effect = DROPEFFECT_COPY;
            drop->DragOver(MK_LBUTTON, {point.x, point.y}, &effect);
            return done();
        });
    };
    ComRef<IDataObject> data = dataOf(L"from\\copied.txt");
    DWORD effect = DROPEFFECT_COPY;
    ASSERT_EQ(S_OK, drop->DragEnter(data.get(), MK_LBUTTON, centreOf(target), &effect));
    ASSERT_EQ(0, firstVisibleIndex(tree));
    ASSERT_TRUE(holdUntil(area.bottom - 3, [&] { return firstVisibleIndex(tree) > 3; }))
        << "at the bottom edge it scrolls down";
    const int scrolled = firstVisibleIndex(tree);
    ASSERT_TRUE(holdUntil(area.top + 3, [&] { return firstVisibleIndex(tree) < scrolled; }))
        << "at the top edge it scrolls back up";
    const int back = firstVisibleIndex(tree);
    EXPECT_EQ(scrolled - 1, back) << "a line at a time";
    const ULONGLONG since = GetTickCount64();
    holdUntil((area.top + area.bottom) / 2, [&] { return GetTickCount64() - since > 3 * DropTarget::scrollInterval; });
    EXPECT_EQ(back, firstVisibleIndex(tree)) << "in the middle it stays";
    drop->DragLeave();
}
