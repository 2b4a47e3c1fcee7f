// CFileFind (multibyte) and CFileFindW (UTF-16): a wildcard directory search.
// The loop: `BOOL more = ff.FindFile(p); while (more) { more = ff.FindNextFile(); ... }`;
// the first FindNextFile makes the first entry current and every call answers
// whether another entry follows. Before that first call the accessors answer
// empty values. Paths of any length work as far as the file system takes them
// (a UTF-16 path with the "\\?\" prefix may exceed MAX_PATH).
#pragma once
#include <windows.h>
#include "fw/base/object.h"
#include "fw/base/string.h"

namespace fw {
template <typename T> struct FindData;
template <> struct FindData<char> { typedef WIN32_FIND_DATAA type; };
template <> struct FindData<wchar_t> { typedef WIN32_FIND_DATAW type; };
}

template <typename BaseType>
class CFileFindT : public CObject {
public:
    typedef CStringT<BaseType> String;
    typedef const BaseType* PCXSTR;

    CFileFindT() noexcept = default;
    ~CFileFindT() override;
    CFileFindT(const CFileFindT&) = delete;
    CFileFindT& operator=(const CFileFindT&) = delete;

    // Operations. pstrName null stands for "*.*" in the current folder;
    // dwUnused must be 0. False when nothing matches.
    virtual BOOL FindFile(PCXSTR pstrName = nullptr, DWORD dwUnused = 0);
    virtual BOOL FindNextFile();
    void Close() noexcept;

    // Attributes of the current entry.
    ULONGLONG GetLength() const noexcept;
    virtual String GetFileName() const;
    // The searched folder (the root) joined with the entry's name.
    virtual String GetFilePath() const;
    // The name without its extension.
    virtual String GetFileTitle() const;
    virtual String GetFileURL() const;
    // The full path of the searched folder, without its trailing separator
    // ("C:" for a search in "C:\").
    virtual String GetRoot() const;
    virtual BOOL GetLastWriteTime(FILETIME* pTimeStamp) const;
    virtual BOOL GetLastAccessTime(FILETIME* pTimeStamp) const;
    virtual BOOL GetCreationTime(FILETIME* pTimeStamp) const;

    // True when the entry carries any of the FILE_ATTRIBUTE_* bits of dwMask.
    virtual BOOL MatchesMask(DWORD dwMask) const noexcept;
    // True for the "." and ".." entries of a folder.
    virtual BOOL IsDots() const;
    BOOL IsReadOnly() const noexcept { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
    BOOL IsDirectory() const noexcept { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
    BOOL IsCompressed() const noexcept { return MatchesMask(FILE_ATTRIBUTE_COMPRESSED); }
    BOOL IsSystem() const noexcept { return MatchesMask(FILE_ATTRIBUTE_SYSTEM); }
    BOOL IsHidden() const noexcept { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
    BOOL IsTemporary() const noexcept { return MatchesMask(FILE_ATTRIBUTE_TEMPORARY); }
    BOOL IsNormal() const noexcept { return MatchesMask(FILE_ATTRIBUTE_NORMAL); }
    BOOL IsArchived() const noexcept { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }

private:
    typedef typename fw::FindData<BaseType>::type Data;

    HANDLE m_hContext = nullptr;
    Data m_found = {};
    Data m_next = {};
    bool m_bHasFound = false;
    String m_strRoot;
};

typedef CFileFindT<char> CFileFind;
typedef CFileFindT<wchar_t> CFileFindW;

extern template class CFileFindT<char>;
extern template class CFileFindT<wchar_t>;
