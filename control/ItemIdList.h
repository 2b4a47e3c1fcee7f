// CItemIdList: an absolute item ID list owned by its holder and freed with ILFree.
#pragma once
#include <windows.h>
#include <shlobj.h>
#include <utility>

class CItemIdList
{
public:
    CItemIdList() noexcept = default;
    CItemIdList(const CItemIdList&) = delete;
    CItemIdList& operator=(const CItemIdList&) = delete;
    ~CItemIdList() { Free(); }

    PIDLIST_ABSOLUTE Get() const noexcept { return m_pidl; }
    // Out-parameter access; whatever was held is freed first.
    PIDLIST_ABSOLUTE* Put() noexcept { Free(); return &m_pidl; }

private:
    void Free() noexcept { ILFree(std::exchange(m_pidl, nullptr)); }

    PIDLIST_ABSOLUTE m_pidl = nullptr;
};
