// The folder watcher. It compares listings instead of asking ReadDirectoryChangesW: under Wine
// a folder that a handle is open on is not removed when a program deletes it, only when the
// last handle closes, and nothing tells the holder; so a watched folder's deletion would wait
// (and the deletion of its parent fail as "not empty") for as long as the tree shows it.
// A listing costs about 5 microseconds an entry; each folder is looked at again after ten
// times what the last looks at all the watched folders took together, at least every
// `interval`, and sooner while it changes: however many folders a tree shows, watching those
// that do not change keeps the thread busy a tenth of its time at most. A folder the tree has
// just listed is not listed again on the window's thread: its watch starts from what the
// enumeration read, and the thread's first look compares its own listing with that.
#include "live/FolderWatcher.h"
#include "model/FolderListing.h"
#include "base/Microseconds.h"
#include <algorithm>
#include <new>
#include <utility>

namespace shelltree {
namespace {

LONG watchesStarted = 0;  // over every watcher: what foldersWatched() answers
LONG firstLooksHeld = 0;  // holdFirstLooks()
void* lookHook = nullptr;  // hookLooks()
constexpr size_t pairingLimit = 10000;  // removed × added entries matched up as renames, at most

using Listing = FolderListing;
using Entry = ListedEntry;

bool sameFile(const Entry& a, const Entry& b) noexcept
{
    return ((a.attributes ^ b.attributes) & FILE_ATTRIBUTE_DIRECTORY) == 0 && a.sizeLow == b.sizeLow &&
           a.sizeHigh == b.sizeHigh && CompareFileTime(&a.created, &b.created) == 0 &&
           CompareFileTime(&a.written, &b.written) == 0;
}

// A subfolder whose own entries changed (it may have gained its first or lost its last).
bool changedFolder(const Entry& a, const Entry& b) noexcept
{
    return (b.attributes & FILE_ATTRIBUTE_DIRECTORY) && CompareFileTime(&a.written, &b.written) != 0;
}

// A file of the same name that is another file or was written: one deleted and made again
// between two looks may have been applied while it was gone.
bool replacedFile(const Entry& a, const Entry& b) noexcept
{
    return !(b.attributes & FILE_ATTRIBUTE_DIRECTORY) && !sameFile(a, b);
}

// The folder's entries now; false when it cannot be read (it is gone).
bool list(const std::wstring& path, Listing& entries)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW((path + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        entries.finish();
        return GetLastError() == ERROR_FILE_NOT_FOUND;  // an empty drive root lists nothing at all
    }
    try {
        do {
            if (lstrcmpW(data.cFileName, L".") == 0 || lstrcmpW(data.cFileName, L"..") == 0)
                continue;
            Entry entry;
            entry.attributes = data.dwFileAttributes;
            entry.created = data.ftCreationTime;
            entry.written = data.ftLastWriteTime;
            entry.sizeLow = data.nFileSizeLow;
            entry.sizeHigh = data.nFileSizeHigh;
            entries.add(data.cFileName, entry);
        } while (FindNextFileW(find, &data));
        entries.finish();
    } catch (...) {
        FindClose(find);
        throw;
    }
    FindClose(find);
    return true;
}

// A look's listing on the watcher's thread, after a test's hook.
bool listOnThread(const std::wstring& path, Listing& entries)
{
    if (auto hook = reinterpret_cast<LookHook>(InterlockedCompareExchangePointer(&lookHook, nullptr, nullptr)))
        hook(path.c_str());
    return list(path, entries);
}

// The drive letters in use, as entries named "C:\\" (removable media and network drives come and go).
void listDrives(Listing& entries)
{
    const DWORD drives = GetLogicalDrives();
    for (int letter = 0; letter < 26; ++letter) {
        if (drives & (1u << letter)) {
            const wchar_t name[] = {static_cast<wchar_t>(L'A' + letter), L':', L'\\', 0};
            Entry entry;
            entry.attributes = FILE_ATTRIBUTE_DIRECTORY;
            entries.add(name, entry);
        }
    }
    entries.finish();
}

// Walks two listings in name order: `visit(old, fresh)` for each name, with `none` for the
// side that lacks it.
template <class Visit>
void walk(const Listing& before, const Listing& after, Visit visit)
{
    constexpr size_t none = FolderListing::none;
    size_t old = 0, fresh = 0;
    while (old < before.size() || fresh < after.size()) {
        const int order = old == before.size()  ? 1
                          : fresh == after.size() ? -1
                                                  : std::wcscmp(before.name(old), after.name(fresh));
        if (order < 0)
            visit(old++, none);
        else if (order > 0)
            visit(none, fresh++);
        else
            visit(old++, fresh++);
    }
}

// The records of what was removed and added: a removal and an addition of the same file
// (`same`, and no other candidate) are one rename. Indexes are in `before` and in `after`.
template <class Same>
void report(UINT id, const Listing& before, const Listing& after, std::vector<size_t>& removed,
            std::vector<size_t>& added, Same same, std::vector<FolderChange>& found)
{
    constexpr size_t paired = FolderListing::none;
    if (removed.size() * added.size() <= pairingLimit) {
        for (auto& gone : removed) {
            size_t match = paired;
            int candidates = 0;
            for (size_t candidate : added)
                if (candidate != paired && same(before.entry(gone), after.entry(candidate)) && ++candidates == 1)
                    match = candidate;
            if (candidates != 1)
                continue;
            found.push_back({id, FolderChange::Kind::renamed, before.name(gone), after.name(match)});
            std::replace(added.begin(), added.end(), match, paired);
            gone = paired;
        }
    }
    for (size_t gone : removed)
        if (gone != paired)
            found.push_back({id, FolderChange::Kind::removed, before.name(gone), {}});
    for (size_t index : added)
        if (index != paired)
            found.push_back({id, FolderChange::Kind::added, after.name(index), {}});
}

// The records that lead from `before` to `after`, both in name order: a rename is a removal
// and an addition of the same kind, size and times.
void compare(UINT id, const Listing& before, const Listing& after, std::vector<FolderChange>& found)
{
    constexpr size_t none = FolderListing::none;
    std::vector<size_t> removed, added;
    walk(before, after, [&](size_t old, size_t fresh) {
        if (fresh == none)
            removed.push_back(old);
        else if (old == none)
            added.push_back(fresh);
        else if (before.entry(old).attributes != after.entry(fresh).attributes ||
                 changedFolder(before.entry(old), after.entry(fresh)) || replacedFile(before.entry(old), after.entry(fresh)))
            found.push_back({id, FolderChange::Kind::modified, after.name(fresh), {}});
    });
    report(id, before, after, removed, added, sameFile, found);
}

// Whether two times fall in the same two seconds of local time, as an item's ID keeps its
// file's time.
bool sameIdTime(const FILETIME& a, const FILETIME& b) noexcept
{
    FILETIME local[2];
    WORD date[2] = {}, time[2] = {};
    return FileTimeToLocalFileTime(&a, &local[0]) && FileTimeToLocalFileTime(&b, &local[1]) &&
           FileTimeToDosDateTime(&local[0], &date[0], &time[0]) &&
           FileTimeToDosDateTime(&local[1], &date[1], &time[1]) && date[0] == date[1] && time[0] == time[1];
}

// An entry the enumeration read and one listed are the same file: the same attributes, the
// file's size as its ID keeps it (its low part) and its write time as its ID keeps it.
bool sameAsRead(const Entry& read, const Entry& listed) noexcept
{
    return read.attributes == listed.attributes && sameIdTime(read.written, listed.written) &&
           ((read.attributes & FILE_ATTRIBUTE_DIRECTORY) || read.sizeLow == listed.sizeLow);
}

// The enumeration read entries of a kind its flags leave out (the shell may count a file
// among folders): it gives that kind too.
void widenKinds(FolderBaseline& read) noexcept
{
    for (size_t i = 0; i < read.entries.size(); ++i) {
        const DWORD attributes = read.entries.entry(i).attributes;
        read.hidden |= (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
        ((attributes & FILE_ATTRIBUTE_DIRECTORY) ? read.folders : read.files) = true;
    }
}

bool givenBy(const FolderBaseline& read, const Entry& entry) noexcept
{
    if (!read.hidden && (entry.attributes & FILE_ATTRIBUTE_HIDDEN))
        return false;
    return (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) ? read.folders : read.files;
}

// The records that lead from what the enumeration read to the folder's first listing. The
// enumeration gave no creation times and coarse write times: a rename is paired by
// `sameAsRead`, and a subfolder counts as changed (it may have gained its first entry or lost
// its last) when it was written since the enumeration began, less `coarseTimes` for file
// systems that keep times coarsely, and a file when it is not the one read (`sameAsRead`). An entry of a kind the enumeration does not give (files,
// when it gives folders only) was not read, so it is not reported: no work for the window on
// the entries the tree cannot show.
void compareFirst(UINT id, FolderBaseline& read, const Listing& after, std::vector<FolderChange>& found)
{
    constexpr ULONGLONG coarseTimes = 2 * 10000000ULL;  // two seconds, in FILETIME units
    ULARGE_INTEGER from = {{read.readFrom.dwLowDateTime, read.readFrom.dwHighDateTime}};
    from.QuadPart = from.QuadPart > coarseTimes ? from.QuadPart - coarseTimes : 0;
    const FILETIME since = {from.LowPart, from.HighPart};
    read.entries.finish();
    widenKinds(read);
    const Listing& before = read.entries;
    constexpr size_t none = FolderListing::none;
    std::vector<size_t> removed, added;
    walk(before, after, [&](size_t old, size_t fresh) {
        if (fresh == none) {
            removed.push_back(old);
            return;
        }
        const Entry& is = after.entry(fresh);
        if (old == none) {
            if (givenBy(read, is))
                added.push_back(fresh);
            return;
        }
        const bool written = (is.attributes & FILE_ATTRIBUTE_DIRECTORY) ? CompareFileTime(&is.written, &since) >= 0
                                                                          : !sameAsRead(before.entry(old), is);
        if (before.entry(old).attributes != is.attributes || written)
            found.push_back({id, FolderChange::Kind::modified, after.name(fresh), {}});
    });
    report(id, before, after, removed, added, sameAsRead, found);
}

} // namespace

struct FolderWatcher::Watch {
    UINT id = 0;
    std::wstring path;
    bool drives = false;  // the drive letters, not a folder
    Listing entries;            // what the last look found
    std::unique_ptr<FolderBaseline> read;  // what the enumeration read, until the first look
    ULONGLONG nextLook = 0;     // GetTickCount64 value
    ULONGLONG lookCost = 0;     // microseconds its last look took; the watcher's thread's own
    unsigned failures = 0;      // looks in a row that could not read the folder
    // Under the lock: what the tree read since, for the next look to start from (rebase()),
    // and how many times that was given, so that a look begun before is not delivered.
    std::unique_ptr<FolderBaseline> rebased;
    UINT rebases = 0;
};

// What the owner and the watcher's thread share, under `lock`. The thread holds it, and the
// watches it looks at, by shared_ptr: it may outlive the watcher that started it.
struct FolderWatcher::Shared {
    HWND window = nullptr;
    UINT message = 0;
    SRWLOCK lock = SRWLOCK_INIT;
    std::vector<std::shared_ptr<Watch>> watches;
    std::vector<FolderChange> records;
    bool posted = false;  // a message is on its way
    bool lost = false;    // records were lost for want of memory
    bool quit = false;    // the owner is gone: nothing more is posted
    HANDLE wake = nullptr;  // set when the thread is to quit

    ~Shared()
    {
        if (wake)
            CloseHandle(wake);
    }
    // A look begun at `generation` of `watch` is dropped when the watch was rebased since.
    void deliver(std::vector<FolderChange>& found, const Watch& watch, UINT generation) noexcept;
    // `allLooks`: microseconds the last looks at every watch took together.
    void lookAt(Watch& watch, ULONGLONG allLooks) noexcept;
};

void FolderWatcher::Shared::deliver(std::vector<FolderChange>& found, const Watch& watch, UINT generation) noexcept
{
    if (found.empty())
        return;
    AcquireSRWLockExclusive(&lock);
    if (watch.rebases != generation) {
        ReleaseSRWLockExclusive(&lock);
        return;
    }
    try {
        records.insert(records.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    } catch (...) {
        lost = true;  // take() asks for every folder to be read again
    }
    // Posted under the lock, so that once the owner has set `quit` no message reaches a window
    // that may be gone, or another window that took its handle since.
    if (!posted && !quit)
        PostMessageW(window, message, 0, 0);
    posted = true;
    ReleaseSRWLockExclusive(&lock);
}

// Runs on the watcher's thread, outside the lock: the watch is the thread's until it looks again.
void FolderWatcher::Shared::lookAt(Watch& watch, ULONGLONG allLooks) noexcept
{
    const ULONGLONG started = microseconds();
    AcquireSRWLockExclusive(&lock);
    if (watch.rebased)
        watch.read = std::move(watch.rebased);
    const UINT generation = watch.rebases;
    ReleaseSRWLockExclusive(&lock);
    std::vector<FolderChange> found;
    try {
        Listing now;
        now.reserveLike(watch.read ? watch.read->entries : watch.entries);
        if (watch.drives) {
            listDrives(now);
        } else if (!listOnThread(watch.path, now)) {
            // Gone (its parent's watch reports that), unreadable for now, or on a drive
            // unmapped: looked at again later, less often the longer it fails, and compared
            // with what was last read when it can be read again.
            watch.failures = std::min(watch.failures + 1, 4u);
            watch.nextLook = GetTickCount64() + (static_cast<ULONGLONG>(interval) << watch.failures);
            return;
        }
        watch.failures = 0;
        if (watch.read)
            compareFirst(watch.id, *watch.read, now, found);
        else
            compare(watch.id, watch.entries, now, found);
        watch.entries.swap(now);
        watch.read.reset();
    } catch (...) {
        found.clear();
        found.push_back({watch.id, FolderChange::Kind::overflow, {}, {}});
    }
    watch.lookCost = microseconds() - started;
    const ULONGLONG took = watch.lookCost / 1000;
    // A folder that changed is likely to change again soon (a burst): it is looked at again
    // after twice what the look took, so that the end of a burst shows without waiting.
    const ULONGLONG pause = found.empty() ? std::max<ULONGLONG>(interval, allLooks / 100)
                                          : std::max<ULONGLONG>(interval / 5, took * 2);
    watch.nextLook = GetTickCount64() + pause;
    deliver(found, watch, generation);
}

namespace {

DWORD WINAPI watchThread(void* parameter)
{
    // The thread holds its own reference: the owner may go first.
    std::shared_ptr<FolderWatcher::Shared> shared(*static_cast<std::shared_ptr<FolderWatcher::Shared>*>(parameter));
    delete static_cast<std::shared_ptr<FolderWatcher::Shared>*>(parameter);
    for (;;) {
        if (WaitForSingleObject(shared->wake, FolderWatcher::interval / 5) == WAIT_OBJECT_0)
            return 0;
        std::vector<std::shared_ptr<FolderWatcher::Watch>> due;
        ULONGLONG allLooks = 0;
        const ULONGLONG now = GetTickCount64();
        const bool firstHeld = InterlockedCompareExchange(&firstLooksHeld, 0, 0) != 0;
        AcquireSRWLockShared(&shared->lock);
        try {
            for (const auto& watch : shared->watches) {
                allLooks += watch->lookCost;
                if (watch->nextLook <= now && !(firstHeld && watch->read))
                    due.push_back(watch);
            }
        } catch (...) {
            // Out of memory: the watches found due so far are looked at, the others next time.
        }
        ReleaseSRWLockShared(&shared->lock);
        for (const auto& watch : due) {
            if (WaitForSingleObject(shared->wake, 0) == WAIT_OBJECT_0)
                return 0;
            shared->lookAt(*watch, allLooks);
        }
    }
}

} // namespace

FolderWatcher::FolderWatcher(HWND owner, UINT posted) noexcept : window(owner), message(posted) {}

LONG foldersWatched() noexcept { return InterlockedCompareExchange(&watchesStarted, 0, 0); }

void holdFirstLooks(bool held) noexcept { InterlockedExchange(&firstLooksHeld, held ? 1 : 0); }

void hookLooks(LookHook hook) noexcept { InterlockedExchangePointer(&lookHook, reinterpret_cast<void*>(hook)); }

FolderWatcher::~FolderWatcher()
{
    InterlockedExchangeAdd(&watchesStarted, -static_cast<LONG>(ids.size()));
    if (!thread)
        return;
    AcquireSRWLockExclusive(&shared->lock);
    shared->quit = true;
    ReleaseSRWLockExclusive(&shared->lock);
    SetEvent(shared->wake);
    // The window's thread never hangs on a folder: a thread still reading one is left behind.
    WaitForSingleObject(thread, stopWait);
    CloseHandle(thread);
}

bool FolderWatcher::startThread() noexcept
{
    if (thread)
        return true;
    try {
        shared = std::make_shared<Shared>();
    } catch (...) {
        return false;
    }
    shared->window = window;
    shared->message = message;
    shared->wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    auto* handOver = new (std::nothrow) std::shared_ptr<Shared>(shared);
    if (shared->wake && handOver)
        thread = CreateThread(nullptr, 0, watchThread, handOver, 0, nullptr);
    if (!thread) {
        delete handOver;
        shared.reset();
    }
    return thread != nullptr;
}

UINT FolderWatcher::watch(const std::wstring& path) noexcept
{
    return path.empty() ? 0 : start(path, false, nullptr);
}

UINT FolderWatcher::watch(const std::wstring& path, FolderBaseline&& read) noexcept
{
    // Where the enumeration did not run to its end, the folder is listed now.
    return path.empty() ? 0 : start(path, false, read.complete ? &read : nullptr);
}

UINT FolderWatcher::watchDrives() noexcept { return start({}, true, nullptr); }

UINT FolderWatcher::start(const std::wstring& path, bool drives, FolderBaseline* read) noexcept
{
    if (!startThread())
        return 0;
    try {
        auto watch = std::make_shared<Watch>();
        watch->path = path;
        watch->drives = drives;
        if (read) {
            // The watcher's thread makes the first listing and compares it with what was read,
            // when a look would come after a listing made here: not while the window is still
            // busy showing the folder, whose calls into Wine the listing's would slow.
            watch->read = std::make_unique<FolderBaseline>(std::move(*read));
        } else {
            // The first listing is made now, so that what changes from here on is reported.
            const ULONGLONG started = microseconds();
            if (drives)
                listDrives(watch->entries);
            else if (!list(path, watch->entries))
                return 0;
            watch->lookCost = microseconds() - started;
        }
        watch->nextLook = GetTickCount64() + interval;
        watch->id = lastId + 1;
        ids.push_back(watch->id);
        AcquireSRWLockExclusive(&shared->lock);
        try {
            shared->watches.push_back(watch);
        } catch (...) {
            ReleaseSRWLockExclusive(&shared->lock);
            ids.pop_back();
            return 0;
        }
        ReleaseSRWLockExclusive(&shared->lock);
    } catch (...) {
        return 0;
    }
    InterlockedIncrement(&watchesStarted);
    return ++lastId;
}

bool FolderWatcher::rebase(UINT id, FolderBaseline&& read) noexcept
{
    if (!read.complete || std::find(ids.begin(), ids.end(), id) == ids.end())
        return false;
    std::unique_ptr<FolderBaseline> taken;
    try {
        taken = std::make_unique<FolderBaseline>(std::move(read));
    } catch (...) {
        return false;
    }
    AcquireSRWLockExclusive(&shared->lock);
    bool found = false;
    for (const auto& watch : shared->watches) {
        if (watch->id == id) {
            watch->rebased = std::move(taken);
            ++watch->rebases;
            found = true;
        }
    }
    // What earlier looks found is older than what the tree read: the next look reports it.
    auto& records = shared->records;
    if (found)
        records.erase(std::remove_if(records.begin(), records.end(),
                                     [id](const FolderChange& change) { return change.folder == id; }),
                      records.end());
    ReleaseSRWLockExclusive(&shared->lock);
    return found;
}

void FolderWatcher::unwatch(UINT id) noexcept
{
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end())
        return;
    ids.erase(found);
    InterlockedDecrement(&watchesStarted);
    AcquireSRWLockExclusive(&shared->lock);
    auto& watches = shared->watches;
    watches.erase(std::remove_if(watches.begin(), watches.end(), [id](const auto& w) { return w->id == id; }),
                  watches.end());
    ReleaseSRWLockExclusive(&shared->lock);
}

std::vector<FolderChange> FolderWatcher::take()
{
    std::vector<FolderChange> taken;
    if (!shared)
        return taken;
    AcquireSRWLockExclusive(&shared->lock);
    taken.swap(shared->records);
    shared->posted = false;
    const bool lost = std::exchange(shared->lost, false);
    ReleaseSRWLockExclusive(&shared->lock);
    if (lost) {
        taken.clear();
        for (UINT id : ids)
            taken.push_back({id, FolderChange::Kind::overflow, {}, {}});
        return taken;
    }
    taken.erase(std::remove_if(taken.begin(), taken.end(),
                               [this](const FolderChange& change) {
                                   return std::find(ids.begin(), ids.end(), change.folder) == ids.end();
                               }),
                taken.end());
    return taken;
}

size_t FolderWatcher::watchCount() const noexcept { return ids.size(); }

} // namespace shelltree
