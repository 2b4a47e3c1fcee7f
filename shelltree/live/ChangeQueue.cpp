// The change queue: records wait per folder until the timer fires, then are applied in order
// within a time budget; what the budget leaves waits for the next tick.
#include "live/ChangeQueue.h"

namespace shelltree {

ChangeQueue::ChangeQueue(HWND owner, UINT_PTR id, ChangeTarget& applied) noexcept
    : window(owner), timer(id), target(applied)
{
}

ChangeQueue::~ChangeQueue()
{
    if (scheduled)
        KillTimer(window, timer);
}

ChangeQueue::Pending* ChangeQueue::find(UINT folder) noexcept
{
    for (Pending& entry : pending)
        if (entry.folder == folder)
            return &entry;
    return nullptr;
}

ChangeQueue::Pending& ChangeQueue::entry(UINT folder)
{
    if (Pending* found = find(folder))
        return *found;
    pending.push_back({});
    pending.back().folder = folder;
    return pending.back();
}

void ChangeQueue::wantReread(Pending& folder) noexcept
{
    folder.changes.clear();
    folder.changes.shrink_to_fit();
    if (folder.reading)
        folder.again = true;
    else
        folder.reread = true;
}

void ChangeQueue::add(std::vector<FolderChange> changes) noexcept
{
    if (changes.empty())
        return;
    for (FolderChange& change : changes) {
        try {
            Pending& folder = entry(change.folder);
            if (change.kind == FolderChange::Kind::overflow) {
                wantReread(folder);
                continue;
            }
            if (folder.reread && !folder.reading)
                continue;  // the pass still to come reads it
            if (folder.again)
                continue;
            folder.changes.push_back(std::move(change));
            if (folder.changes.size() > manyChanges)
                wantReread(folder);
        } catch (...) {
            // Out of memory: the folder is read again, which needs no record.
            if (Pending* folder = find(change.folder))
                wantReread(*folder);
        }
    }
    if (!scheduled)
        schedule(delay);
}

void ChangeQueue::forget(UINT folder) noexcept
{
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (it->folder == folder) {
            pending.erase(it);
            return;
        }
    }
}

void ChangeQueue::settled(UINT folder) noexcept
{
    if (Pending* entry = find(folder)) {
        entry->changes.clear();
        entry->changes.shrink_to_fit();
        entry->again = false;
    }
}

void ChangeQueue::schedule(UINT ms) noexcept
{
    scheduled = SetTimer(window, timer, ms, nullptr) != 0;
}

// Works on one folder until it is done (true) or the deadline passes. The target may forget
// folders meanwhile, so the entry is looked up again after each call.
bool ChangeQueue::runFolder(UINT folder, ULONGLONG deadline) noexcept
{
    for (;;) {
        Pending* entry = find(folder);
        if (!entry)
            return true;
        if (entry->reread) {
            const bool restart = !entry->reading;
            entry->reading = true;
            if (!target.rereadFolder(folder, restart, deadline))
                return false;
            if (!(entry = find(folder)))
                return true;
            entry->reading = false;
            entry->reread = entry->again;
            entry->again = false;
            continue;
        }
        if (entry->changes.empty()) {
            forget(folder);
            return true;
        }
        if (GetTickCount64() >= deadline)
            return false;
        FolderChange change = std::move(entry->changes.front());
        entry->changes.erase(entry->changes.begin());
        target.applyChange(change);
    }
}

void ChangeQueue::startBatch() noexcept
{
    size_t changes = 0;
    bool rereading = false;
    for (const Pending& folder : pending) {
        changes += folder.changes.size();
        rereading = rereading || folder.reread || folder.reading || folder.again;
    }
    target.batchStarting(changes, rereading);
}

void ChangeQueue::onTimer() noexcept
{
    KillTimer(window, timer);
    scheduled = false;
    // A filter or sink that pumps messages inside a batch must not start another one.
    if (pending.empty() || running)
        return;
    running = true;
    const ULONGLONG deadline = GetTickCount64() + budget;
    startBatch();
    while (!pending.empty() && GetTickCount64() < deadline) {
        if (!runFolder(pending.front().folder, deadline))
            break;
    }
    target.batchDone();
    running = false;
    // The rest waits for the next tick: timers come after input and painting.
    if (!pending.empty() && !scheduled)
        schedule(USER_TIMER_MINIMUM);
}

} // namespace shelltree
