// What the demo suites share: the demo application started as the program starts it,
// menus updated and commands sent along the user's paths, a driver for modal windows,
// readers of the tree through the shell control, and a folder of real files.
#pragma once
#include <afxwin.h>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "MainFrm.h"
#include "SylvanetDemo.h"
#include "SylvanetDemoView.h"
#include "resource.h"
#include "PumpUntil.h"
#include "TestFiles.h"

// The demo application of one test: started (InitInstance) by the constructor, ended
// (documents closed, profile saved, ExitInstance) by End or the destructor.
class DemoApp {
public:
    explicit DemoApp(const char* commandLine = "");
    ~DemoApp();
    DemoApp(const DemoApp&) = delete;
    DemoApp& operator=(const DemoApp&) = delete;

    bool Started() const { return m_bStarted; }
    CSylvanetDemoApp& App() { return m_app; }
    CMainFrame* Frame() const;
    // The view of the active document window, or null.
    CSylvanetDemoView* ActiveView() const;
    // The number of document windows in the MDI client.
    int ChildCount() const;
    // WM_COMMAND from a menu, sent to the main frame, then the queue is pumped.
    void Command(UINT id);
    // ExitInstance's result; only the first call ends the application.
    int End();

private:
    CSylvanetDemoApp m_app;
    char m_szCommandLine[512];
    bool m_bStarted = false;
    bool m_bEnded = false;
};

// While the application lives, PumpMessages and PumpUntil dispatch as its loop does
// (PreTranslateMessage, then idle processing).

// The popup reached through the item texts of `path` from the frame's menu bar, or null.
HMENU FindPopup(CWnd* pFrame, const std::vector<std::string>& path);
// Prepares the popup as opening it does (WM_INITMENUPOPUP to the frame), then gives the
// state of the command's item (MF_CHECKED, MF_GRAYED ...); -1 when the item is missing.
int OpenedMenuState(CWnd* pFrame, const std::vector<std::string>& path, UINT id);
// The text of the menu item with that command id, "" when missing.
std::string MenuItemText(HMENU hMenu, UINT id);

// Runs `command`, which opens a modal window on this thread; once a visible window that
// `match` accepts exists, `act` is run on it and must close it. When none shows up within
// `timeoutMs`, every new modal window is cancelled. True when `act` ran.
bool DriveModal(const std::function<bool(HWND)>& match, const std::function<void(HWND)>& act,
                const std::function<void()>& command, DWORD timeoutMs = 15000);
std::function<bool(HWND)> CaptionIs(const std::string& caption);
// A dialog box (class #32770) owned by `owner`.
std::function<bool(HWND)> DialogOwnedBy(HWND owner);
// What a user does in a dialog: type into an edit box, click a button.
void TypeText(HWND hDlg, int id, const std::string& text);
std::string ItemText(HWND hDlg, int id);
void Click(HWND hDlg, int id);

// Keyboard input as a user types it (through the system's input queue, to the focus window
// of the foreground window): the key with the modifiers held, then the queue is pumped.
void PressKey(WORD vk, bool ctrl = false, bool shift = false);
// The thread's menu state: the menu bar or a menu is being tracked; a popup menu is open.
bool InMenuMode();
bool InPopupMenu();
// Whether the screen shows text (pixels much darker than the background) in that part of
// the window's client area.
bool ShowsText(HWND hwnd, const RECT& client);

// Saves what the screen shows in `rect` (screen coordinates) as a 24-bit bitmap file.
bool SaveScreen(const RECT& rect, const std::string& path);

// The tree as the shell control reports it.
std::vector<std::wstring> RootPaths(CSylvanet& ctrl);
// Names (relative parsing names) of the items shown under `parent`.
std::vector<std::wstring> ChildNames(CSylvanet& ctrl, IShellItem* parent);
// The first root, or null.
CComPtr<IShellItem> FirstRoot(CSylvanet& ctrl);
// The desktop-absolute parsing name of the first selected item; "" when nothing is selected.
std::wstring SelectedPath(CSylvanet& ctrl);
bool IsExpanded(CSylvanet& ctrl, IShellItem* item);
CComPtr<IShellItem> ItemFromPath(const std::wstring& path);
std::wstring PathOf(IShellItem* item);
bool Contains(const std::vector<std::wstring>& names, const std::wstring& name);

// A temporary folder with subfolders and files (a trailing '\' makes a folder) and attributes.
class TempTree : public TempFolder {
public:
    struct Entry {
        std::wstring name;
        DWORD attributes;
    };
    explicit TempTree(const std::vector<Entry>& entries);

    std::wstring PathOf(const std::wstring& name) const { return *this / name; }
};

// Makes the view's tree show `path` as its root.
void ShowRoot(CSylvanetDemoView& view, const std::wstring& path);
