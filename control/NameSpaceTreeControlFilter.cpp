// CNameSpaceTreeControlFilter: the IShellItemFilter given with each root;
// forwards both questions to its owner and keeps any exception from them.
#include "Sylvanet.h"
#include "SylvanetModule.h"
#include "MaskSearchCache.h"
#include <shlwapi.h>
#include <new>

CNameSpaceTreeControlFilter::CNameSpaceTreeControlFilter(CSylvanet* pOwner)
    : m_nRefCount(1), m_pOwner(pOwner), m_pLinkedOwner(pOwner), m_pPrevFilter(nullptr), m_pNextFilter(nullptr)
{
    SylvanetObjectCreated();
    if (pOwner) {
        m_pNextFilter = pOwner->m_pFirstFilter;
        if (m_pNextFilter)
            m_pNextFilter->m_pPrevFilter = this;
        pOwner->m_pFirstFilter = this;
    }
}

CNameSpaceTreeControlFilter::~CNameSpaceTreeControlFilter()
{
    Unlink();
    SylvanetObjectDestroyed();
}

// Leaves the owner's list; the owner calls it for each of its filters when it is destroyed.
void CNameSpaceTreeControlFilter::Unlink() noexcept
{
    if (!m_pLinkedOwner)
        return;
    if (m_pPrevFilter)
        m_pPrevFilter->m_pNextFilter = m_pNextFilter;
    else
        m_pLinkedOwner->m_pFirstFilter = m_pNextFilter;
    if (m_pNextFilter)
        m_pNextFilter->m_pPrevFilter = m_pPrevFilter;
    if (m_pOwner == m_pLinkedOwner)
        m_pOwner = nullptr;
    m_pLinkedOwner = nullptr;
    m_pPrevFilter = m_pNextFilter = nullptr;
}

IFACEMETHODIMP CNameSpaceTreeControlFilter::QueryInterface(REFIID riid, void** ppv)
{
    static const QITAB qit[] = {
        QITABENT(CNameSpaceTreeControlFilter, IShellItemFilter),
        {},
    };
    return QISearch(this, qit, riid, ppv);
}

SYLVANET_IMPLEMENT_REFCOUNT(CNameSpaceTreeControlFilter)

// The searches lent to the owner while it decides: made at the first question, and
// none when the owner searches for every file on its own or memory runs out.
IMaskSearch* CNameSpaceTreeControlFilter::SharedSearches() noexcept
{
    if (!m_pOwner->GetShareMaskSearches())
        return nullptr;
    if (!m_pSearches)
        m_pSearches.reset(new (std::nothrow) CMaskSearchCache);
    return m_pSearches.get();
}

// A decision that throws shows the item, as a filter without an owner does.
IFACEMETHODIMP CNameSpaceTreeControlFilter::IncludeItem(IShellItem* psi)
{
    if (!m_pOwner)
        return S_OK;
    CSylvanet& owner = *m_pOwner;
    IMaskSearch* const pLentBefore = owner.m_pSharedSearches;
    owner.m_pSharedSearches = SharedSearches();
    const HRESULT hr = SylvanetContain(S_OK, [&] { return owner.IncludeItem(psi); });
    owner.m_pSharedSearches = pLentBefore;
    return hr;
}

IFACEMETHODIMP CNameSpaceTreeControlFilter::GetEnumFlagsForItem(IShellItem* psi, SHCONTF* pgrfFlags)
{
    if (m_pSearches)
        m_pSearches->Clear();
    if (!m_pOwner)
        return E_NOTIMPL;
    return SylvanetContain(E_NOTIMPL, [&] { return m_pOwner->GetEnumFlagsForItem(psi, pgrfFlags); });
}
