// CNameSpaceTreeControlFilter: the IShellItemFilter given with each root;
// forwards both questions to its owner and keeps any exception from them.
#include "Sylvanet.h"
#include "SylvanetModule.h"
#include <shlwapi.h>

namespace {

// The live filters; a shell control may release a filter on a thread of its own.
SRWLOCK g_filtersLock = SRWLOCK_INIT;
CNameSpaceTreeControlFilter* g_pFirstFilter = nullptr;

} // namespace

CNameSpaceTreeControlFilter::CNameSpaceTreeControlFilter(CSylvanet* pOwner)
    : m_nRefCount(1), m_pOwner(pOwner), m_pPrevFilter(nullptr), m_pNextFilter(nullptr)
{
    SylvanetObjectCreated();
    AcquireSRWLockExclusive(&g_filtersLock);
    m_pNextFilter = g_pFirstFilter;
    if (g_pFirstFilter)
        g_pFirstFilter->m_pPrevFilter = this;
    g_pFirstFilter = this;
    ReleaseSRWLockExclusive(&g_filtersLock);
}

CNameSpaceTreeControlFilter::~CNameSpaceTreeControlFilter()
{
    AcquireSRWLockExclusive(&g_filtersLock);
    if (m_pPrevFilter)
        m_pPrevFilter->m_pNextFilter = m_pNextFilter;
    else
        g_pFirstFilter = m_pNextFilter;
    if (m_pNextFilter)
        m_pNextFilter->m_pPrevFilter = m_pPrevFilter;
    ReleaseSRWLockExclusive(&g_filtersLock);
    SylvanetObjectDestroyed();
}

void CNameSpaceTreeControlFilter::CutOwner(CSylvanet* pOwner) noexcept
{
    AcquireSRWLockExclusive(&g_filtersLock);
    for (CNameSpaceTreeControlFilter* p = g_pFirstFilter; p; p = p->m_pNextFilter)
        if (p->m_pOwner == pOwner)
            p->m_pOwner = nullptr;
    ReleaseSRWLockExclusive(&g_filtersLock);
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
