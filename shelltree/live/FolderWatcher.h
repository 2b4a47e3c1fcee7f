// Watches folders for changes to their entries and hands the change records to the window that
// owns the watcher. One thread of its own looks at every watched folder a few times a second
// and compares what it finds with what it found before; it holds no handle to a folder between
// looks (see FolderWatcher.cpp for why).
#pragma once
#include "model/FolderBaseline.h"
#include <windows.h>
#include <memory>
#include <string>
#include <vector>

namespace shelltree {

// One change to one folder's entries. Names are the entries' own names within the folder.
struct FolderChange {
    enum class Kind { added, removed, modified, renamed, overflow };
    UINT folder = 0;  // the watch it was seen by
    Kind kind = Kind::modified;
    std::wstring name;     // renamed: the old name; overflow: empty
    std::wstring newName;  // renamed only
};

// Owned by one window's thread. Records are gathered on the watcher's thread; the first
// record after a take() posts `message` (no arguments) to `window`, which then calls take().
class FolderWatcher {
public:
    static constexpr DWORD interval = 250;  // ms between looks at a folder that did not change, at least

    // How long going waits for the thread to end, at most: a look at a local folder of ten
    // thousand entries takes about 50 ms here, a look at a network folder gone may never end.
    static constexpr DWORD stopWait = 500;

    FolderWatcher(HWND window, UINT message) noexcept;
    // Stops every watch and the thread; nothing is posted afterwards. A thread still inside
    // the read of a folder after `stopWait` is left to end by itself when the read returns.
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // Starts the watcher's thread ahead of the first watch (it is started then otherwise).
    bool prepare() noexcept { return startThread(); }
    // Starts watching the folder at `path` (names and attributes of its entries, not its
    // subfolders) as it is now. Returns the watch's id, never reused; 0 when it cannot be read.
    UINT watch(const std::wstring& path) noexcept;
    // Starts watching the folder at `path` from what its enumeration read (taken over): the
    // watcher's thread lists the folder when a second look would come and reports what
    // differs from `read` (names and attributes; renames as far as the IDs' coarse times and
    // sizes tell; subfolders written since), leaving out entries of a kind the enumeration
    // does not give; without `read.complete`, as watch(path). Returns the watch's id, never
    // reused; 0 on failure. A folder that cannot be read at a look (access denied, its drive
    // unmapped) is looked at again, after up to `interval` × 16, until it can be.
    UINT watch(const std::wstring& path, FolderBaseline&& read) noexcept;
    // Starts watching the drive letters in use (records name drives as "C:\\"); 0 on failure.
    UINT watchDrives() noexcept;
    // The tree read the watched folder again and shows what it read (taken over, as for
    // watch()): the next look compares its listing with that, and records of earlier looks not
    // yet taken are dropped, since the tree's read is newer. False when the watch is not
    // there or `read` is not complete; nothing changes then.
    bool rebase(UINT id, FolderBaseline&& read) noexcept;
    // Stops a watch; records it made and not yet taken are dropped by take().
    void unwatch(UINT id) noexcept;
    // The records gathered since the last call, in the order they were seen.
    std::vector<FolderChange> take();
    // Watches started and not stopped.
    size_t watchCount() const noexcept;

    // The watcher's thread and its watches; defined where they are used.
    struct Watch;
    struct Shared;

private:
    bool startThread() noexcept;
    UINT start(const std::wstring& path, bool drives, FolderBaseline* read) noexcept;

    HWND window;
    UINT message;
    std::shared_ptr<Shared> shared;  // the thread holds it too
    HANDLE thread = nullptr;
    UINT lastId = 0;
    std::vector<UINT> ids;  // the watches started and not stopped
};

// Watches started and not stopped, over every watcher of the process.
LONG foldersWatched() noexcept;
// For tests: while held, no watch started from an enumeration has its first look.
void holdFirstLooks(bool held) noexcept;
// For tests: called on the watcher's thread before it reads a folder, with the folder's path;
// it may take as long as the read of a slow network folder. nullptr: none.
using LookHook = void (*)(const wchar_t* path);
void hookLooks(LookHook hook) noexcept;

} // namespace shelltree
