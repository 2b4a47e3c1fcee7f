// CMaskPatterns: the search patterns of a mask list for the files of one folder, made again
// only when the folder, the list or the thread's locale changes.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

class CMaskPatterns final {
public:
    // The text of a mask as a list holds it: std::string, or anything that converts to LPCSTR
    // (CString does).
    static LPCSTR Text(LPCSTR pszMask) noexcept { return pszMask ? pszMask : ""; }
    static LPCSTR Text(const std::string& sMask) noexcept { return sMask.c_str(); }

    // The literal search patterns (SylvanetLiteralPath of SylvanetSearchPattern) of the masks
    // for the file sPath, in list order: an empty one for a mask that gives none, or that the
    // thread's ANSI code page cannot convert. Masks: a sequence of ANSI texts that Text takes.
    // May throw std::bad_alloc.
    template <class Masks>
    const std::vector<std::wstring>& For(const std::wstring& sPath, const Masks& masks)
    {
        if (!IsMadeFor(sPath, masks)) {
            Begin(sPath);
            for (const auto& sMask : masks)
                Add(sPath, Text(sMask));
            m_bMade = true;
        }
        return m_patterns;
    }

private:
    template <class Masks>
    bool IsMadeFor(const std::wstring& sPath, const Masks& masks) const
    {
        if (!IsMadeFor(sPath) || masks.size() != m_masks.size())
            return false;
        size_t nIndex = 0;
        for (const auto& sMask : masks)
            if (m_masks[nIndex++] != Text(sMask))
                return false;
        return true;
    }
    bool IsMadeFor(const std::wstring& sPath) const;
    void Begin(const std::wstring& sPath);
    void Add(const std::wstring& sPath, LPCSTR pszMask);

    std::wstring m_sFolder; // the files' path up to their name, as the patterns were made for
    std::vector<std::string> m_masks;
    LCID m_lcid = 0;
    bool m_bMade = false;
    std::vector<std::wstring> m_patterns;
};
