// The namespace tree control object: INameSpaceTreeControl2 over a "SysTreeView32" window
// that fills a host window of its own, showing shell folders enumerated lazily.
#pragma once
#include "ShellTreeItem.h"
#include <commctrl.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace shelltree {

class Control final : public INameSpaceTreeControl2, public IOleWindow, public IObjectWithSite {
public:
    static HRESULT create(REFIID riid, void** ppv) noexcept;

    // IUnknown
    IFACEMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    IFACEMETHODIMP_(ULONG) AddRef() override;
    IFACEMETHODIMP_(ULONG) Release() override;
    // INameSpaceTreeControl
    IFACEMETHODIMP Initialize(HWND hwndParent, RECT* prc, NSTCSTYLE nsctsFlags) override;
    IFACEMETHODIMP TreeAdvise(IUnknown* punk, DWORD* pdwCookie) override;
    IFACEMETHODIMP TreeUnadvise(DWORD dwCookie) override;
    IFACEMETHODIMP AppendRoot(IShellItem* psiRoot, SHCONTF grfEnumFlags, NSTCROOTSTYLE grfRootStyle,
                              IShellItemFilter* pif) override;
    IFACEMETHODIMP InsertRoot(int iIndex, IShellItem* psiRoot, SHCONTF grfEnumFlags,
                              NSTCROOTSTYLE grfRootStyle, IShellItemFilter* pif) override;
    IFACEMETHODIMP RemoveRoot(IShellItem* psiRoot) override;
    IFACEMETHODIMP RemoveAllRoots() override;
    IFACEMETHODIMP GetRootItems(IShellItemArray** ppsiaRootItems) override;
    IFACEMETHODIMP SetItemState(IShellItem* psi, NSTCITEMSTATE nstcisMask, NSTCITEMSTATE nstcisFlags) override;
    IFACEMETHODIMP GetItemState(IShellItem* psi, NSTCITEMSTATE nstcisMask, NSTCITEMSTATE* pnstcisFlags) override;
    IFACEMETHODIMP GetSelectedItems(IShellItemArray** psiaItems) override;
    IFACEMETHODIMP GetItemCustomState(IShellItem* psi, int* piStateNumber) override;
    IFACEMETHODIMP SetItemCustomState(IShellItem* psi, int iStateNumber) override;
    IFACEMETHODIMP EnsureItemVisible(IShellItem* psi) override;
    IFACEMETHODIMP SetTheme(LPCWSTR pszTheme) override;
    IFACEMETHODIMP GetNextItem(IShellItem* psi, NSTCGNI nstcgi, IShellItem** ppsiNext) override;
    IFACEMETHODIMP HitTest(POINT* ppt, IShellItem** ppsiOut) override;
    IFACEMETHODIMP GetItemRect(IShellItem* psi, RECT* prect) override;
    IFACEMETHODIMP CollapseAll() override;
    // INameSpaceTreeControl2
    IFACEMETHODIMP SetControlStyle(NSTCSTYLE nstcsMask, NSTCSTYLE nstcsStyle) override;
    IFACEMETHODIMP GetControlStyle(NSTCSTYLE nstcsMask, NSTCSTYLE* pnstcsStyle) override;
    IFACEMETHODIMP SetControlStyle2(NSTCSTYLE2 nstcsMask, NSTCSTYLE2 nstcsStyle) override;
    IFACEMETHODIMP GetControlStyle2(NSTCSTYLE2 nstcsMask, NSTCSTYLE2* pnstcsStyle) override;
    // IOleWindow
    IFACEMETHODIMP GetWindow(HWND* phwnd) override;
    IFACEMETHODIMP ContextSensitiveHelp(BOOL fEnterMode) override;
    // IObjectWithSite
    IFACEMETHODIMP SetSite(IUnknown* punkSite) override;
    IFACEMETHODIMP GetSite(REFIID riid, void** ppvSite) override;

private:
    struct Root;
    // One shown item; owns the nodes of its shown children.
    struct Node {
        Node() = default;
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;
        ~Node();
        Control* owner = nullptr;
        Node* parent = nullptr;
        Root* root = nullptr;
        HTREEITEM handle = nullptr;
        ComRef<Item> item;
        std::wstring name;  // the display name, fetched when first needed
        bool named = false;
        int level = 0;
        bool folder = false;
        bool enumerated = false;
        bool disabled = false;
        UINT iconTicket = 0;  // its icons are being looked up
        std::vector<std::unique_ptr<Node>> children;
    };
    struct Root {
        SHCONTF flags = 0;
        NSTCROOTSTYLE style = 0;
        ComRef<IShellItemFilter> filter;
        std::unique_ptr<Node> node;
        bool removed = false;
    };
    // Keeps roots removed during a callback alive until the outermost call returns.
    class Busy {
    public:
        explicit Busy(Control& c) noexcept;
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
    private:
        Control& control;
    };

    Control() noexcept;
    ~Control();

    // Windows
    static LRESULT CALLBACK hostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK treeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static WNDPROC treeViewProc;
    void detachTree() noexcept;
    LRESULT onHostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT onTreeMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT onNotify(NMHDR* header);
    LRESULT onCustomDraw(NMTVCUSTOMDRAW* draw);
    bool iconOf(Node* node, int& normal, int& open) noexcept;
    bool awaitIcon(Node* node) noexcept;
    void onIcon(UINT ticket, LPARAM icons) noexcept;
    void stopAwaiting(Node* node) noexcept;
    void onClick(UINT code, NSTCECLICKTYPE type, bool& handled);
    void showContextMenu(Node* node, POINT screen);
    void releaseEverything() noexcept;
    void applyStyles() noexcept;
    void applyCheckBoxes(bool wasOn) noexcept;

    // Tree contents
    HRESULT enumerate(Node* node);
    HRESULT enumerateChildren(Node* node);
    HRESULT expand(Node* node);
    HRESULT collapse(Node* node);
    HRESULT insertNode(Node* node, HTREEITEM parent, HTREEITEM after) noexcept;
    HRESULT findNode(IShellItem* item, Node** found);
    Node* nodeOf(HTREEITEM handle) const noexcept;
    const std::wstring& displayName(Node* node);
    NSTCITEMSTATE stateOf(Node* node) const noexcept;
    void removeRoot(size_t index) noexcept;
    void retire(std::unique_ptr<Root> root) noexcept;
    void fireDeleted(Node* node, bool before) noexcept;

    LONG refCount = 1;
    HWND host = nullptr;
    HWND tree = nullptr;
    HIMAGELIST images = nullptr;       // the system's; never destroyed by us
    HIMAGELIST stateImages = nullptr;  // ours: the check boxes of the kinds in checkKinds
    NSTCSTYLE checkKinds = 0;
    bool mouseInside = false;
    NSTCSTYLE style = 0;
    NSTCSTYLE2 style2 = NSTCS2_DEFAULT;
    ComRef<INameSpaceTreeControlEvents> events;
    ComRef<INameSpaceTreeControlCustomDraw> customDraw;
    ComRef<INameSpaceTreeControlDropHandler> dropHandler;
    ComRef<IUnknown> site;
    std::unordered_map<UINT, Node*> awaitingIcons;  // before the nodes: they leave it when they go
    std::vector<std::unique_ptr<Root>> roots;
    std::vector<std::unique_ptr<Root>> retired;
    int busyDepth = 0;
    int paintDepth = 0;  // inside the tree view's painting: icons asked for now are drawn
    LONGLONG paintIconTime = 0;  // microseconds this paint has spent looking up icons
    Node* editing = nullptr;  // the item whose label is being edited
    bool expandingOurselves = false;
    bool customDrawItems = false;
};

} // namespace shelltree
