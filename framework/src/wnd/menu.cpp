// CMenu: ownership of a menu handle, loading from resources, and the
// temporary objects that FromHandle makes.
#include "afxwin.h"
#include "fw/wnd/handlemap.h"

namespace {
FwHandleMap<CMenu, HMENU>& TempMenus()
{
    // Allocated once and not deleted here, so a static destructor that reaches this map still
    // finds it alive.
    static auto* map = new FwHandleMap<CMenu, HMENU>;
    return *map;
}
}  // namespace

void FwDeleteTempMenus()
{
    // A temporary object borrows its menu. The handle is cleared because ~CMenu calls DestroyMenu,
    // which would destroy a menu that m_hMenu still names.
    TempMenus().DeleteAll([](CMenu* p) { p->m_hMenu = nullptr; });
}

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::~CMenu()
{
    DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (hMenu == nullptr)
        return nullptr;
    // The object belongs to the map, so callers must not delete it or keep it past
    // FwDeleteTempMenus.
    return TempMenus().FindOrMake(hMenu, [hMenu] {
        CMenu* p = new (std::nothrow) CMenu;
        if (p != nullptr)
            p->m_hMenu = hMenu;
        return p;
    });
}

BOOL CMenu::Attach(HMENU hMenu)
{
    // Refusing null lets the create and load calls pass their result straight in: a failed one
    // comes out as FALSE.
    if (hMenu == nullptr || m_hMenu != nullptr)
        return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU hMenu = m_hMenu;
    m_hMenu = nullptr;
    return hMenu;
}

HMENU CMenu::GetSafeHmenu() const
{
    const CMenu* volatile self = this;
    return self == nullptr ? nullptr : self->m_hMenu;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    return Attach(::LoadMenu(AfxGetResourceHandle(), lpszResourceName));
}

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == nullptr)
        return FALSE;
    // Detach clears m_hMenu before the menu goes, so the destructor cannot destroy it again.
    return ::DestroyMenu(Detach());
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    rString.Empty();
    // With no buffer the call returns the length without the terminator: "Open" gives 4, so the
    // next call passes 5.
    const int nLength = ::GetMenuString(m_hMenu, nIDItem, nullptr, 0, nFlags);
    if (nLength <= 0)
        return 0;
    ::GetMenuString(m_hMenu, nIDItem, rString.GetBufferSetLength(nLength), nLength + 1, nFlags);
    rString.ReleaseBuffer();
    return rString.GetLength();
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    (void)lpRect;
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->GetSafeHwnd(), nullptr);
}
