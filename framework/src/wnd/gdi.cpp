// Device contexts and GDI objects: ownership of their handles and the
// temporary objects that FromHandle makes.
#include "afxwin.h"
#include "fw/wnd/handlemap.h"

namespace {

// The map is created on first use and not deleted, so no destructor runs for it at exit and late
// callers still find it.
FwHandleMap<CDC, HDC>& TempDCs()
{
    static auto* map = new FwHandleMap<CDC, HDC>;
    return *map;
}

FwHandleMap<CGdiObject, HGDIOBJ>& TempGdiObjects()
{
    static auto* map = new FwHandleMap<CGdiObject, HGDIOBJ>;
    return *map;
}

// The temporary object of a GDI handle, of the class the caller asked for.
template <class T>
T* TempGdi(HGDIOBJ h)
{
    if (h == nullptr)
        return nullptr;
    // The lambda makes the wrapper and lends it the handle; it yields null when memory runs out,
    // so callers of FromHandle can get null for a valid handle.
    return static_cast<T*>(TempGdiObjects().FindOrMake(h, [h]() -> CGdiObject* {
        T* p = new (std::nothrow) T;
        if (p != nullptr)
            p->m_hObject = h;
        return p;
    }));
}

}  // namespace

// Ends the life of the wrappers that FromHandle gave out, so such pointers must not be kept beyond
// this call. The handles are cleared because ~CDC and ~CGdiObject would otherwise free handles
// that the wrappers merely borrowed.
void FwDeleteTempGdiObjects()
{
    TempDCs().DeleteAll([](CDC* p) { p->m_hDC = p->m_hAttribDC = nullptr; });
    TempGdiObjects().DeleteAll([](CGdiObject* p) { p->m_hObject = nullptr; });
}

// ---------------------------------------------------------------------------
// GDI objects
// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    return TempGdi<CGdiObject>(hObject);
}

// Refuses a second handle, so the one already owned is not overwritten and lost. To reuse an
// object, call DeleteObject or Detach first; the Create functions below end in this call and
// follow the same rule.
BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (hObject == nullptr || m_hObject != nullptr)
        return FALSE;
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    // Detach empties the member before the system call, so the object no longer holds the handle
    // even if deleting it fails, and the destructor does not try again.
    return ::DeleteObject(Detach());
}

HGDIOBJ CGdiObject::GetSafeHandle() const
{
    // A compiler may assume that this is not null and drop the test; reading it back from a
    // volatile local keeps the test in place.
    const CGdiObject* volatile self = this;
    return self == nullptr ? nullptr : self->m_hObject;
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return m_hObject != nullptr ? ::GetObject(m_hObject, nCount, lpObject) : 0;
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    // Deleting a stock object later is ignored by the system, so it may be attached.
    HGDIOBJ h = ::GetStockObject(nIndex);
    return h != nullptr && Attach(h);
}

// A constructor has no result to return, so a failed creation shows as a null m_hObject.
CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    CreatePen(nPenStyle, nWidth, crColor);
}

CPen* CPen::FromHandle(HPEN hPen) { return TempGdi<CPen>(hPen); }
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

CBrush::CBrush(COLORREF crColor)
{
    CreateSolidBrush(crColor);
}

CBrush* CBrush::FromHandle(HBRUSH hBrush) { return TempGdi<CBrush>(hBrush); }
BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
// The system owns this brush, and deleting it later has no effect, so it can be attached like a
// created one.
BOOL CBrush::CreateSysColorBrush(int nIndex) { return Attach(::GetSysColorBrush(nIndex)); }

CFont* CFont::FromHandle(HFONT hFont) { return TempGdi<CFont>(hFont); }
BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) { return Attach(::CreateFontIndirect(lpLogFont)); }

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC)
{
    HDC hDC = pDC != nullptr ? pDC->m_hDC : ::GetDC(nullptr);
    LOGFONT lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    // The size is in tenths of a point, and 720 is 72 points per inch times 10: size 90 at 96 dpi
    // gives 90 * 96 / 720 = 12. The minus sign asks for character height instead of cell height.
    lf.lfHeight = -MulDiv(nPointSize, ::GetDeviceCaps(hDC, LOGPIXELSY), 720);
    lstrcpynA(lf.lfFaceName, lpszFaceName != nullptr ? lpszFaceName : "", LF_FACESIZE);
    if (pDC == nullptr)
        ::ReleaseDC(nullptr, hDC);
    return CreateFontIndirect(&lf);
}

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) { return TempGdi<CBitmap>(hBitmap); }

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName)
{
    return Attach(::LoadBitmap(AfxGetResourceHandle(), lpszResourceName));
}

// The bitmap takes its colour format from pDC. A fresh memory DC still holds a monochrome bitmap,
// so pass the screen or window DC to get colours.
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC->GetSafeHdc(), nWidth, nHeight));
}

// ---------------------------------------------------------------------------
// Device contexts
// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CDC::~CDC()
{
    // The derived classes below detach their handle in their own destructors, so this finds
    // nothing to delete for them.
    DeleteDC();
}

CDC* CDC::FromHandle(HDC hDC)
{
    if (hDC == nullptr)
        return nullptr;
    return TempDCs().FindOrMake(hDC, [hDC] {
        CDC* p = new (std::nothrow) CDC;
        if (p != nullptr)
            p->m_hDC = p->m_hAttribDC = hDC;
        return p;
    });
}

BOOL CDC::Attach(HDC hDC)
{
    if (hDC == nullptr || m_hDC != nullptr)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC hDC = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    return hDC;
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == nullptr)
        return FALSE;
    return ::DeleteDC(Detach());
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    // A null source handle gives a memory DC that matches the screen.
    return Attach(::CreateCompatibleDC(pDC->GetSafeHdc()));
}

HDC CDC::GetSafeHdc() const
{
    const CDC* volatile self = this;
    return self == nullptr ? nullptr : self->m_hDC;
}

// Returns a temporary wrapper of the object that was selected before, or null if the selection
// failed. Select it back before deleting pObject, as GDI objects should not be deleted while
// selected in a DC.
CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    HGDIOBJ hOld = ::SelectObject(m_hDC, pObject->GetSafeHandle());
    return CGdiObject::FromHandle(hOld);
}

CPen* CDC::SelectObject(CPen* pPen)
{
    return CPen::FromHandle((HPEN)::SelectObject(m_hDC, pPen->GetSafeHandle()));
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return CBrush::FromHandle((HBRUSH)::SelectObject(m_hDC, pBrush->GetSafeHandle()));
}

CFont* CDC::SelectObject(CFont* pFont)
{
    return CFont::FromHandle((HFONT)::SelectObject(m_hDC, pFont->GetSafeHandle()));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return CBitmap::FromHandle((HBITMAP)::SelectObject(m_hDC, pBitmap->GetSafeHandle()));
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    // ExtTextOut with no text and ETO_OPAQUE just paints the rectangle in the background colour,
    // which needs no brush. The old colour is put back for later text output.
    const COLORREF clrOld = ::SetBkColor(m_hDC, clr);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, clrOld);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    RECT rc = {x, y, x + cx, y + cy};
    FillSolidRect(&rc, clr);
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT old = {};
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old.x, old.y);
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    SIZE size = {};
    ::GetTextExtentPoint32(m_hDC, lpszString, nCount, &size);
    return CSize(size.cx, size.cy);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    const int x = lpRect->left, y = lpRect->top;
    const int cx = lpRect->right - x, cy = lpRect->bottom - y;
    // The top and left edges stop one pixel short, leaving the shared corners to the other colour.
    // For left 10 and right 30 the top edge covers 10 to 28, and the width of -1 below runs from
    // 30 back to 29, the last column inside.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_ps(), m_hWnd(pWnd->GetSafeHwnd())
{
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    // EndPaint has already given the DC back; without this, ~CDC would call DeleteDC on it.
    Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd())
{
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd())
{
    // Unlike GetDC, this covers the whole window, with its caption and borders, and has its origin
    // at the window's top left corner.
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}
