// CSylvanetDemoView: the view of every tree window. It holds the window's tree control,
// keeps it filling the client area and holding the focus, and carries the tree commands.
#pragma once
#include <afxwin.h>
#include "SylvanetDemoCtrl.h"

// Ties one tree control to one MDI child window and receives the commands meant for it. The
// framework routes a command through the active child frame to its view, so a command changes only
// the tree in the active window. A typical handler changes a setting held in or by m_ctrlTree and
// has the tree rebuilt, while its OnUpdate partner only reports the present setting to the menu.
// The helpers at the end serve the many near-identical handlers, which differ in the style or bit
// they pass. Nothing is stored in the document, so the settings last as long as the view.
class CSylvanetDemoView : public CView
{
    // Lets the document template registered in InitInstance create the view through RUNTIME_CLASS.
    // That route can pass no arguments, so the class has to keep a constructor that takes none.
    DECLARE_DYNCREATE(CSylvanetDemoView)

public:
    CSylvanetDemoView();
    ~CSylvanetDemoView() override;

    // This window's tree and every setting the commands change; never shared between views.
    CSylvanetDemoCtrl m_ctrlTree;

protected:
    // CView declares this pure virtual, so the override must exist for the class to be creatable,
    // even though it draws nothing.
    void OnDraw(CDC* pDC) override;

    // This and the next three are reached through the ON_WM_ entries of the message map, which
    // bind by fixed name and signature; renaming one of them breaks its entry.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSetFocus(CWnd* pOldWnd);

    // Style commands: each flips one style on the shell control, then rebuilds the tree.
    afx_msg void OnStyleHasExpandos();
    // The OnUpdate handlers run whenever a menu is about to open, and during idle time for toolbar
    // buttons. They are therefore called often and should only read state, never change a setting
    // or rebuild the tree.
    afx_msg void OnUpdateStyleHasExpandos(CCmdUI* pCmdUI);
    afx_msg void OnStyleHasLines();
    afx_msg void OnUpdateStyleHasLines(CCmdUI* pCmdUI);
    afx_msg void OnStyleSingleClickExpand();
    afx_msg void OnUpdateStyleSingleClickExpand(CCmdUI* pCmdUI);
    afx_msg void OnStyleFullRowSelect();
    afx_msg void OnUpdateStyleFullRowSelect(CCmdUI* pCmdUI);
    afx_msg void OnStyleSpringExpand();
    afx_msg void OnUpdateStyleSpringExpand(CCmdUI* pCmdUI);
    afx_msg void OnStyleHorizontalScroll();
    afx_msg void OnUpdateStyleHorizontalScroll(CCmdUI* pCmdUI);
    afx_msg void OnStyleRootHasExpando();
    afx_msg void OnUpdateStyleRootHasExpando(CCmdUI* pCmdUI);
    afx_msg void OnStyleShowSelectionAlways();
    afx_msg void OnUpdateStyleShowSelectionAlways(CCmdUI* pCmdUI);
    afx_msg void OnStyleNoInfoTip();
    afx_msg void OnUpdateStyleNoInfoTip(CCmdUI* pCmdUI);
    afx_msg void OnStyleEvenHeight();
    afx_msg void OnUpdateStyleEvenHeight(CCmdUI* pCmdUI);
    afx_msg void OnStyleNoReplaceOpen();
    afx_msg void OnUpdateStyleNoReplaceOpen(CCmdUI* pCmdUI);
    afx_msg void OnStyleRichTooltip();
    afx_msg void OnUpdateStyleRichTooltip(CCmdUI* pCmdUI);
    afx_msg void OnStyleBorder();
    afx_msg void OnUpdateStyleBorder(CCmdUI* pCmdUI);
    afx_msg void OnStyleFavoritesMode();
    afx_msg void OnUpdateStyleFavoritesMode(CCmdUI* pCmdUI);
    afx_msg void OnStyleAutoHScroll();
    afx_msg void OnUpdateStyleAutoHScroll(CCmdUI* pCmdUI);
    afx_msg void OnStyleFadeInOutExpandos();
    afx_msg void OnUpdateStyleFadeInOutExpandos(CCmdUI* pCmdUI);
    afx_msg void OnStyleEmptyText();
    afx_msg void OnUpdateStyleEmptyText(CCmdUI* pCmdUI);
    afx_msg void OnStylePartialCheckboxes();
    afx_msg void OnUpdateStylePartialCheckboxes(CCmdUI* pCmdUI);
    afx_msg void OnStyleExclusionCheckboxes();
    afx_msg void OnUpdateStyleExclusionCheckboxes(CCmdUI* pCmdUI);
    afx_msg void OnStyleDimmedCheckboxes();
    afx_msg void OnUpdateStyleDimmedCheckboxes(CCmdUI* pCmdUI);
    afx_msg void OnStyleNoIndentChecks();
    afx_msg void OnUpdateStyleNoIndentChecks(CCmdUI* pCmdUI);
    afx_msg void OnStyleAllowJunctions();
    afx_msg void OnUpdateStyleAllowJunctions(CCmdUI* pCmdUI);
    afx_msg void OnStyleShowTabsButton();
    afx_msg void OnUpdateStyleShowTabsButton(CCmdUI* pCmdUI);
    afx_msg void OnStyleShowDeleteButton();
    afx_msg void OnUpdateStyleShowDeleteButton(CCmdUI* pCmdUI);
    afx_msg void OnStyleShowRefreshButton();
    afx_msg void OnUpdateStyleShowRefreshButton(CCmdUI* pCmdUI);
    // From here to the end of the group the commands have ID_STYLE2_ identifiers and concern the
    // second style set, NSTCSTYLE2, although the handler names do not show it.
    afx_msg void OnStyleInterruptNotifications();
    afx_msg void OnUpdateStyleInterruptNotifications(CCmdUI* pCmdUI);
    afx_msg void OnStyleShowNullSpaceMenu();
    afx_msg void OnUpdateStyleShowNullSpaceMenu(CCmdUI* pCmdUI);
    afx_msg void OnStyleDisplayPadding();
    afx_msg void OnUpdateStyleDisplayPadding(CCmdUI* pCmdUI);
    afx_msg void OnStyleDisplayPinnedOnly();
    afx_msg void OnUpdateStyleDisplayPinnedOnly(CCmdUI* pCmdUI);
    afx_msg void OnStyleNoSingletonAutoExpand();
    afx_msg void OnUpdateStyleNoSingletonAutoExpand(CCmdUI* pCmdUI);
    afx_msg void OnStyleNeverInsertNonEnumerated();
    afx_msg void OnUpdateStyleNeverInsertNonEnumerated(CCmdUI* pCmdUI);

    // Filter commands: "Show Files" and one hide rule each, then a rebuild.
    afx_msg void OnToolsShowFiles();
    afx_msg void OnUpdateToolsShowFiles(CCmdUI* pCmdUI);
    // With m_bShowFiles false the root is added with SHCONTF_FOLDERS alone, so ordinary files are
    // not listed whatever the file rules say.
    afx_msg void OnHideFilesArchived();
    afx_msg void OnUpdateHideFilesArchived(CCmdUI* pCmdUI);
    afx_msg void OnHideFilesCompressed();
    afx_msg void OnUpdateHideFilesCompressed(CCmdUI* pCmdUI);
    afx_msg void OnHideFilesHidden();
    afx_msg void OnUpdateHideFilesHidden(CCmdUI* pCmdUI);
    afx_msg void OnHideFilesSystem();
    afx_msg void OnUpdateHideFilesSystem(CCmdUI* pCmdUI);
    afx_msg void OnHideFilesTemporary();
    afx_msg void OnUpdateHideFilesTemporary(CCmdUI* pCmdUI);
    afx_msg void OnHideFilesEncrypted();
    afx_msg void OnUpdateHideFilesEncrypted(CCmdUI* pCmdUI);
    afx_msg void OnHideFilesOffline();
    afx_msg void OnUpdateHideFilesOffline(CCmdUI* pCmdUI);
    afx_msg void OnHideFilesReadOnly();
    afx_msg void OnUpdateHideFilesReadOnly(CCmdUI* pCmdUI);
    afx_msg void OnHideFilesReparsePoint();
    afx_msg void OnUpdateHideFilesReparsePoint(CCmdUI* pCmdUI);
    afx_msg void OnHideFilesSparse();
    afx_msg void OnUpdateHideFilesSparse(CCmdUI* pCmdUI);
    afx_msg void OnHideDrivesRemovable();
    afx_msg void OnUpdateHideDrivesRemovable(CCmdUI* pCmdUI);
    afx_msg void OnHideDrivesFixed();
    afx_msg void OnUpdateHideDrivesFixed(CCmdUI* pCmdUI);
    afx_msg void OnHideDrivesRemote();
    afx_msg void OnUpdateHideDrivesRemote(CCmdUI* pCmdUI);
    afx_msg void OnHideDrivesCDRom();
    afx_msg void OnUpdateHideDrivesCDRom(CCmdUI* pCmdUI);
    afx_msg void OnHideDrivesRamDisk();
    afx_msg void OnUpdateHideDrivesRamDisk(CCmdUI* pCmdUI);
    afx_msg void OnHideFoldersArchived();
    afx_msg void OnUpdateHideFoldersArchived(CCmdUI* pCmdUI);
    afx_msg void OnHideFoldersCompressed();
    afx_msg void OnUpdateHideFoldersCompressed(CCmdUI* pCmdUI);
    afx_msg void OnHideFoldersHidden();
    afx_msg void OnUpdateHideFoldersHidden(CCmdUI* pCmdUI);
    afx_msg void OnHideFoldersSystem();
    afx_msg void OnUpdateHideFoldersSystem(CCmdUI* pCmdUI);
    afx_msg void OnHideFoldersTemporary();
    afx_msg void OnUpdateHideFoldersTemporary(CCmdUI* pCmdUI);
    afx_msg void OnHideFoldersEncrypted();
    afx_msg void OnUpdateHideFoldersEncrypted(CCmdUI* pCmdUI);
    afx_msg void OnHideFoldersOffline();
    afx_msg void OnUpdateHideFoldersOffline(CCmdUI* pCmdUI);
    afx_msg void OnHideFoldersReadOnly();
    afx_msg void OnUpdateHideFoldersReadOnly(CCmdUI* pCmdUI);
    afx_msg void OnHideFoldersReparsePoint();
    afx_msg void OnUpdateHideFoldersReparsePoint(CCmdUI* pCmdUI);
    afx_msg void OnHideFoldersSparse();
    afx_msg void OnUpdateHideFoldersSparse(CCmdUI* pCmdUI);

    // Commands that ask first (a dialog, the folder browser) or navigate.
    afx_msg void OnFilenameMask();
    afx_msg void OnSetSelectedPath();
    afx_msg void OnSetRootFolder();
    afx_msg void OnUpOneLevel();
    // The only update handler in this group. The framework enables a command that has a handler
    // but no update handler, so the other four are available whenever a tree window is active.
    afx_msg void OnUpdateUpOneLevel(CCmdUI* pCmdUI);
    afx_msg void OnRefresh();

    DECLARE_MESSAGE_MAP()

    void ToggleControlStyle(NSTCSTYLE nStyle);
    // The two style sets number their bits independently, so the same value means different styles
    // in each. An NSTCS2_ constant belongs here and an NSTCS_ constant in ToggleControlStyle.
    void ToggleControlStyle2(NSTCSTYLE2 nStyle);
    // Switches check boxes of one kind on (the other kinds off), or all check boxes off.
    void ToggleCheckboxStyle(NSTCSTYLE nStyle);
    // Needs the same style constant as the toggle of the same command; with a different one the
    // menu would show the state of another style.
    void UpdateControlStyle(CCmdUI* pCmdUI, NSTCSTYLE nStyle);
    void UpdateControlStyle2(CCmdUI* pCmdUI, NSTCSTYLE2 nStyle);

    void ToggleShowFiles();
    void ToggleFileAttributeToHide(DWORD dwBit);
    void ToggleDriveTypeToHide(DWORD dwBit);
    void ToggleFolderAttributeToHide(DWORD dwBit);
    // The same pairing holds for the hide rules: dwBit has to match the value that the
    // corresponding toggle passes.
    void UpdateFileAttributeToHide(CCmdUI* pCmdUI, DWORD dwBit);
    void UpdateDriveTypeToHide(CCmdUI* pCmdUI, DWORD dwBit);
    void UpdateFolderAttributeToHide(CCmdUI* pCmdUI, DWORD dwBit);
};
