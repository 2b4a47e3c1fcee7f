// The namespace tree control object: the COM surface, INameSpaceTreeControl2 and its
// companions, each call translated into what the host and its node model do.
#pragma once
#include "base/ComObject.h"
#include "host/ControlWindows.h"

namespace shelltree {

class Control final : public ComObject<Control, INameSpaceTreeControl2, IOleWindow, IObjectWithSite> {
public:
    static HRESULT create(REFIID riid, void** ppv) noexcept;
    static const QITAB* interfaceTable() noexcept;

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
    // Held by every method for its whole length: a sink or filter it calls may let go of the
    // control's last reference or destroy its window, and the control, its model and the nodes
    // removed meanwhile stay alive until the method returns.
    class Call {
    public:
        explicit Call(Control& control) noexcept : self(static_cast<INameSpaceTreeControl2*>(&control)),
                                                   guard(control.host.model()) {}

    private:
        ComRef<IUnknown> self;  // goes last: the guard's end may free removed nodes
        Model::Guard guard;
    };

    friend ComObject;
    Control() noexcept = default;
    ~Control() = default;

    NSTCSTYLE2 style2 = NSTCS2_DEFAULT;
    Host host;
    ControlWindows windows{static_cast<INameSpaceTreeControl2*>(this), host};  // goes first: the windows forget us
};

} // namespace shelltree
