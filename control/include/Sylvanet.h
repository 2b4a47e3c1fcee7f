// CSylvanet: the shell's namespace tree control as an MFC child window, with
// its event sink (CNameSpaceTreeControlEvents) and item filter
// (CNameSpaceTreeControlFilter). Link the CMake target Sylvanet::sylvanet.
#pragma once
// The control and its framework are ANSI builds: their strings are char, their calls the
// Windows A functions. Said once here rather than by the errors a UNICODE build meets later.
#if defined(UNICODE) || defined(_UNICODE)
#error "Sylvanet.h: CSylvanet and its MFC-compatible framework are ANSI builds; compile without UNICODE and _UNICODE (use the multibyte character set, _MBCS)"
#else
#include <afxwin.h>
#include <atlbase.h>
#include <shobjidl.h>
#include <memory>
#include <vector>

// The library's version; CMake's project version is read from these lines. The major number
// moves when a change can break a program built against the previous release, the minor one
// when members are added, the patch number for fixes alone.
#define SYLVANET_VERSION_MAJOR 1
#define SYLVANET_VERSION_MINOR 1
#define SYLVANET_VERSION_PATCH 0

class CSylvanet;
class CMaskPatterns;
class CMaskSearchCache;
class IMaskSearch;

// Bits of CSylvanet::m_dwDriveTypesToHide, one per drive kind of GetDriveTypeW.
// 0x08 is unused: it hides nothing.
constexpr DWORD DRIVE_TYPE_REMOVABLE = 0x01;
constexpr DWORD DRIVE_TYPE_FIXED = 0x02;
constexpr DWORD DRIVE_TYPE_REMOTE = 0x04;
constexpr DWORD DRIVE_TYPE_CDROM = 0x10;
constexpr DWORD DRIVE_TYPE_RAMDISK = 0x20;

// Decides, once for the process, which namespace tree control CSylvanet::Create makes: ours
// (registered as the class object of CLSID_NamespaceTreeControl) when the host is Wine, whose
// own control never asks the item filter, or when the environment variable SYLVANET_SHELLTREE
// is "own"; the system's when it is "system" and on Windows. The first Create calls it; call it
// yourself, after OLE is initialised, to make the decision earlier. S_OK: ours is in use;
// S_FALSE: the system's; a failure (OLE not initialised on the thread) decides nothing, and the
// next call tries again. Our registration lasts as long as the apartment of its thread; a
// further UI thread's first call registers ours for its own apartment.
HRESULT SylvanetInitialize();

// Event sinks and item filters of this module still alive (as a COM server
// keeps for DllCanUnloadNow); 0 once every control and its shell control are gone.
LONG SylvanetObjectCount();

/////////////////////////////////////////////////////////////////////////////
// CNameSpaceTreeControlEvents: the shell control's event sink and site.
// Forwards every call to the hook of the same name on its owner; with no
// owner (the control's window is gone) it gives a fixed answer instead.

// COM interfaces have no virtual destructor: an object of ours is destroyed only by its own
// Release, through its own (virtual, protected) destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

class CNameSpaceTreeControlEvents : public IServiceProvider,
                                    public INameSpaceTreeControlEvents,
                                    public INameSpaceTreeControlCustomDraw,
                                    public INameSpaceTreeControlDropHandler
{
public:
    // The owner is not counted; the control clears it when it lets go.
    explicit CNameSpaceTreeControlEvents(CSylvanet* pOwner);

    // IUnknown and IServiceProvider
    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    IFACEMETHODIMP_(ULONG) AddRef() override;
    IFACEMETHODIMP_(ULONG) Release() override;
    IFACEMETHODIMP QueryService(REFGUID guidService, REFIID riid, void** ppv) override;

protected:
    virtual ~CNameSpaceTreeControlEvents();

public:
    // INameSpaceTreeControlEvents
    IFACEMETHODIMP OnItemClick(IShellItem* psi, NSTCEHITTEST nstceHitTest, NSTCECLICKTYPE nstceClickType) override;
    IFACEMETHODIMP OnPropertyItemCommit(IShellItem* psi) override;
    IFACEMETHODIMP OnItemStateChanging(IShellItem* psi, NSTCITEMSTATE nstcisMask, NSTCITEMSTATE nstcisState) override;
    IFACEMETHODIMP OnItemStateChanged(IShellItem* psi, NSTCITEMSTATE nstcisMask, NSTCITEMSTATE nstcisState) override;
    IFACEMETHODIMP OnSelectionChanged(IShellItemArray* psiaSelection) override;
    IFACEMETHODIMP OnKeyboardInput(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    IFACEMETHODIMP OnBeforeExpand(IShellItem* psi) override;
    IFACEMETHODIMP OnAfterExpand(IShellItem* psi) override;
    IFACEMETHODIMP OnBeginLabelEdit(IShellItem* psi) override;
    IFACEMETHODIMP OnEndLabelEdit(IShellItem* psi) override;
    IFACEMETHODIMP OnGetToolTip(IShellItem* psi, LPWSTR pszTip, int cchTip) override;
    IFACEMETHODIMP OnBeforeItemDelete(IShellItem* psi) override;
    IFACEMETHODIMP OnItemAdded(IShellItem* psi, BOOL fIsRoot) override;
    IFACEMETHODIMP OnItemDeleted(IShellItem* psi, BOOL fIsRoot) override;
    IFACEMETHODIMP OnBeforeContextMenu(IShellItem* psi, REFIID riid, void** ppv) override;
    IFACEMETHODIMP OnAfterContextMenu(IShellItem* psi, IContextMenu* pcmIn, REFIID riid, void** ppv) override;
    IFACEMETHODIMP OnBeforeStateImageChange(IShellItem* psi) override;
    IFACEMETHODIMP OnGetDefaultIconIndex(IShellItem* psi, int* piDefaultIcon, int* piOpenIcon) override;

    // INameSpaceTreeControlCustomDraw
    IFACEMETHODIMP PrePaint(HDC hdc, RECT* prc, LRESULT* plres) override;
    IFACEMETHODIMP PostPaint(HDC hdc, RECT* prc) override;
    IFACEMETHODIMP ItemPrePaint(HDC hdc, RECT* prc, NSTCCUSTOMDRAW* pnstccdItem, COLORREF* pclrText,
                                COLORREF* pclrTextBk, LRESULT* plres) override;
    IFACEMETHODIMP ItemPostPaint(HDC hdc, RECT* prc, NSTCCUSTOMDRAW* pnstccdItem) override;

    // INameSpaceTreeControlDropHandler
    IFACEMETHODIMP OnDragEnter(IShellItem* psiOver, IShellItemArray* psiaData, BOOL fOutsideSource,
                               DWORD grfKeyState, DWORD* pdwEffect) override;
    IFACEMETHODIMP OnDragOver(IShellItem* psiOver, IShellItemArray* psiaData, DWORD grfKeyState,
                              DWORD* pdwEffect) override;
    IFACEMETHODIMP OnDragPosition(IShellItem* psiOver, IShellItemArray* psiaData, int iNewPosition,
                                  int iOldPosition) override;
    IFACEMETHODIMP OnDrop(IShellItem* psiOver, IShellItemArray* psiaData, int iPosition, DWORD grfKeyState,
                          DWORD* pdwEffect) override;
    IFACEMETHODIMP OnDropPosition(IShellItem* psiOver, IShellItemArray* psiaData, int iNewPosition,
                                  int iOldPosition) override;
    IFACEMETHODIMP OnDragLeave(IShellItem* psiOver) override;

    LONG m_nRefCount;
    CSylvanet* m_pOwner;
};

/////////////////////////////////////////////////////////////////////////////
// CNameSpaceTreeControlFilter: the item filter handed to the shell control
// with a root. Its owner decides; the filter holds no reference on it, and the
// owner cuts the pointer when it is destroyed, so that a shell control that
// still holds the filter gets the no-owner answers. While it asks, the filter
// lends its owner the mask searches that the files of one folder share
// (CMaskSearchCache); they go with the filter.
// A filter lives on the thread of its owner: the owner's list of its filters
// takes no lock.

class CNameSpaceTreeControlFilter : public IShellItemFilter
{
public:
    explicit CNameSpaceTreeControlFilter(CSylvanet* pOwner);

    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    IFACEMETHODIMP_(ULONG) AddRef() override;
    IFACEMETHODIMP_(ULONG) Release() override;
    // S_OK shows the item, S_FALSE hides it.
    IFACEMETHODIMP IncludeItem(IShellItem* psi) override;
    // The shell control asks this before it enumerates a folder: the searches of
    // the folder enumerated before are no longer needed.
    IFACEMETHODIMP GetEnumFlagsForItem(IShellItem* psi, SHCONTF* pgrfFlags) override;

protected:
    virtual ~CNameSpaceTreeControlFilter();

public:
    LONG m_nRefCount;
    CSylvanet* m_pOwner;

private:
    friend class CSylvanet;
    void Unlink() noexcept;
    IMaskSearch* SharedSearches() noexcept;

    // The owner's live filters, linked while the filter may reach it.
    CSylvanet* m_pLinkedOwner;
    CNameSpaceTreeControlFilter* m_pPrevFilter;
    CNameSpaceTreeControlFilter* m_pNextFilter;
    std::unique_ptr<CMaskSearchCache> m_pSearches;
};

#pragma GCC diagnostic pop

/////////////////////////////////////////////////////////////////////////////
// CSylvanet: creates the shell control inside a parent window and subclasses
// the shell control's window. Derive from it and override Create (call the
// base first, add roots when it returned TRUE) and any hook.

class CSylvanet : public CWnd
{
    DECLARE_DYNAMIC(CSylvanet)

public:
    CSylvanet();
    virtual ~CSylvanet();

    // Creation. FALSE leaves the reason in the thread's last error.
    virtual BOOL Create(const RECT& rect, CWnd* pParentWnd, NSTCSTYLE nsctsFlags, NSTCSTYLE2 nsctsFlags2);

    // Item tests used by the default hooks and the filter.
    virtual bool IsCompressed(IShellItem* psi);
    virtual bool IsEncrypted(IShellItem* psi);
    virtual bool IsDrive(LPCWSTR pszPath);

    // Selects the parent of the selected item, without expanding it.
    virtual HRESULT UpOneLevel();
    // Called for F5; does nothing here.
    virtual void Refresh();

    // Event hooks: INameSpaceTreeControlEvents.
    virtual HRESULT OnItemClick(IShellItem* psi, NSTCEHITTEST nstceHitTest, NSTCECLICKTYPE nstceClickType);
    virtual HRESULT OnPropertyItemCommit(IShellItem* psi);
    virtual HRESULT OnItemStateChanging(IShellItem* psi, NSTCITEMSTATE nstcisMask, NSTCITEMSTATE nstcisState);
    virtual HRESULT OnItemStateChanged(IShellItem* psi, NSTCITEMSTATE nstcisMask, NSTCITEMSTATE nstcisState);
    virtual HRESULT OnSelectionChanged(IShellItemArray* psiaSelection);
    virtual HRESULT OnKeyboardInput(UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual HRESULT OnBeforeExpand(IShellItem* psi);
    virtual HRESULT OnAfterExpand(IShellItem* psi);
    virtual HRESULT OnBeginLabelEdit(IShellItem* psi);
    virtual HRESULT OnEndLabelEdit(IShellItem* psi);
    virtual HRESULT OnGetToolTip(IShellItem* psi, LPWSTR pszTip, int cchTip);
    virtual HRESULT OnBeforeItemDelete(IShellItem* psi);
    virtual HRESULT OnItemAdded(IShellItem* psi, BOOL fIsRoot);
    virtual HRESULT OnItemDeleted(IShellItem* psi, BOOL fIsRoot);
    virtual HRESULT OnBeforeContextMenu(IShellItem* psi, REFIID riid, void** ppv);
    virtual HRESULT OnAfterContextMenu(IShellItem* psi, IContextMenu* pcmIn, REFIID riid, void** ppv);
    virtual HRESULT OnBeforeStateImageChange(IShellItem* psi);
    virtual HRESULT OnGetDefaultIconIndex(IShellItem* psi, int* piDefaultIcon, int* piOpenIcon);

    // Filter hooks: IShellItemFilter. IncludeItem answers S_OK (show) or S_FALSE (hide).
    virtual HRESULT IncludeItem(IShellItem* psi);
    virtual HRESULT GetEnumFlagsForItem(IShellItem* psi, SHCONTF* pgrfFlags);

    // Custom-draw hooks: INameSpaceTreeControlCustomDraw. ItemPrePaint and ItemPostPaint are
    // called only when PrePaint answers CDRF_NOTIFYITEMDRAW, which the default PrePaint does
    // only while a display colour is on. docs/reference.md gives every hook's calls and answers.
    virtual HRESULT PrePaint(HDC hdc, RECT* prc, LRESULT* plres);
    virtual HRESULT PostPaint(HDC hdc, RECT* prc);
    virtual HRESULT ItemPrePaint(HDC hdc, RECT* prc, NSTCCUSTOMDRAW* pnstccdItem, COLORREF* pclrText,
                                 COLORREF* pclrTextBk, LRESULT* plres);
    virtual HRESULT ItemPostPaint(HDC hdc, RECT* prc, NSTCCUSTOMDRAW* pnstccdItem);

    // Drop hooks: INameSpaceTreeControlDropHandler.
    virtual HRESULT OnDragEnter(IShellItem* psiOver, IShellItemArray* psiaData, BOOL fOutsideSource,
                                DWORD grfKeyState, DWORD* pdwEffect);
    virtual HRESULT OnDragOver(IShellItem* psiOver, IShellItemArray* psiaData, DWORD grfKeyState, DWORD* pdwEffect);
    virtual HRESULT OnDragPosition(IShellItem* psiOver, IShellItemArray* psiaData, int iNewPosition,
                                   int iOldPosition);
    virtual HRESULT OnDrop(IShellItem* psiOver, IShellItemArray* psiaData, int iPosition, DWORD grfKeyState,
                           DWORD* pdwEffect);
    virtual HRESULT OnDropPosition(IShellItem* psiOver, IShellItemArray* psiaData, int iNewPosition,
                                   int iOldPosition);
    virtual HRESULT OnDragLeave(IShellItem* psiOver);

    // Filter decisions, called by IncludeItem.
    virtual bool IncludeDrive(LPCWSTR pszPath);
    virtual bool IncludeFolder(LPCWSTR pszPath, DWORD dwAttributes);
    virtual bool IncludeFile(LPCWSTR pszPath);

    // Operations on a created control (between a successful Create and WM_DESTROY).
    CComPtr<INameSpaceTreeControl2>& GetTreeControl() { return m_pTree; }
    HRESULT GetSelectedItems(IShellItemArray** ppItems);
    HRESULT GetSelectedItem(IShellItem** ppItem);
    HRESULT SelectItem(IShellItem* pItem, bool bExpand);
    HRESULT SetSelectedPath(LPCWSTR pszPath, bool bExpand);
    // Opens the item with its default verb; needs a parent window.
    HRESULT OpenItem(IShellItem* pItem);

    // Display colours: store, and redraw when the window exists.
    void SetCompressedColor(COLORREF clr) { m_clrCompressed = clr; Redraw(); }
    void SetEncryptedColor(COLORREF clr) { m_clrEncrypted = clr; Redraw(); }
    void SetShowCompressedInColor(bool bShow) { m_bShowCompressedInColor = bShow; Redraw(); }
    void SetShowEncryptedInColor(bool bShow) { m_bShowEncryptedInColor = bShow; Redraw(); }

    // Filter settings: store only; repopulate the tree to show a change.
    DWORD GetDriveTypesToHide() const { return m_dwDriveTypesToHide; }
    void SetDriveTypesToHide(DWORD dwDriveTypes) { m_dwDriveTypesToHide = dwDriveTypes; }
    DWORD GetFileAttributesToHide() const { return m_dwFileAttributesToHide; }
    void SetFileAttributesToHide(DWORD dwAttributes) { m_dwFileAttributesToHide = dwAttributes; }
    DWORD GetFolderAttributesToHide() const { return m_dwFolderAttributesToHide; }
    void SetFolderAttributesToHide(DWORD dwAttributes) { m_dwFolderAttributesToHide = dwAttributes; }

    // Filename masks; the text form separates them with ',' (',' or ';' when read).
    int SetFilenameMasks(const CString& sMasks);
    CString GetFilenameMasks() const;
    void AddFilenameMask(const CString& sMask);
    // An index outside the list changes nothing.
    void SetFilenameMask(int nIndex, const CString& sMask);
    // Whether the files of a folder that the item filter decides together share each
    // mask's search (true, the default) or every file searches on its own; both answer
    // alike (CMaskSearchCache says how exactly). IncludeFile called by a program, not by
    // the filter, always searches on its own.
    void SetShareMaskSearches(bool bShare) { m_bShareMaskSearches = bShare; }
    bool GetShareMaskSearches() const { return m_bShareMaskSearches; }

protected:
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CNameSpaceTreeControlEvents* m_pEvents;
    CComPtr<INameSpaceTreeControl2> m_pTree;
    DWORD m_dwAdviseCookie;
    COLORREF m_clrCompressed;
    bool m_bShowCompressedInColor;
    COLORREF m_clrEncrypted;
    bool m_bShowEncryptedInColor;
    std::vector<CString> m_FilenameMasks;
    DWORD m_dwDriveTypesToHide;
    DWORD m_dwFileAttributesToHide;
    DWORD m_dwFolderAttributesToHide;
    bool m_bAllowDragDrop;
    CWnd* m_pTreeView;

private:
    friend class CNameSpaceTreeControlFilter;

    // Create's steps; each answers the last error to leave, ERROR_SUCCESS when it succeeded.
    DWORD CheckNotCreated() const;
    DWORD CreateShellControl(const RECT& rect, CWnd* pParentWnd, NSTCSTYLE nsctsFlags, NSTCSTYLE2 nsctsFlags2,
                             CComPtr<INameSpaceTreeControl2>& pTree);
    DWORD AttachToWindow(INameSpaceTreeControl2* pTree);
    DWORD ConnectEvents(INameSpaceTreeControl2* pTree);
    void DiscardShellWindow(INameSpaceTreeControl2* pTree) noexcept;
    void AttachTreeView();
    // Repaints the window with the display colours, when it exists.
    void Redraw();
    // Unadvises and releases the shell control and lets go of the sink; only undoes what is set.
    void TearDown();
    void DetachEvents();
    void DetachTreeView();
    bool IsAllFilesList() const;

    // The permanent wrapper that m_pTreeView points to while the inner tree view is attached.
    CWnd m_wndTreeView;
    bool m_bShareMaskSearches;
    // The asking filter's searches, lent for the time of its IncludeItem; null otherwise.
    IMaskSearch* m_pSharedSearches;
    // The file that IncludeItem decides and its attributes as it read them, for the time it
    // asks IncludeFile; null otherwise.
    LPCWSTR m_pszDecidedPath;
    DWORD m_dwDecidedAttributes;
    // The mask patterns kept for the folder whose files the filter decides; made at the first.
    std::unique_ptr<CMaskPatterns> m_pMaskPatterns;
    // The filters made for this control that are still alive.
    CNameSpaceTreeControlFilter* m_pFirstFilter;
};

#endif
