// CMaskSearchCache: wildcard directory searches read once and reused while
// their folder stays unchanged.
#include "MaskSearchCache.h"
#include "SylvanetPaths.h"
#include <afx.h>
#include <algorithm>
#include <cwctype>

namespace {

// A folder's last-write time must lie this far (100 ns units) before the
// moment its search was read for the search to be trusted afterwards: file
// systems stamp times from a coarse clock, so a name added just after the
// reading may leave the stamp of a change just before it.
const ULONGLONG kRacyMargin = 100 * 10000;
// A search left unused this long (ms) is read again; this bounds what a file
// system that does not stamp folders on every change can hide.
const ULONGLONG kIdleLimit = 1000;
// Searches kept per thread: one folder's masks, and a few folders besides.
const size_t kMaxSearches = 16;

ULONGLONG FileTimeValue(const FILETIME& ft)
{
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

ULONGLONG SystemTimeValue()
{
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return FileTimeValue(ft);
}

// A key that two paths share whenever a comparison without regard to case
// calls them equal: each character becomes the smallest of its case forms
// under both the system's and the C runtime's tables. Coarser keys only make
// a bucket hold more candidates, which the real comparison then sorts out.
std::wstring FoldedKey(const std::wstring& sPath)
{
    std::wstring sLower(sPath), sUpper(sPath);
    const DWORD nLength = static_cast<DWORD>(sPath.size());
    if (nLength == 0)
        return sPath;
    CharLowerBuffW(&sLower[0], nLength);
    CharUpperBuffW(&sUpper[0], nLength);
    std::wstring sLowerUpper(sUpper), sUpperLower(sLower);
    CharLowerBuffW(&sLowerUpper[0], nLength);
    CharUpperBuffW(&sUpperLower[0], nLength);
    std::wstring sKey(sPath);
    for (size_t i = 0; i < sKey.size(); ++i) {
        const wchar_t c = sPath[i];
        sKey[i] = std::min({c, sLower[i], sUpper[i], sLowerUpper[i], sUpperLower[i],
                            static_cast<wchar_t>(std::towlower(c)), static_cast<wchar_t>(std::towupper(c))});
    }
    return sKey;
}

// The folder part of a pattern, with its trailing separator; empty when the
// pattern names no folder.
std::wstring PatternFolder(const std::wstring& sPattern)
{
    const size_t nSeparator = sPattern.find_last_of(L"\\/");
    return nSeparator == std::wstring::npos ? std::wstring() : sPattern.substr(0, nSeparator + 1);
}

bool FolderWriteTime(const std::wstring& sFolder, FILETIME& ftWrite)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (sFolder.empty() || !GetFileAttributesExW(sFolder.c_str(), GetFileExInfoStandard, &data) ||
        !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    ftWrite = data.ftLastWriteTime;
    return true;
}

} // namespace

CStringW SylvanetOrdinaryPath(const CStringW& sPath)
{
    if (sPath.Left(8).CompareNoCase(L"\\\\?\\UNC\\") == 0)
        return L"\\\\" + sPath.Mid(8);
    if (sPath.Left(4) == L"\\\\?\\")
        return sPath.Mid(4);
    return sPath;
}

CMaskSearchCache& CMaskSearchCache::ForThread()
{
    static thread_local CMaskSearchCache cache;
    return cache;
}

bool CMaskSearchCache::Finds(const std::wstring& sPattern, LPCWSTR pszPath, DWORD dwAttributesToHide)
{
    if (!pszPath)
        return false;
    FILETIME ftFolderWrite;
    if (!FolderWriteTime(PatternFolder(sPattern), ftFolderWrite))
        return FindsDirectly(sPattern, pszPath, dwAttributesToHide);
    Search* pSearch = Lookup(sPattern, ftFolderWrite);
    if (!pSearch)
        pSearch = Read(sPattern, ftFolderWrite);
    pSearch->nLastUsed = GetTickCount64();
    if (!pSearch->bUniform)
        return FindsDirectly(sPattern, pszPath, dwAttributesToHide);

    // Paths equal without regard to case have equal lengths, so a match's name is
    // what follows the item path's last separator.
    const std::wstring sPath(pszPath);
    const size_t nNameStart = sPath.find_last_of(L"\\/") + 1;
    auto it = pSearch->entries.find(FoldedKey(sPath.substr(nNameStart)));
    if (it == pSearch->entries.end())
        return false;
    const Entry* pMatch = nullptr;
    for (const Entry& entry : it->second) {
        if (CStringW((pSearch->sFolder + entry.sName).c_str()).CompareNoCase(pszPath) != 0)
            continue;
        // Names that differ in case alone (a case-sensitive file system) each
        // carry attributes of their own; the search itself tells them apart.
        if (pMatch)
            return FindsDirectly(sPattern, pszPath, dwAttributesToHide);
        pMatch = &entry;
    }
    if (!pMatch)
        return false;
    // A name that ends in a dot or a blank loses them when read by path, and another
    // entry's attributes would come back; the search itself reads it as it is.
    const wchar_t cLast = pMatch->sName.back();
    if (cLast == L'.' || cLast == L' ')
        return FindsDirectly(sPattern, pszPath, dwAttributesToHide);
    // The entry's attributes as they are now. When the file's own attributes still
    // read as the search reported them, nothing changed; otherwise the entry is
    // looked up again, the way a search reports it.
    const std::wstring sApiPath = pSearch->sApiFolder + pMatch->sName;
    DWORD dwAttributes = GetFileAttributesW(sApiPath.c_str());
    if (dwAttributes != pMatch->dwAttributes && !CurrentAttributes(sApiPath, dwAttributes))
        return FindsDirectly(sPattern, pszPath, dwAttributesToHide);
    return !(dwAttributes & dwAttributesToHide);
}

void CMaskSearchCache::Clear() noexcept
{
    m_searches.clear();
}

CMaskSearchCache::Search* CMaskSearchCache::Lookup(const std::wstring& sPattern, const FILETIME& ftFolderWrite)
{
    const ULONGLONG nNow = GetTickCount64();
    for (auto it = m_searches.begin(); it != m_searches.end();) {
        if (nNow - it->nLastUsed > kIdleLimit) {
            it = m_searches.erase(it);
            continue;
        }
        if (it->sPattern != sPattern) {
            ++it;
            continue;
        }
        const bool bTrusted = CompareFileTime(&it->ftFolderWrite, &ftFolderWrite) == 0 &&
                              FileTimeValue(ftFolderWrite) + kRacyMargin < it->nReadAt;
        if (!bTrusted) {
            m_searches.erase(it);
            return nullptr;
        }
        m_searches.splice(m_searches.begin(), m_searches, it);
        return &m_searches.front();
    }
    return nullptr;
}

// The same loop as a search made for one file: advance, examine, and stop after
// the entry for which FindNextFile reported that it was the last.
CMaskSearchCache::Search* CMaskSearchCache::Read(const std::wstring& sPattern, const FILETIME& ftFolderWrite)
{
    Search search;
    search.sPattern = sPattern;
    search.ftFolderWrite = ftFolderWrite;
    search.nReadAt = SystemTimeValue();
    ++m_nSearches;
    CFileFindW finder;
    BOOL bWorking = finder.FindFile(sPattern.c_str(), 0);
    bool bFirst = true;
    while (bWorking) {
        bWorking = finder.FindNextFile();
        const std::wstring sApiPath(finder.GetFilePath().GetString());
        const std::wstring sPath(SylvanetOrdinaryPath(sApiPath.c_str()).GetString());
        Entry entry{std::wstring(finder.GetFileName().GetString()), 0};
        const size_t nName = entry.sName.size();
        const bool bJoined = !entry.sName.empty() && sPath.size() > nName && sApiPath.size() > nName &&
                             sPath.compare(sPath.size() - nName, nName, entry.sName) == 0 &&
                             sApiPath.compare(sApiPath.size() - nName, nName, entry.sName) == 0 &&
                             (sPath[sPath.size() - nName - 1] == L'\\' || sPath[sPath.size() - nName - 1] == L'/');
        if (!bJoined) {
            search.bUniform = false;
            continue;
        }
        if (bFirst) {
            search.sFolder = sPath.substr(0, sPath.size() - nName);
            search.sApiFolder = sApiPath.substr(0, sApiPath.size() - nName);
            bFirst = false;
        } else if (sPath.compare(0, sPath.size() - nName, search.sFolder) != 0 ||
                   sApiPath.compare(0, sApiPath.size() - nName, search.sApiFolder) != 0) {
            search.bUniform = false;
        }
        for (DWORD dwBit = 1; dwBit != 0; dwBit <<= 1)
            if (finder.MatchesMask(dwBit))
                entry.dwAttributes |= dwBit;
        search.entries[FoldedKey(entry.sName)].push_back(std::move(entry));
    }
    m_searches.push_front(std::move(search));
    if (m_searches.size() > kMaxSearches)
        m_searches.pop_back();
    return &m_searches.front();
}

bool CMaskSearchCache::FindsDirectly(const std::wstring& sPattern, LPCWSTR pszPath, DWORD dwAttributesToHide)
{
    CFileFindW finder;
    BOOL bWorking = finder.FindFile(sPattern.c_str(), 0);
    while (bWorking) {
        bWorking = finder.FindNextFile();
        if (SylvanetOrdinaryPath(finder.GetFilePath()).CompareNoCase(pszPath) == 0 && !finder.MatchesMask(dwAttributesToHide))
            return true;
    }
    return false;
}

// The entry's attributes now, as a search for its exact name reports them.
// A name that a search would read as a pattern is left to the search itself.
bool CMaskSearchCache::CurrentAttributes(const std::wstring& sApiPath, DWORD& dwAttributes)
{
    const size_t nNameStart = sApiPath.find_last_of(L"\\/");
    if (nNameStart == std::wstring::npos || sApiPath.find_first_of(L"*?<>\"", nNameStart) != std::wstring::npos)
        return false;
    WIN32_FIND_DATAW data;
    HANDLE hFind = FindFirstFileExW(sApiPath.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (hFind == INVALID_HANDLE_VALUE)
        return false;
    FindClose(hFind);
    dwAttributes = data.dwFileAttributes;
    return true;
}
