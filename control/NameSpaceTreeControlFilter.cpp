// CNameSpaceTreeControlFilter: the IShellItemFilter given with each root;
// forwards both questions to its owner and keeps any exception from them.
#include "Sylvanet.h"
#include "SylvanetModule.h"
#include <shlwapi.h>

CNameSpaceTreeControlFilter::CNameSpaceTreeControlFilter(CSylvanet* pOwner) : m_nRefCount(1), m_pOwner(pOwner)
{
    SylvanetObjectCreated();
}

CNameSpaceTreeControlFilter::~CNameSpaceTreeControlFilter()
{
    SylvanetObjectDestroyed();
}

IFACEMETHODIMP CNameSpaceTreeControlFilter::QueryInterface(REFIID riid, void** ppv)
{
    static const QITAB qit[] = {
        QITABENT(CNameSpaceTreeControlFilter, IShellItemFilter),
        {},
    };
    return QISearch(this, qit, riid, ppv);
}

IFACEMETHODIMP_(ULONG) CNameSpaceTreeControlFilter::AddRef()
{
    return InterlockedIncrement(&m_nRefCount);
}

IFACEMETHODIMP_(ULONG) CNameSpaceTreeControlFilter::Release()
{
    LONG nRefCount = InterlockedDecrement(&m_nRefCount);
    if (nRefCount == 0)
        delete this;
    return nRefCount;
}

// A decision that throws hides the item, as one that cannot be made does.
IFACEMETHODIMP CNameSpaceTreeControlFilter::IncludeItem(IShellItem* psi)
{
    if (!m_pOwner)
        return S_OK;
    return SylvanetContain(S_FALSE, [&] { return m_pOwner->IncludeItem(psi); });
}

IFACEMETHODIMP CNameSpaceTreeControlFilter::GetEnumFlagsForItem(IShellItem* psi, SHCONTF* pgrfFlags)
{
    if (!m_pOwner)
        return E_NOTIMPL;
    return SylvanetContain(E_NOTIMPL, [&] { return m_pOwner->GetEnumFlagsForItem(psi, pgrfFlags); });
}
