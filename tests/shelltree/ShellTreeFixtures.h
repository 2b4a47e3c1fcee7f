// Test fixtures for our namespace tree control: a real temporary folder tree, a parent
// window, and recording fakes of the item filter and of the event and custom-draw sink.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <shobjidl.h>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include "base/ComRef.h"
#include "ShellTree.h"
#include "PumpUntil.h"
#include "TestFiles.h"
#include <gtest/gtest.h>

using shelltree::ComRef;

// A fresh temporary folder, named as the tree's tests name paths: `add` makes a file, or a
// folder when the name ends with '\'.
class TempTree : private TempFolder {
public:
    TempTree() : TempFolder(L"shelltree") {}

    std::wstring add(const std::wstring& relative, DWORD attributes = 0) { return File(relative, attributes); }
    std::wstring path(const std::wstring& relative = L"") const { return relative.empty() ? Path() : *this / relative; }
    ComRef<IShellItem> item(const std::wstring& relative = L"") const;
};

// A visible top-level window to hold the control.
class ParentWindow {
public:
    ParentWindow();
    ~ParentWindow();
    ParentWindow(const ParentWindow&) = delete;
    ParentWindow& operator=(const ParentWindow&) = delete;
    HWND get() const { return hwnd; }
    void destroy();

private:
    HWND hwnd = nullptr;
};

// Starts a program of the Linux side by its Z: path (no handle to wait on: the caller looks
// for the program's effect); the Linux path of a path under Wine, empty where Wine says none.
bool startUnix(const std::wstring& program, const std::wstring& arguments);
std::wstring unixPathOf(const std::wstring& path);
std::wstring nameOf(IShellItem* item, SIGDN form = SIGDN_PARENTRELATIVEPARSING);
// Texts of the tree view's children of `parent` (TVI_ROOT for the top level).
std::vector<std::wstring> treeTexts(HWND tree, HTREEITEM parent);
HTREEITEM findTreeItem(HWND tree, HTREEITEM parent, const std::wstring& text);
HWND treeOf(INameSpaceTreeControl* control);

// Records every item offered, and answers per file name (S_OK when not listed).
class RecordingFilter final : public IShellItemFilter {
public:
    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    IFACEMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs); }
    IFACEMETHODIMP_(ULONG) Release() override { return InterlockedDecrement(&refs); }
    IFACEMETHODIMP IncludeItem(IShellItem* psi) override;
    IFACEMETHODIMP GetEnumFlagsForItem(IShellItem* psi, SHCONTF* pgrfFlags) override;

    LONG refs = 1;
    std::vector<std::wstring> offered;
    std::map<std::wstring, HRESULT> answers;
    HRESULT enumResult = E_NOTIMPL;
    SHCONTF enumFlags = 0;
};

// A context menu with no commands, so that showing it never waits for a user.
class EmptyContextMenu final : public IContextMenu {
public:
    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    IFACEMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs); }
    IFACEMETHODIMP_(ULONG) Release() override { return InterlockedDecrement(&refs); }
    IFACEMETHODIMP QueryContextMenu(HMENU, UINT, UINT, UINT, UINT) override { return S_OK; }
    IFACEMETHODIMP InvokeCommand(CMINVOKECOMMANDINFO*) override { return E_FAIL; }
    IFACEMETHODIMP GetCommandString(UINT_PTR, UINT, UINT*, LPSTR, UINT) override { return E_NOTIMPL; }

    LONG refs = 1;
};

// Records the events and custom-draw calls as text; answers as told.
class RecordingSink final : public INameSpaceTreeControlEvents, public INameSpaceTreeControlCustomDraw {
public:
    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    IFACEMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs); }
    IFACEMETHODIMP_(ULONG) Release() override { return InterlockedDecrement(&refs); }

    IFACEMETHODIMP OnItemClick(IShellItem*, NSTCEHITTEST, NSTCECLICKTYPE) override;
    IFACEMETHODIMP OnPropertyItemCommit(IShellItem*) override { return S_OK; }
    IFACEMETHODIMP OnItemStateChanging(IShellItem*, NSTCITEMSTATE, NSTCITEMSTATE) override;
    IFACEMETHODIMP OnItemStateChanged(IShellItem*, NSTCITEMSTATE, NSTCITEMSTATE) override;
    IFACEMETHODIMP OnSelectionChanged(IShellItemArray*) override;
    IFACEMETHODIMP OnKeyboardInput(UINT, WPARAM, LPARAM) override;
    IFACEMETHODIMP OnBeforeExpand(IShellItem*) override;
    IFACEMETHODIMP OnAfterExpand(IShellItem*) override;
    IFACEMETHODIMP OnBeginLabelEdit(IShellItem*) override;
    IFACEMETHODIMP OnEndLabelEdit(IShellItem*) override;
    IFACEMETHODIMP OnGetToolTip(IShellItem*, LPWSTR, int) override;
    IFACEMETHODIMP OnBeforeItemDelete(IShellItem*) override;
    IFACEMETHODIMP OnItemAdded(IShellItem*, BOOL) override;
    IFACEMETHODIMP OnItemDeleted(IShellItem*, BOOL) override;
    IFACEMETHODIMP OnBeforeContextMenu(IShellItem*, REFIID, void** ppv) override;
    IFACEMETHODIMP OnAfterContextMenu(IShellItem*, IContextMenu*, REFIID, void** ppv) override;
    IFACEMETHODIMP OnBeforeStateImageChange(IShellItem*) override;
    IFACEMETHODIMP OnGetDefaultIconIndex(IShellItem*, int*, int*) override;

    IFACEMETHODIMP PrePaint(HDC, RECT*, LRESULT* plres) override;
    IFACEMETHODIMP PostPaint(HDC, RECT*) override;
    IFACEMETHODIMP ItemPrePaint(HDC, RECT*, NSTCCUSTOMDRAW* item, COLORREF* text, COLORREF* back,
                                LRESULT* plres) override;
    IFACEMETHODIMP ItemPostPaint(HDC, RECT*, NSTCCUSTOMDRAW* item) override;

    // Calls whose name starts with `prefix`.
    std::vector<std::string> calls(const std::string& prefix) const;

    // The answer of every event, when set: a sink that ignores events answers E_NOTIMPL or S_FALSE.
    HRESULT reply(HRESULT usual) const { return answerAll ? *answerAll : usual; }

    LONG refs = 1;
    std::vector<std::string> log;
    std::optional<HRESULT> answerAll;
    std::map<WPARAM, HRESULT> keyAnswers;  // keys not listed get S_FALSE
    std::optional<HRESULT> clickAnswer;     // the answer of OnItemClick, when set
    IContextMenu* menuToOffer = nullptr;  // handed out by OnBeforeContextMenu when set
    HRESULT stateImageAnswer = S_OK;  // the answer of OnBeforeStateImageChange
    bool colourItems = false;
    COLORREF textColour = RGB(255, 0, 0);
};

constexpr SHCONTF allItems = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS;

// A control of ours, initialised in a parent window over a fresh folder; nothing of ours may
// stay alive after a test.
class ShellTreeControl : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, ShellTreeLiveObjects());
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_PPV_ARGS(control.put())));
        ASSERT_EQ(1, ShellTreeLiveObjects()) << "the control is ours";
        RECT rect = {0, 0, 400, 500};
        ASSERT_EQ(S_OK, control->Initialize(parent.get(), &rect, NSTCS_HASEXPANDOS | NSTCS_ROOTHASEXPANDO));
        tree = treeOf(control.get());
        ASSERT_NE(nullptr, tree);
    }
    void TearDown() override
    {
        control.reset();
        parent.destroy();
        EXPECT_EQ(0, ShellTreeLiveObjects()) << "nothing of ours stays alive";
    }

    ComRef<IShellItem> root() const
    {
        ComRef<IShellItemArray> roots;
        ComRef<IShellItem> first;
        if (SUCCEEDED(control->GetRootItems(roots.put())))
            roots->GetItemAt(0, first.put());
        return first;
    }
    ComRef<IShellItem> next(IShellItem* item, NSTCGNI how) const
    {
        ComRef<IShellItem> found;
        control->GetNextItem(item, how, found.put());
        return found;
    }
    std::wstring rootText() const { return nameOf(files.item().get(), SIGDN_NORMALDISPLAY); }

    TempTree files;
    ParentWindow parent;
    // The fakes outlive the control, which may hold them until it goes.
    RecordingFilter filter;
    RecordingSink sink;
    ComRef<INameSpaceTreeControl2> control;
    HWND tree = nullptr;
};
