// The drag source and the tree view's drop target on real files: the source follows its
// button, the drop target moves or copies a real file through the folder's own drop target,
// and the host's drop handler is asked first and decides.
#include "ShellTreeFixtures.h"
#include "dragdrop/DragSource.h"
#include "dragdrop/DropTarget.h"
#include "dragdrop/FolderDrop.h"
#include "model/Names.h"
#include "MouseDrag.h"
#include "TestFiles.h"
#include "ShellTree.h"
#include <gtest/gtest.h>
#include <functional>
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
        // QISearch walks the table up to the null entry and adds the reference itself. A request
        // for IUnknown is met by the first interface listed.
        static const QITAB table[] = {QITABENT(RecordingDropHandler, INameSpaceTreeControlDropHandler), {nullptr, 0}};
        return QISearch(this, table, riid, ppv);
    }
    // The count is kept but frees nothing at zero, because the handler is a member of the fixture
    // or a local of a test. Its owner must outlive whatever holds a reference to it.
    IFACEMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs); }
    IFACEMETHODIMP_(ULONG) Release() override { return InterlockedDecrement(&refs); }
    // Only this call logs whether the drag came from outside and how many items it carries, so one
    // file dragged onto `to` gives "enter to outside 1". Without a data object the count stays 0.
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
    // The position calls write nothing to the log, so the logs that tests compare hold only enter,
    // over, drop and leave.
    IFACEMETHODIMP OnDragPosition(IShellItem*, IShellItemArray*, int, int) override { return E_NOTIMPL; }
    IFACEMETHODIMP OnDrop(IShellItem* over, IShellItemArray*, int, DWORD, DWORD* effect) override
    {
        return note("drop", over, effect);
    }
    IFACEMETHODIMP OnDropPosition(IShellItem*, IShellItemArray*, int, int) override { return E_NOTIMPL; }
    // A leave carries no effect, so note gets null and skips the narrowing.
    IFACEMETHODIMP OnDragLeave(IShellItem* over) override { return note("leave", over, nullptr); }

    // Starts at 1 for the owner's own reference. A test can check for 1 afterwards to see that the
    // control gave back what it took.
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
    // If creating the link, asking for its file interface or loading it fails, GetPath is not
    // called and the result is an empty string. A comparison with a real path then fails in the
    // test instead of crashing here. SLGP_RAWPATH takes the path as it is stored, with environment
    // variables unexpanded.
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
    // The count of live objects has to be zero before anything is made, so that a leak found in
    // TearDown belongs to this test. The tree and its rows exist before the drop target is created
    // on them.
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
    // Detaches the drop target while the tree window still exists, then lets go of the target and
    // the items before the window goes. Only after that is the live object count checked, since a
    // reference still held here could look like a leak.
    void TearDown() override
    {
        drop->detach();
        drop.reset();
        rows.clear();
        DestroyWindow(tree);
        EXPECT_EQ(0, ShellTreeLiveObjects());
    }

    // A row that is not in the map, the null row included, gives an empty reference. Looking it up
    // with find rather than the index operator keeps such a question from adding an entry.
    ComRef<IShellItem> itemOf(HTREEITEM row) noexcept override
    {
        const auto found = rows.find(row);
        return found == rows.end() ? ComRef<IShellItem>() : found->second;
    }
    // Reads withHandler at each call, so a test can still turn the handler off after SetUp has
    // created the drop target.
    INameSpaceTreeControlDropHandler* dropHandler() noexcept override { return withHandler ? &handler : nullptr; }
    bool draggingFromHere() noexcept override { return false; }

    HTREEITEM addRow(const std::wstring& folder)
    {
        // The trailing backslash asks for a folder rather than a file.
        files.add(folder + L"\\");
        TVINSERTSTRUCTW insert = {};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        // The tree view copies the text while it inserts the row, so the string need not outlive
        // the call. The cast is there only because the structure also serves for reading text
        // back.
        insert.item.pszText = const_cast<LPWSTR>(folder.c_str());
        const auto row = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
        rows[row] = files.item(folder);
        return row;
    }
    // Measures the row's label alone, which the TRUE asks for, so the point lies on the text and
    // not in the empty space beside it. The result is in screen coordinates, as a drop target
    // expects them.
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
    // Counts the call and keeps what was offered before answering, so tests can check the menu's
    // input even when no menu appears. With realMenu set, the base class shows the actual menu and
    // its choice is returned.
    DWORD chooseDropEffect(HWND owner, POINT at, DWORD offered, DWORD byKeys) noexcept override
    {
        ++menus;
        menuOffered = offered;
        menuDefault = byKeys;
        return realMenu ? DropSite::chooseDropEffect(owner, at, offered, byKeys) : menuAnswer;
    }

    shelltree::ConflictAnswer answerConflict(HWND owner, const shelltree::DropConflict& conflict) noexcept override
    {
        asked.push_back(Narrow(conflict.existing.substr(files.path().size() + 1)) +
                        (conflict.replaceable() ? "" : " (not replaceable)"));
        if (realQuestion)
            return DropSite::answerConflict(owner, conflict);
        if (answers.empty())
            return shelltree::ConflictAnswer::cancel;
        const shelltree::ConflictAnswer answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    // The shell's data object for several items of one folder.
    ComRef<IDataObject> dataOf(const std::vector<std::wstring>& dragged) const
    {
        const std::wstring first = dragged.front();
        ComRef<IShellFolder> folder;
        EXPECT_EQ(S_OK, files.item(first.substr(0, first.find_last_of(L'\\')))
                            ->BindToHandler(nullptr, BHID_SFObject, IID_PPV_ARGS(folder.put())));
        std::vector<PITEMID_CHILD> children;
        for (const std::wstring& file : dragged) {
            PIDLIST_RELATIVE child = nullptr;
            std::wstring name = file.substr(file.find_last_of(L'\\') + 1);
            EXPECT_EQ(S_OK, folder->ParseDisplayName(nullptr, nullptr, &name[0], nullptr, &child, nullptr));
            children.push_back(static_cast<PITEMID_CHILD>(child));
        }
        ComRef<IDataObject> data;
        EXPECT_EQ(S_OK, folder->GetUIObjectOf(nullptr, static_cast<UINT>(children.size()),
                                              const_cast<PCUITEMID_CHILD_ARRAY>(children.data()), IID_IDataObject,
                                              nullptr, data.putVoid()));
        for (PITEMID_CHILD child : children)
            ILFree(child);
        return data;
    }

    // Enters, moves over and drops onto `row` with `keys` held (a button and modifiers);
    // returns the effect the drop reported. `beforeDrop` runs between the last move and the drop.
    DWORD dragOnto(const std::wstring& file, HTREEITEM row, DWORD effects, DWORD keys = MK_LBUTTON)
    {
        return dragOnto(std::vector<std::wstring>{file}, row, effects, keys);
    }
    DWORD dragOnto(const std::vector<std::wstring>& dragged, HTREEITEM row, DWORD effects, DWORD keys = MK_LBUTTON)
    {
        ComRef<IDataObject> data = dragged.size() == 1 ? dataOf(dragged.front()) : dataOf(dragged);
        const POINTL point = centreOf(row);
        DWORD effect = effects;
        EXPECT_EQ(S_OK, drop->DragEnter(data.get(), keys, point, &effect));
        effect = effects;
        EXPECT_EQ(S_OK, drop->DragOver(keys, point, &effect));
        if (beforeDrop)
            beforeDrop();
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
    std::vector<std::string> asked;  // the conflicts asked about, by the name met in the folder
    std::vector<shelltree::ConflictAnswer> answers;  // given in turn; cancel once they run out
    bool realQuestion = false;
    std::function<void()> beforeDrop;
    HWND tree = nullptr;
    HTREEITEM target = nullptr;
    std::map<HTREEITEM, ComRef<IShellItem>> rows;
    ComRef<DropTarget> drop;
};

} // namespace

// Each case asks a fresh source once. Escape or a second mouse button cancels, the starting button
// being up drops, and anything else goes on. Modifiers play no part: a right-button drag with only
// MK_SHIFT left is a drop.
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
    // A made-up non-null value, so the check below shows that a failed create clears the caller's
    // pointer. It must not be used as an object.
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
    // Starts at 1 so that the expected zero has to be written by dragItem. Without an item no drag
    // begins, which is reported as S_FALSE and not as an error.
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

// Each drag allows a single effect, so the result does not depend on whether the folders share a
// drive. The handler has no answers listed and returns E_NOTIMPL, which leaves the work to the
// folder's own drop target.
TEST_F(DropFixture, ADropMovesOrCopiesTheFileThroughTheFoldersOwnTarget)
{
    EXPECT_EQ(DWORD(DROPEFFECT_MOVE), dragOnto(L"from\\moved.txt", target, DROPEFFECT_MOVE));
    EXPECT_TRUE(exists(L"to\\moved.txt"));
    EXPECT_FALSE(exists(L"from\\moved.txt"));
    EXPECT_EQ(DWORD(DROPEFFECT_COPY), dragOnto(L"from\\copied.txt", target, DROPEFFECT_COPY));
    EXPECT_TRUE(exists(L"to\\copied.txt"));
    EXPECT_TRUE(exists(L"from\\copied.txt"));
    // A drop ends the drag without a leave, and entering a row does not log an extra "over".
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
    PumpUntil(menuShown, 10000);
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

// A failure from any of the three calls stops the drop, while S_OK or E_NOTIMPL lets it go on. The
// drop target's own calls still return S_OK, which dragOnto checks; a refusal shows only as an
// effect of none.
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
        // Replaces the whole map, so an answer from the previous case cannot linger.
        handler.answers = {{c.call, c.answer}};
        handler.narrowTo = c.narrowTo;
        const DWORD effect = dragOnto(L"from\\copied.txt", target, DROPEFFECT_COPY);
        EXPECT_EQ(c.copied, exists(L"to\\copied.txt")) << c.call << " answered " << std::hex << c.answer;
        EXPECT_EQ(c.copied ? DWORD(DROPEFFECT_COPY) : DWORD(DROPEFFECT_NONE), effect) << c.call;
        // Clears the copy so that the next case starts without it. Where nothing was copied, the
        // call simply fails and changes nothing.
        DeleteFileW(files.path(L"to\\copied.txt").c_str());
    }
}

// Going from one row to another tells the handler of the leave before the new enter, and the first
// move onto the new row counts as its enter, with no "over" besides.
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
    // Two rows fill only the top of the 200-pixel tree, so a point 40 pixels above the bottom of
    // its client area has no row under it.
    POINT below = {10, area.bottom - 40};
    ClientToScreen(tree, &below);
    effect = DROPEFFECT_COPY;
    drop->DragOver(MK_LBUTTON, {below.x, below.y}, &effect);
    EXPECT_EQ(DWORD(DROPEFFECT_NONE), effect) << "no row under the cursor";
    effect = DROPEFFECT_COPY;
    // A drop on empty space succeeds but does nothing. The handler is not told, since it already
    // heard the leave for the last row.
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
    // After detaching, the calls still return S_OK but report no effect, so a late drag is refused
    // without an error. TearDown detaches again, so a second call has to be harmless.
    drop->detach();
    EXPECT_EQ(DWORD(DROPEFFECT_NONE), dragOnto(L"from\\copied.txt", target, DROPEFFECT_COPY));
    EXPECT_FALSE(exists(L"to\\copied.txt"));
    DWORD effect = 0;
    // A null effect pointer is rejected even after detaching, while the same call with a valid one
    // succeeds.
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
        // Revoking succeeds only for a window that is registered, so the result shows that the
        // tree still has a drop target although drops are disabled.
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
        // Rows are looked up by name, so the test does not depend on how folders and files are
        // sorted.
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

// Counts the rows from the root down to the one at the top of the window. The next visible row
// here means one not hidden in a collapsed parent, whether or not it is on the screen. At the top
// the result is 0.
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

namespace {

using shelltree::ConflictAnswer;

// A file's text, "<folder>" for a folder, "<none>" where nothing is.
std::string onDiskAs(const TempTree& files, const std::wstring& relative)
{
    const std::wstring path = files.path(relative);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return "<none>";
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return "<folder>";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    char text[256] = "";
    DWORD read = 0;
    ReadFile(file, text, sizeof text - 1, &read, nullptr);
    CloseHandle(file);
    return std::string(text, read);
}

// Makes each entry: a folder where the text is "<folder>", otherwise a file holding the text.
void makeOnDisk(TempTree& files, const std::vector<std::pair<std::wstring, std::string>>& entries)
{
    for (const auto& [relative, text] : entries) {
        if (text == "<folder>") {
            files.add(relative + L"\\");
            continue;
        }
        files.add(relative);
        HANDLE file = CreateFileW(files.path(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(file);
    }
}

} // namespace

// Every case drops onto `to` and then reads the disk: nothing the user did not agree to is
// replaced or merged, and the effect reported is a move only when everything moved.
TEST_F(DropFixture, ADropReplacesOnlyWhatTheUserAgreedToAndReportsWhatItDid)
{
    constexpr DWORD copy = DROPEFFECT_COPY, move = DROPEFFECT_MOVE, none = DROPEFFECT_NONE;
    constexpr ConflictAnswer replace = ConflictAnswer::replace, skip = ConflictAnswer::skip,
                             cancel = ConflictAnswer::cancel;
    using Entries = std::vector<std::pair<std::wstring, std::string>>;
    struct Case {
        const char* what;
        Entries before;
        std::vector<std::wstring> dragged;
        DWORD effect;
        std::vector<ConflictAnswer> answers;
        DWORD expected;
        std::vector<std::string> asked;
        Entries after;
    };
    const Entries sameName = {{L"from\\same.txt", "new"}, {L"to\\same.txt", "old"}};
    const Entries three = {{L"from\\one.txt", "1"}, {L"from\\same.txt", "new"}, {L"from\\two.txt", "2"},
                           {L"to\\same.txt", "old"}};
    const std::vector<std::wstring> threeDragged = {L"from\\one.txt", L"from\\same.txt", L"from\\two.txt"};
    const Case cases[] = {
        {"a move, skipped", sameName, {L"from\\same.txt"}, move, {skip}, none, {"to\\same.txt"},
         {{L"to\\same.txt", "old"}, {L"from\\same.txt", "new"}}},
        {"a move, replaced", sameName, {L"from\\same.txt"}, move, {replace}, move, {"to\\same.txt"},
         {{L"to\\same.txt", "new"}, {L"from\\same.txt", "<none>"}}},
        {"a move, cancelled", sameName, {L"from\\same.txt"}, move, {cancel}, none, {"to\\same.txt"},
         {{L"to\\same.txt", "old"}, {L"from\\same.txt", "new"}}},
        {"a copy, skipped", sameName, {L"from\\same.txt"}, copy, {skip}, none, {"to\\same.txt"},
         {{L"to\\same.txt", "old"}, {L"from\\same.txt", "new"}}},
        {"a copy, replaced", sameName, {L"from\\same.txt"}, copy, {replace}, copy, {"to\\same.txt"},
         {{L"to\\same.txt", "new"}, {L"from\\same.txt", "new"}}},
        {"a copy, cancelled", sameName, {L"from\\same.txt"}, copy, {cancel}, none, {"to\\same.txt"},
         {{L"to\\same.txt", "old"}, {L"from\\same.txt", "new"}}},
        {"a folder onto a file of its name", {{L"from\\X\\in.txt", "in"}, {L"to\\X", "file"}}, {L"from\\X"}, move,
         {replace}, none, {"to\\X (not replaceable)"}, {{L"to\\X", "file"}, {L"from\\X\\in.txt", "in"}}},
        {"a file onto a folder of its name", {{L"from\\Y.txt", "file"}, {L"to\\Y.txt\\in.txt", "in"}}, {L"from\\Y.txt"},
         move, {replace}, none, {"to\\Y.txt (not replaceable)"},
         {{L"to\\Y.txt\\in.txt", "in"}, {L"from\\Y.txt", "file"}}},
        {"a folder onto a folder of its name", {{L"from\\D\\a.txt", "new"}, {L"to\\D\\b.txt", "old"}}, {L"from\\D"},
         copy, {replace}, none, {"to\\D (not replaceable)"},
         {{L"to\\D\\a.txt", "<none>"}, {L"to\\D\\b.txt", "old"}, {L"from\\D\\a.txt", "new"}}},
        {"several files moved", {{L"from\\one.txt", "1"}, {L"from\\two.txt", "2"}, {L"from\\sub\\in.txt", "in"}},
         {L"from\\one.txt", L"from\\two.txt", L"from\\sub"}, move, {}, move, {},
         {{L"to\\one.txt", "1"}, {L"to\\two.txt", "2"}, {L"to\\sub\\in.txt", "in"}, {L"from\\one.txt", "<none>"},
          {L"from\\two.txt", "<none>"}, {L"from\\sub", "<none>"}}},
        {"several files copied", {{L"from\\one.txt", "1"}, {L"from\\two.txt", "2"}}, {L"from\\one.txt", L"from\\two.txt"},
         copy, {}, copy, {}, {{L"to\\one.txt", "1"}, {L"to\\two.txt", "2"}, {L"from\\one.txt", "1"}}},
        {"several files, one skipped", three, threeDragged, move, {skip}, none, {"to\\same.txt"},
         {{L"to\\one.txt", "1"}, {L"to\\two.txt", "2"}, {L"to\\same.txt", "old"}, {L"from\\same.txt", "new"},
          {L"from\\one.txt", "<none>"}}},
        {"several files, cancelled at the second", three, threeDragged, move, {cancel}, none, {"to\\same.txt"},
         {{L"to\\one.txt", "1"}, {L"to\\two.txt", "<none>"}, {L"to\\same.txt", "old"}, {L"from\\same.txt", "new"},
          {L"from\\two.txt", "2"}}},
    };
    for (const Case& c : cases) {
        RemoveTree(files.path(L"from"));
        RemoveTree(files.path(L"to"));
        files.add(L"from\\");
        files.add(L"to\\");
        makeOnDisk(files, c.before);
        answers = c.answers;
        asked.clear();
        EXPECT_EQ(c.expected, dragOnto(c.dragged, target, DROPEFFECT_COPY | DROPEFFECT_MOVE,
                                       MK_LBUTTON | (c.effect == copy ? MK_CONTROL : MK_SHIFT)))
            << c.what;
        EXPECT_EQ(c.asked, asked) << c.what;
        for (const auto& [relative, text] : c.after)
            EXPECT_EQ(text, onDiskAs(files, relative)) << c.what << ": " << Narrow(relative);
    }
}

TEST_F(DropFixture, ADropOntoAFolderThatWentDoesNothingAndSaysSo)
{
    struct Case {
        const char* what;
        bool fileInItsPlace;
        HRESULT expected;
    };
    const Case cases[] = {
        {"the folder removed", false, HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
        {"a file in its place", true, HRESULT_FROM_WIN32(ERROR_DIRECTORY)},
    };
    for (const Case& c : cases) {
        makeOnDisk(files, {{L"from\\moved.txt", "moved"}});
        beforeDrop = [&] {
            RemoveTree(files.path(L"to"));
            if (c.fileInItsPlace)
                makeOnDisk(files, {{L"to", "in its place"}});
        };
        EXPECT_EQ(DWORD(DROPEFFECT_NONE), dragOnto(L"from\\moved.txt", target, DROPEFFECT_MOVE)) << c.what;
        EXPECT_EQ("moved", onDiskAs(files, L"from\\moved.txt")) << c.what;
        EXPECT_EQ(c.fileInItsPlace ? "in its place" : "<none>", onDiskAs(files, L"to")) << c.what;
        EXPECT_EQ(c.expected, shelltree::dropFiles({files.path(L"from\\moved.txt")}, files.path(L"to"), DROPEFFECT_MOVE,
                                                   nullptr, nullptr))
            << c.what;
        beforeDrop = nullptr;
        RemoveTree(files.path(L"to"));
        files.add(L"to\\");
    }
}

namespace {

// Whether a new file can be made in `folder` (and made it go again).
bool writable(const std::wstring& folder)
{
    const std::wstring probe = folder + L"\\probe.tmp";
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    DeleteFileW(probe.c_str());
    return true;
}

// Starts `arguments` with chattr and waits until `folder` is writable or not, as `wanted`.
bool chattr(const std::wstring& arguments, const std::wstring& folder, bool wanted)
{
    if (!startUnix(L"Z:\\usr\\bin\\chattr", arguments))
        return false;
    return PumpUntil([&] { return writable(folder) == wanted; }, 5000);
}

// Makes a folder one whose entries cannot be removed, for as long as it lives. The tests run as
// root, whom permissions do not stop: the folder is made immutable instead.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const std::wstring& path) : folder(path), unix(unixPathOf(path))
    {
        made = !unix.empty() && chattr(L"+i \"" + unix + L"\"", folder, false);
    }
    ~UnwritableFolder()
    {
        // Undone whatever `made` says: a folder left immutable outlives the test's own removal.
        if (!unix.empty())
            chattr(L"-i \"" + unix + L"\"", folder, true);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;
    bool made = false;

private:
    std::wstring folder;
    std::wstring unix;
};

} // namespace

TEST_F(DropFixture, AMoveThatCannotTakeTheFilesAwayReportsNoMove)
{
    struct Case {
        const char* what;
        std::vector<std::wstring> dragged;
    };
    const Case cases[] = {
        {"one file", {L"from\\kept.txt"}},
        {"several files", {L"from\\kept.txt", L"from\\also.txt"}},
    };
    for (const Case& c : cases) {
        makeOnDisk(files, {{L"from\\kept.txt", "kept"}, {L"from\\also.txt", "also"}});
        {
            UnwritableFolder unwritable(files.path(L"from"));
            ASSERT_TRUE(unwritable.made) << "chattr +i on the source folder";
            EXPECT_EQ(DWORD(DROPEFFECT_NONE), dragOnto(c.dragged, target, DROPEFFECT_MOVE)) << c.what;
        }
        for (const std::wstring& file : c.dragged)
            EXPECT_NE("<none>", onDiskAs(files, file)) << c.what << ": " << Narrow(file);
    }
    // A file another program holds open without delete sharing cannot move either.
    makeOnDisk(files, {{L"from\\held.txt", "held"}});
    HANDLE held = CreateFileW(files.path(L"from\\held.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(DWORD(DROPEFFECT_NONE), dragOnto(L"from\\held.txt", target, DROPEFFECT_MOVE));
    CloseHandle(held);
    EXPECT_EQ("held", onDiskAs(files, L"from\\held.txt"));
}

namespace {

struct QuestionSeen {
    DWORD thread = 0;
    HWND owner = nullptr;
    std::wstring text;
    bool found = false;
};

BOOL CALLBACK CollectText(HWND child, LPARAM param)
{
    wchar_t text[1024] = L"";
    GetWindowTextW(child, text, 1024);
    reinterpret_cast<QuestionSeen*>(param)->text += std::wstring(text) + L"|";
    return TRUE;
}

BOOL CALLBACK AnswerNo(HWND window, LPARAM param)
{
    auto seen = reinterpret_cast<QuestionSeen*>(param);
    wchar_t type[16] = L"";
    GetClassNameW(window, type, 16);
    if (lstrcmpW(type, L"#32770") != 0 || !IsWindowVisible(window))
        return TRUE;
    seen->found = true;
    seen->owner = GetWindow(window, GW_OWNER);
    EnumChildWindows(window, CollectText, param);
    PostMessageW(window, WM_COMMAND, IDNO, 0);
    return FALSE;
}

DWORD WINAPI AnswerTheQuestion(void* param)
{
    auto seen = static_cast<QuestionSeen*>(param);
    PumpUntil([seen] {
        EnumThreadWindows(seen->thread, AnswerNo, reinterpret_cast<LPARAM>(seen));
        return seen->found;
    }, 5000);
    return 0;
}

} // namespace

TEST_F(DropFixture, TheRealQuestionNamesTheFileAndIsOwnedByTheTopLevelWindow)
{
    makeOnDisk(files, {{L"from\\same.txt", "new"}, {L"to\\same.txt", "old"}});
    realQuestion = true;
    QuestionSeen seen;
    seen.thread = GetCurrentThreadId();
    HANDLE answering = CreateThread(nullptr, 0, AnswerTheQuestion, &seen, 0, nullptr);
    EXPECT_EQ(DWORD(DROPEFFECT_NONE), dragOnto(L"from\\same.txt", target, DROPEFFECT_MOVE));
    WaitForSingleObject(answering, 10000);
    CloseHandle(answering);
    ASSERT_TRUE(seen.found) << "a message box was shown";
    const HWND topLevel = GetAncestor(tree, GA_ROOT);
    EXPECT_EQ(topLevel, seen.owner);
    EXPECT_FALSE(GetWindowLongW(topLevel, GWL_STYLE) & WS_CHILD);
    EXPECT_NE(std::wstring::npos, seen.text.find(L"\"same.txt\"")) << Narrow(seen.text);
    EXPECT_NE(std::wstring::npos, seen.text.find(files.path(L"to"))) << Narrow(seen.text);
    EXPECT_NE(std::wstring::npos, seen.text.find(files.path(L"from"))) << Narrow(seen.text);
    EXPECT_EQ("old", onDiskAs(files, L"to\\same.txt")) << "No skips";
    EXPECT_EQ("new", onDiskAs(files, L"from\\same.txt"));
}
