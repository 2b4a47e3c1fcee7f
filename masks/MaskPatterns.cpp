// CMaskPatterns: a mask list's search patterns, kept for the files of one folder.
#include "MaskPatterns.h"
#include "SylvanetModule.h"
#include "SylvanetPaths.h"
#include <atlconv.h>

const std::vector<std::wstring>& CMaskPatterns::For(const std::wstring& sPath, const std::vector<CString>& masks)
{
    const size_t nFolder = SylvanetFileNameStart(sPath);
    const LCID lcid = GetThreadLocale();
    if (m_bMade && lcid == m_lcid && sPath.compare(0, nFolder, m_sFolder) == 0 && m_sFolder.size() == nFolder &&
        masks == m_masks)
        return m_patterns;
    m_bMade = false;
    m_patterns.clear();
    for (const CString& sMask : masks) {
        std::wstring sPattern;
        SylvanetContain(S_FALSE, [&] {
            sPattern = SylvanetSearchPattern(sPath, std::wstring(CA2W(sMask, CP_THREAD_ACP)));
            if (!sPattern.empty())
                sPattern = SylvanetLiteralPath(sPattern);
            return S_OK;
        });
        m_patterns.push_back(std::move(sPattern));
    }
    m_sFolder.assign(sPath, 0, nFolder);
    m_masks = masks;
    m_lcid = lcid;
    m_bMade = true;
    return m_patterns;
}
