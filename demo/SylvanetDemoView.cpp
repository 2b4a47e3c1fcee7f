// CSylvanetDemoView: creation, sizing and focus of the tree, and the message map of all
// the tree commands (their handlers live in SylvanetDemoView*.cpp by kind).
#include "SylvanetDemoView.h"
#include <shlwapi.h>
#include "resource.h"

// Hosts one shell tree inside an MFC view and maps the tree commands to their handlers. Creating
// the view's window also creates m_ctrlTree, whose Create makes the desktop the root and fills the
// tree before the view is ever sized. From then on each WM_SIZE stretches the tree over the client
// area, and each WM_SETFOCUS hands the focus on to the shell control's own window. Since the tree
// hides the view completely, drawing and background erasing do no work. In the message map a
// toggle has two entries, one to carry it out and one to refresh its menu state, and both must
// name the same command ID.
IMPLEMENT_DYNCREATE(CSylvanetDemoView, CView)

BEGIN_MESSAGE_MAP(CSylvanetDemoView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
    ON_COMMAND(ID_STYLE_HASEXPANDOS, &CSylvanetDemoView::OnStyleHasExpandos)
    ON_UPDATE_COMMAND_UI(ID_STYLE_HASEXPANDOS, &CSylvanetDemoView::OnUpdateStyleHasExpandos)
    ON_COMMAND(ID_STYLE_HASLINES, &CSylvanetDemoView::OnStyleHasLines)
    ON_UPDATE_COMMAND_UI(ID_STYLE_HASLINES, &CSylvanetDemoView::OnUpdateStyleHasLines)
    ON_COMMAND(ID_STYLE_SINGLECLICKEXPAND, &CSylvanetDemoView::OnStyleSingleClickExpand)
    ON_UPDATE_COMMAND_UI(ID_STYLE_SINGLECLICKEXPAND, &CSylvanetDemoView::OnUpdateStyleSingleClickExpand)
    ON_COMMAND(ID_STYLE_FULLROWSELECT, &CSylvanetDemoView::OnStyleFullRowSelect)
    ON_UPDATE_COMMAND_UI(ID_STYLE_FULLROWSELECT, &CSylvanetDemoView::OnUpdateStyleFullRowSelect)
    ON_COMMAND(ID_STYLE_SPRINGEXPAND, &CSylvanetDemoView::OnStyleSpringExpand)
    ON_UPDATE_COMMAND_UI(ID_STYLE_SPRINGEXPAND, &CSylvanetDemoView::OnUpdateStyleSpringExpand)
    ON_COMMAND(ID_STYLE_HORIZONTALSCROLL, &CSylvanetDemoView::OnStyleHorizontalScroll)
    ON_UPDATE_COMMAND_UI(ID_STYLE_HORIZONTALSCROLL, &CSylvanetDemoView::OnUpdateStyleHorizontalScroll)
    ON_COMMAND(ID_STYLE_ROOTHASEXPANDO, &CSylvanetDemoView::OnStyleRootHasExpando)
    ON_UPDATE_COMMAND_UI(ID_STYLE_ROOTHASEXPANDO, &CSylvanetDemoView::OnUpdateStyleRootHasExpando)
    ON_COMMAND(ID_STYLE_SHOWSELECTIONALWAYS, &CSylvanetDemoView::OnStyleShowSelectionAlways)
    ON_UPDATE_COMMAND_UI(ID_STYLE_SHOWSELECTIONALWAYS, &CSylvanetDemoView::OnUpdateStyleShowSelectionAlways)
    ON_COMMAND(ID_STYLE_NOINFOTIP, &CSylvanetDemoView::OnStyleNoInfoTip)
    ON_UPDATE_COMMAND_UI(ID_STYLE_NOINFOTIP, &CSylvanetDemoView::OnUpdateStyleNoInfoTip)
    ON_COMMAND(ID_STYLE_EVENHEIGHT, &CSylvanetDemoView::OnStyleEvenHeight)
    ON_UPDATE_COMMAND_UI(ID_STYLE_EVENHEIGHT, &CSylvanetDemoView::OnUpdateStyleEvenHeight)
    ON_COMMAND(ID_STYLE_NOREPLACEOPEN, &CSylvanetDemoView::OnStyleNoReplaceOpen)
    ON_UPDATE_COMMAND_UI(ID_STYLE_NOREPLACEOPEN, &CSylvanetDemoView::OnUpdateStyleNoReplaceOpen)
    ON_COMMAND(ID_STYLE_RICHTOOLTIP, &CSylvanetDemoView::OnStyleRichTooltip)
    ON_UPDATE_COMMAND_UI(ID_STYLE_RICHTOOLTIP, &CSylvanetDemoView::OnUpdateStyleRichTooltip)
    ON_COMMAND(ID_STYLE_BORDER, &CSylvanetDemoView::OnStyleBorder)
    ON_UPDATE_COMMAND_UI(ID_STYLE_BORDER, &CSylvanetDemoView::OnUpdateStyleBorder)
    ON_COMMAND(ID_STYLE_FAVORITESMODE, &CSylvanetDemoView::OnStyleFavoritesMode)
    ON_UPDATE_COMMAND_UI(ID_STYLE_FAVORITESMODE, &CSylvanetDemoView::OnUpdateStyleFavoritesMode)
    ON_COMMAND(ID_STYLE_AUTOHSCROLL, &CSylvanetDemoView::OnStyleAutoHScroll)
    ON_UPDATE_COMMAND_UI(ID_STYLE_AUTOHSCROLL, &CSylvanetDemoView::OnUpdateStyleAutoHScroll)
    ON_COMMAND(ID_STYLE_FADEINOUTEXPANDOS, &CSylvanetDemoView::OnStyleFadeInOutExpandos)
    ON_UPDATE_COMMAND_UI(ID_STYLE_FADEINOUTEXPANDOS, &CSylvanetDemoView::OnUpdateStyleFadeInOutExpandos)
    ON_COMMAND(ID_STYLE_EMPTYTEXT, &CSylvanetDemoView::OnStyleEmptyText)
    ON_UPDATE_COMMAND_UI(ID_STYLE_EMPTYTEXT, &CSylvanetDemoView::OnUpdateStyleEmptyText)
    ON_COMMAND(ID_STYLE_PARTIALCHECKBOXES, &CSylvanetDemoView::OnStylePartialCheckboxes)
    ON_UPDATE_COMMAND_UI(ID_STYLE_PARTIALCHECKBOXES, &CSylvanetDemoView::OnUpdateStylePartialCheckboxes)
    ON_COMMAND(ID_STYLE_EXCLUSIONCHECKBOXES, &CSylvanetDemoView::OnStyleExclusionCheckboxes)
    ON_UPDATE_COMMAND_UI(ID_STYLE_EXCLUSIONCHECKBOXES, &CSylvanetDemoView::OnUpdateStyleExclusionCheckboxes)
    ON_COMMAND(ID_STYLE_DIMMEDCHECKBOXES, &CSylvanetDemoView::OnStyleDimmedCheckboxes)
    ON_UPDATE_COMMAND_UI(ID_STYLE_DIMMEDCHECKBOXES, &CSylvanetDemoView::OnUpdateStyleDimmedCheckboxes)
    ON_COMMAND(ID_STYLE_NOINDENTCHECKS, &CSylvanetDemoView::OnStyleNoIndentChecks)
    ON_UPDATE_COMMAND_UI(ID_STYLE_NOINDENTCHECKS, &CSylvanetDemoView::OnUpdateStyleNoIndentChecks)
    ON_COMMAND(ID_STYLE_ALLOWJUNCTIONS, &CSylvanetDemoView::OnStyleAllowJunctions)
    ON_UPDATE_COMMAND_UI(ID_STYLE_ALLOWJUNCTIONS, &CSylvanetDemoView::OnUpdateStyleAllowJunctions)
    ON_COMMAND(ID_STYLE_SHOWTABSBUTTON, &CSylvanetDemoView::OnStyleShowTabsButton)
    ON_UPDATE_COMMAND_UI(ID_STYLE_SHOWTABSBUTTON, &CSylvanetDemoView::OnUpdateStyleShowTabsButton)
    ON_COMMAND(ID_STYLE_SHOWDELETEBUTTON, &CSylvanetDemoView::OnStyleShowDeleteButton)
    ON_UPDATE_COMMAND_UI(ID_STYLE_SHOWDELETEBUTTON, &CSylvanetDemoView::OnUpdateStyleShowDeleteButton)
    ON_COMMAND(ID_STYLE_SHOWREFRESHBUTTON, &CSylvanetDemoView::OnStyleShowRefreshButton)
    ON_UPDATE_COMMAND_UI(ID_STYLE_SHOWREFRESHBUTTON, &CSylvanetDemoView::OnUpdateStyleShowRefreshButton)
    ON_COMMAND(ID_STYLE2_INTERRUPTNOTIFICATIONS, &CSylvanetDemoView::OnStyleInterruptNotifications)
    ON_UPDATE_COMMAND_UI(ID_STYLE2_INTERRUPTNOTIFICATIONS, &CSylvanetDemoView::OnUpdateStyleInterruptNotifications)
    ON_COMMAND(ID_STYLE2_SHOWNULLSPACEMENU, &CSylvanetDemoView::OnStyleShowNullSpaceMenu)
    ON_UPDATE_COMMAND_UI(ID_STYLE2_SHOWNULLSPACEMENU, &CSylvanetDemoView::OnUpdateStyleShowNullSpaceMenu)
    ON_COMMAND(ID_STYLE2_DISPLAYPADDING, &CSylvanetDemoView::OnStyleDisplayPadding)
    ON_UPDATE_COMMAND_UI(ID_STYLE2_DISPLAYPADDING, &CSylvanetDemoView::OnUpdateStyleDisplayPadding)
    ON_COMMAND(ID_STYLE2_DISPLAYPINNEDONLY, &CSylvanetDemoView::OnStyleDisplayPinnedOnly)
    ON_UPDATE_COMMAND_UI(ID_STYLE2_DISPLAYPINNEDONLY, &CSylvanetDemoView::OnUpdateStyleDisplayPinnedOnly)
    ON_COMMAND(ID_STYLE2_NOSINGLETONAUTOEXPAND, &CSylvanetDemoView::OnStyleNoSingletonAutoExpand)
    ON_UPDATE_COMMAND_UI(ID_STYLE2_NOSINGLETONAUTOEXPAND, &CSylvanetDemoView::OnUpdateStyleNoSingletonAutoExpand)
    ON_COMMAND(ID_STYLE2_NEVERINSERTNONENUMERATED, &CSylvanetDemoView::OnStyleNeverInsertNonEnumerated)
    ON_UPDATE_COMMAND_UI(ID_STYLE2_NEVERINSERTNONENUMERATED, &CSylvanetDemoView::OnUpdateStyleNeverInsertNonEnumerated)
    ON_COMMAND(ID_TOOLS_SHOWFILES, &CSylvanetDemoView::OnToolsShowFiles)
    ON_UPDATE_COMMAND_UI(ID_TOOLS_SHOWFILES, &CSylvanetDemoView::OnUpdateToolsShowFiles)
    ON_COMMAND(ID_HIDEFILES_ARCHIVED, &CSylvanetDemoView::OnHideFilesArchived)
    ON_UPDATE_COMMAND_UI(ID_HIDEFILES_ARCHIVED, &CSylvanetDemoView::OnUpdateHideFilesArchived)
    ON_COMMAND(ID_HIDEFILES_COMPRESSED, &CSylvanetDemoView::OnHideFilesCompressed)
    ON_UPDATE_COMMAND_UI(ID_HIDEFILES_COMPRESSED, &CSylvanetDemoView::OnUpdateHideFilesCompressed)
    ON_COMMAND(ID_HIDEFILES_HIDDEN, &CSylvanetDemoView::OnHideFilesHidden)
    ON_UPDATE_COMMAND_UI(ID_HIDEFILES_HIDDEN, &CSylvanetDemoView::OnUpdateHideFilesHidden)
    ON_COMMAND(ID_HIDEFILES_SYSTEM, &CSylvanetDemoView::OnHideFilesSystem)
    ON_UPDATE_COMMAND_UI(ID_HIDEFILES_SYSTEM, &CSylvanetDemoView::OnUpdateHideFilesSystem)
    ON_COMMAND(ID_HIDEFILES_TEMPORARY, &CSylvanetDemoView::OnHideFilesTemporary)
    ON_UPDATE_COMMAND_UI(ID_HIDEFILES_TEMPORARY, &CSylvanetDemoView::OnUpdateHideFilesTemporary)
    ON_COMMAND(ID_HIDEFILES_ENCRYPTED, &CSylvanetDemoView::OnHideFilesEncrypted)
    ON_UPDATE_COMMAND_UI(ID_HIDEFILES_ENCRYPTED, &CSylvanetDemoView::OnUpdateHideFilesEncrypted)
    ON_COMMAND(ID_HIDEFILES_OFFLINE, &CSylvanetDemoView::OnHideFilesOffline)
    ON_UPDATE_COMMAND_UI(ID_HIDEFILES_OFFLINE, &CSylvanetDemoView::OnUpdateHideFilesOffline)
    ON_COMMAND(ID_HIDEFILES_READONLY, &CSylvanetDemoView::OnHideFilesReadOnly)
    ON_UPDATE_COMMAND_UI(ID_HIDEFILES_READONLY, &CSylvanetDemoView::OnUpdateHideFilesReadOnly)
    ON_COMMAND(ID_HIDEFILES_REPARSEPOINT, &CSylvanetDemoView::OnHideFilesReparsePoint)
    ON_UPDATE_COMMAND_UI(ID_HIDEFILES_REPARSEPOINT, &CSylvanetDemoView::OnUpdateHideFilesReparsePoint)
    ON_COMMAND(ID_HIDEFILES_SPARSE, &CSylvanetDemoView::OnHideFilesSparse)
    ON_UPDATE_COMMAND_UI(ID_HIDEFILES_SPARSE, &CSylvanetDemoView::OnUpdateHideFilesSparse)
    ON_COMMAND(ID_HIDEDRIVES_REMOVABLE, &CSylvanetDemoView::OnHideDrivesRemovable)
    ON_UPDATE_COMMAND_UI(ID_HIDEDRIVES_REMOVABLE, &CSylvanetDemoView::OnUpdateHideDrivesRemovable)
    ON_COMMAND(ID_HIDEDRIVES_FIXED, &CSylvanetDemoView::OnHideDrivesFixed)
    ON_UPDATE_COMMAND_UI(ID_HIDEDRIVES_FIXED, &CSylvanetDemoView::OnUpdateHideDrivesFixed)
    ON_COMMAND(ID_HIDEDRIVES_REMOTE, &CSylvanetDemoView::OnHideDrivesRemote)
    ON_UPDATE_COMMAND_UI(ID_HIDEDRIVES_REMOTE, &CSylvanetDemoView::OnUpdateHideDrivesRemote)
    ON_COMMAND(ID_HIDEDRIVES_CDROM, &CSylvanetDemoView::OnHideDrivesCDRom)
    ON_UPDATE_COMMAND_UI(ID_HIDEDRIVES_CDROM, &CSylvanetDemoView::OnUpdateHideDrivesCDRom)
    ON_COMMAND(ID_HIDEDRIVES_RAMDISK, &CSylvanetDemoView::OnHideDrivesRamDisk)
    ON_UPDATE_COMMAND_UI(ID_HIDEDRIVES_RAMDISK, &CSylvanetDemoView::OnUpdateHideDrivesRamDisk)
    ON_COMMAND(ID_HIDEFOLDERS_ARCHIVED, &CSylvanetDemoView::OnHideFoldersArchived)
    ON_UPDATE_COMMAND_UI(ID_HIDEFOLDERS_ARCHIVED, &CSylvanetDemoView::OnUpdateHideFoldersArchived)
    ON_COMMAND(ID_HIDEFOLDERS_COMPRESSED, &CSylvanetDemoView::OnHideFoldersCompressed)
    ON_UPDATE_COMMAND_UI(ID_HIDEFOLDERS_COMPRESSED, &CSylvanetDemoView::OnUpdateHideFoldersCompressed)
    ON_COMMAND(ID_HIDEFOLDERS_HIDDEN, &CSylvanetDemoView::OnHideFoldersHidden)
    ON_UPDATE_COMMAND_UI(ID_HIDEFOLDERS_HIDDEN, &CSylvanetDemoView::OnUpdateHideFoldersHidden)
    ON_COMMAND(ID_HIDEFOLDERS_SYSTEM, &CSylvanetDemoView::OnHideFoldersSystem)
    ON_UPDATE_COMMAND_UI(ID_HIDEFOLDERS_SYSTEM, &CSylvanetDemoView::OnUpdateHideFoldersSystem)
    ON_COMMAND(ID_HIDEFOLDERS_TEMPORARY, &CSylvanetDemoView::OnHideFoldersTemporary)
    ON_UPDATE_COMMAND_UI(ID_HIDEFOLDERS_TEMPORARY, &CSylvanetDemoView::OnUpdateHideFoldersTemporary)
    ON_COMMAND(ID_HIDEFOLDERS_ENCRYPTED, &CSylvanetDemoView::OnHideFoldersEncrypted)
    ON_UPDATE_COMMAND_UI(ID_HIDEFOLDERS_ENCRYPTED, &CSylvanetDemoView::OnUpdateHideFoldersEncrypted)
    ON_COMMAND(ID_HIDEFOLDERS_OFFLINE, &CSylvanetDemoView::OnHideFoldersOffline)
    ON_UPDATE_COMMAND_UI(ID_HIDEFOLDERS_OFFLINE, &CSylvanetDemoView::OnUpdateHideFoldersOffline)
    ON_COMMAND(ID_HIDEFOLDERS_READONLY, &CSylvanetDemoView::OnHideFoldersReadOnly)
    ON_UPDATE_COMMAND_UI(ID_HIDEFOLDERS_READONLY, &CSylvanetDemoView::OnUpdateHideFoldersReadOnly)
    ON_COMMAND(ID_HIDEFOLDERS_REPARSEPOINT, &CSylvanetDemoView::OnHideFoldersReparsePoint)
    ON_UPDATE_COMMAND_UI(ID_HIDEFOLDERS_REPARSEPOINT, &CSylvanetDemoView::OnUpdateHideFoldersReparsePoint)
    ON_COMMAND(ID_HIDEFOLDERS_SPARSE, &CSylvanetDemoView::OnHideFoldersSparse)
    ON_UPDATE_COMMAND_UI(ID_HIDEFOLDERS_SPARSE, &CSylvanetDemoView::OnUpdateHideFoldersSparse)
    ON_COMMAND(ID_TOOLS_FILENAMEMASK, &CSylvanetDemoView::OnFilenameMask)
    ON_COMMAND(ID_TOOLS_SETSELECTEDPATH, &CSylvanetDemoView::OnSetSelectedPath)
    ON_COMMAND(ID_TOOLS_SETROOTFOLDER, &CSylvanetDemoView::OnSetRootFolder)
    ON_COMMAND(ID_GO_UPONELEVEL, &CSylvanetDemoView::OnUpOneLevel)
    ON_UPDATE_COMMAND_UI(ID_GO_UPONELEVEL, &CSylvanetDemoView::OnUpdateUpOneLevel)
    ON_COMMAND(ID_VIEW_REFRESH, &CSylvanetDemoView::OnRefresh)
END_MESSAGE_MAP()

CSylvanetDemoView::CSylvanetDemoView()
{
}

// Nothing needs releasing by hand: m_ctrlTree is a member, so it is destroyed right after this
// body, and its own destructor lets go of the root item. The framework deletes a view from
// PostNcDestroy once its window is gone, so a view must live on the heap and must not be deleted
// by other code.
CSylvanetDemoView::~CSylvanetDemoView()
{
}

// Stays empty because the tree control lies over the whole client area and paints itself. Anything
// drawn here would end up underneath it.
void CSylvanetDemoView::OnDraw(CDC*)
{
}

// Builds the view in two steps, the base class first and the tree second, and reports failure of
// either as -1. Windows answers -1 from WM_CREATE by destroying the view's window, so creation of
// the whole document window fails rather than leaving an empty frame. On success the tree is
// already populated when this returns, because CSylvanetDemoCtrl::Create ends in PopulateTree.
int CSylvanetDemoView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The base class has to run first: it reads the creation context in lpCreateStruct and
    // attaches the view to its document. When it fails, the tree is not attempted.
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;

    // The view is still empty here; the first WM_SIZE gives the tree its real size.
    CRect rect(0, 0, 0, 0);
    // The rectangle only has to be valid at this point, even if it is empty; OnSize replaces it
    // without the tree being rebuilt.
    GetClientRect(&rect);
    // These are the styles a new tree window starts with: expand buttons, selection across the
    // full row, a selection that stays visible without the focus, no info tips, and junctions
    // allowed. Each is a separate bit, so they combine with OR. Every new view starts from this
    // same set, whatever has been toggled in other windows. A change here also changes which style
    // commands start out switched on.
    const NSTCSTYLE style = NSTCS_HASEXPANDOS | NSTCS_FULLROWSELECT | NSTCS_SHOWSELECTIONALWAYS |
                            NSTCS_NOINFOTIP | NSTCS_ALLOWJUNCTIONS;
    // Create returns a BOOL while WM_CREATE expects 0 or -1, so TRUE becomes 0 and FALSE becomes
    // -1. FALSE can also come after the tree's window was made, when the desktop item or the first
    // population fails. That window is a child of this view and goes away with it, so no clean-up
    // is needed here.
    return m_ctrlTree.Create(rect, this, style, NSTCS2_DEFAULT) ? 0 : -1;
}

// Keeps the tree exactly as large as the client area. cx and cy are already the new client size,
// so no second query is needed, and only the tree's window is moved: its content, selection and
// expansion stay as they are.
void CSylvanetDemoView::OnSize(UINT nType, int cx, int cy)
{
    // The framework's own handling of the message comes first, then the tree follows.
    CView::OnSize(nType, cx, cy);
    // A size message can arrive while the tree has no window, before OnCreate has made it or after
    // it is gone; GetSafeHwnd then gives null and the step is skipped. Otherwise a client area of
    // 640 by 480 puts the tree at (0, 0) with size 640 by 480, in the view's client coordinates.
    // SWP_NOZORDER makes the nullptr argument ignored, and SWP_NOACTIVATE keeps a resize from
    // activating the window.
    if (m_ctrlTree.GetSafeHwnd())
        m_ctrlTree.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The tree covers the whole client area, so there is nothing to erase.
BOOL CSylvanetDemoView::OnEraseBkgnd(CDC*)
{
    // A nonzero result tells Windows that the background is dealt with. Passing the message to the
    // base class would fill the area first and could flicker behind the tree during resizing.
    return TRUE;
}

// The framework gives the focus to the active view, but the view has no use for keystrokes itself.
// Passing the focus on lets the arrow keys and type-ahead reach the tree as soon as its window is
// activated. If the shell control or its window cannot be obtained, the focus simply stays with
// the view.
void CSylvanetDemoView::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
    // This is a reference to the pointer the control hands out, not a copy with a reference count
    // of its own as in RebuildTree. It must only be read here: assigning to it or releasing it
    // would alter the control's pointer.
    CComPtr<INameSpaceTreeControl2>& pTree = m_ctrlTree.GetTreeControl();
    // The pointer is null while there is no shell control, and there is then nothing to pass the
    // focus to.
    if (!pTree)
        return;
    HWND hwndTree = nullptr;
    // The target is the window the shell control reports for itself, not m_ctrlTree's handle. The
    // success check matters because SetFocus with a null handle would take the keyboard focus away
    // from every window.
    if (SUCCEEDED(IUnknown_GetWindow(pTree, &hwndTree)))
        ::SetFocus(hwndTree);
}
