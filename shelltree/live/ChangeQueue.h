// Gathers the change records of watched folders and applies them in batches on a timer of
// the window's own thread: a burst of changes becomes a few updates, each short enough for the
// window to keep answering, and a folder with too many changes (or an overflow) is read again.
#pragma once
#include "live/FolderWatcher.h"
#include <vector>

namespace shelltree {

// What the queue applies changes to: the tree of the window that owns the queue.
class ChangeTarget {
public:
    // Bracket each batch; the tree's redraw is off in between. `changes` records wait in all,
    // `rereading`: a folder waits to be read again, or is being read.
    virtual void batchStarting(size_t changes, bool rereading) noexcept = 0;
    virtual void batchDone() noexcept = 0;
    // Makes the tree match one changed entry (added, removed, modified or renamed) as the
    // entry is on disk now.
    virtual void applyChange(const FolderChange& change) noexcept = 0;
    // Reads the folder again and makes the tree match it. `restart` begins a new pass; a pass
    // may stop at `deadline` (a GetTickCount64 value) and return false to go on next batch.
    virtual bool rereadFolder(UINT folder, bool restart, ULONGLONG deadline) noexcept = 0;

protected:
    ~ChangeTarget() = default;
};

class ChangeQueue {
public:
    static constexpr UINT delay = 20;           // ms from a first record to its batch
    static constexpr UINT budget = 40;          // ms of work in one batch
    static constexpr size_t manyChanges = 200;  // records in one folder that are read again instead

    // The queue sets timer `timer` of `window`; the window calls onTimer() for it.
    ChangeQueue(HWND window, UINT_PTR timer, ChangeTarget& target) noexcept;
    ~ChangeQueue();
    ChangeQueue(const ChangeQueue&) = delete;
    ChangeQueue& operator=(const ChangeQueue&) = delete;

    void add(std::vector<FolderChange> changes) noexcept;
    // Drops what is pending for a folder no longer watched (also from within the target).
    void forget(UINT folder) noexcept;
    // The folder was read again and its watch starts over from that read: the records waiting
    // and a pass wanted after the one under way are covered by it.
    void settled(UINT folder) noexcept;
    void onTimer() noexcept;
    bool empty() const noexcept { return pending.empty(); }

private:
    struct Pending {
        UINT folder = 0;
        bool reread = false;   // a pass over the whole folder is wanted
        bool reading = false;  // one is under way
        bool again = false;    // and another is wanted after it
        std::vector<FolderChange> changes;
    };
    Pending* find(UINT folder) noexcept;
    Pending& entry(UINT folder);
    void wantReread(Pending& folder) noexcept;
    bool runFolder(UINT folder, ULONGLONG deadline) noexcept;
    void schedule(UINT ms) noexcept;
    void startBatch() noexcept;

    HWND window;
    UINT_PTR timer;
    ChangeTarget& target;
    std::vector<Pending> pending;  // one per folder, in the order first seen
    bool scheduled = false;
    bool running = false;  // inside onTimer
};

} // namespace shelltree
