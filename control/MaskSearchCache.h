// CMaskSearchCache: the entries a wildcard directory search finds, read once per
// search pattern and reused for the files of that folder decided together.
#pragma once
#include <windows.h>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

// The system's wildcard search still decides which names a pattern finds; the
// cache only saves reading the same search once per file. A search is read
// again when its folder's last-write time changed (a name was added, removed or
// renamed), when that time lies too close to the moment the search was read to
// tell a later change from it, and when the search was not used for a while.
// Attributes are checked afresh for every match: the file's own attributes
// are read, and where they differ from what the search reported, the entry is
// looked up again by its exact name.
// One cache serves each thread; nothing in it is shared between threads.
class CMaskSearchCache {
public:
    CMaskSearchCache() = default;
    CMaskSearchCache(const CMaskSearchCache&) = delete;
    CMaskSearchCache& operator=(const CMaskSearchCache&) = delete;

    // The calling thread's cache.
    static CMaskSearchCache& ForThread();

    // True when the search for sPattern (as given to the file functions, with
    // wildcards in its last component) finds an entry whose path, in its
    // ordinary form, equals pszPath without regard to case and which carries
    // none of dwAttributesToHide. Answers exactly as reading the whole search
    // at the moment of the call would; may throw std::bad_alloc.
    bool Finds(const std::wstring& sPattern, LPCWSTR pszPath, DWORD dwAttributesToHide);

    // Forgets every search.
    void Clear() noexcept;

    // How many times a search was read from the file system (for tests and benchmarks).
    unsigned long GetSearchCount() const noexcept { return m_nSearches; }

private:
    struct Entry {
        std::wstring sName;
        DWORD dwAttributes; // as the search reported them
    };
    // Every entry's path is the same folder part followed by its name; only the names are kept.
    struct Search {
        std::wstring sPattern;
        std::wstring sFolder;    // the entries' folder part, in its ordinary form
        std::wstring sApiFolder; // the same as the search reported it, for look-ups by name
        bool bUniform = true;    // every entry's path had that folder part
        FILETIME ftFolderWrite = {};
        ULONGLONG nReadAt = 0;   // system time when the reading started
        ULONGLONG nLastUsed = 0; // tick count of the last answer
        std::unordered_map<std::wstring, std::vector<Entry>> entries; // by case-folded name
    };

    Search* Lookup(const std::wstring& sPattern, const FILETIME& ftFolderWrite);
    Search* Read(const std::wstring& sPattern, const FILETIME& ftFolderWrite);
    static bool FindsDirectly(const std::wstring& sPattern, LPCWSTR pszPath, DWORD dwAttributesToHide);
    static bool CurrentAttributes(const std::wstring& sApiPath, DWORD& dwAttributes);

    std::list<Search> m_searches; // most recently used first
    unsigned long m_nSearches = 0;
};
