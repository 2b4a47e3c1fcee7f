// CMaskPatterns: the search patterns of a mask list for the files of one folder, made again
// only when the folder, the list or the thread's locale changes.
#pragma once
#include <afx.h>
#include <string>
#include <vector>

class CMaskPatterns final {
public:
    // The literal search patterns (SylvanetLiteralPath of SylvanetSearchPattern) of the masks
    // for the file sPath, in list order: an empty one for a mask that gives none, or that the
    // thread's code page cannot convert. May throw std::bad_alloc or CMemoryException.
    const std::vector<std::wstring>& For(const std::wstring& sPath, const std::vector<CString>& masks);

private:
    std::wstring m_sFolder; // the files' path up to their name, as the patterns were made for
    std::vector<CString> m_masks;
    LCID m_lcid = 0;
    bool m_bMade = false;
    std::vector<std::wstring> m_patterns;
};
