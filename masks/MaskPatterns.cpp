// CMaskPatterns: a mask list's search patterns, kept for the files of one folder.
#include "MaskPatterns.h"
#include "SearchPaths.h"
#include <new>
#include <utility>

namespace {

// The mask in UTF-16 as the thread's ANSI code page reads it, strictly where the code page
// allows that (some take no flags at all); false when it holds a sequence invalid there.
bool ToWide(LPCSTR pszMask, std::wstring& sWide)
{
    DWORD dwFlags = MB_ERR_INVALID_CHARS;
    int nChars = MultiByteToWideChar(CP_THREAD_ACP, dwFlags, pszMask, -1, nullptr, 0);
    if (nChars == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
        dwFlags = 0;
        nChars = MultiByteToWideChar(CP_THREAD_ACP, dwFlags, pszMask, -1, nullptr, 0);
    }
    if (nChars == 0)
        return false;
    sWide.resize(static_cast<size_t>(nChars));
    if (MultiByteToWideChar(CP_THREAD_ACP, dwFlags, pszMask, -1, &sWide[0], nChars) != nChars)
        return false;
    sWide.resize(static_cast<size_t>(nChars) - 1);
    return true;
}

} // namespace

bool CMaskPatterns::IsMadeFor(const std::wstring& sPath) const
{
    const size_t nFolder = SylvanetFileNameStart(sPath);
    return m_bMade && GetThreadLocale() == m_lcid && m_sFolder.size() == nFolder &&
           sPath.compare(0, nFolder, m_sFolder) == 0;
}

void CMaskPatterns::Begin(const std::wstring& sPath)
{
    m_bMade = false;
    m_patterns.clear();
    m_masks.clear();
    m_sFolder.assign(sPath, 0, SylvanetFileNameStart(sPath));
    m_lcid = GetThreadLocale();
}

// A mask whose pattern cannot be made, for want of memory too, finds nothing; the list's
// other masks are still tried.
void CMaskPatterns::Add(const std::wstring& sPath, LPCSTR pszMask)
{
    m_masks.emplace_back(pszMask);
    std::wstring sPattern;
    try {
        std::wstring sMask;
        if (ToWide(pszMask, sMask))
            sPattern = SylvanetSearchPattern(sPath, sMask);
        if (!sPattern.empty())
            sPattern = SylvanetLiteralPath(sPattern);
    } catch (const std::bad_alloc&) {
        sPattern.clear();
    }
    m_patterns.push_back(std::move(sPattern));
}
