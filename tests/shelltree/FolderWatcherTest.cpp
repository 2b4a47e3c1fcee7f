// The folder watcher on real folders: the records of each kind of change, stopping a watch,
// and a watcher that goes leaving no thread and no handle behind, even from a folder that
// does not answer.
#include "ShellTreeFixtures.h"
#include "live/FolderWatcher.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <tlhelp32.h>

using shelltree::FolderChange;
using shelltree::FolderWatcher;

namespace {

// Each test lets a FolderWatcher look at temporary folders, changes them on disk and compares the
// records, turned into text, with a written list. The watcher posts recordsMessage to a
// message-only window, and RecordWindow::collect pumps that window and fetches the records with
// take(). After starting a plain watch a test first collects for a short while, so that its
// changes fall under a watch that is running. The window is declared before the watcher and so
// outlives it.
constexpr UINT recordsMessage = WM_APP + 7;

std::string describe(const FolderChange& change)
{
    static const char* const kinds[] = {"added", "removed", "modified", "renamed", "overflow"};
    std::string text = kinds[static_cast<int>(change.kind)];
    if (!change.name.empty())
        text += " " + Narrow(change.name);
    if (!change.newName.empty())
        text += " -> " + Narrow(change.newName);
    return text;
}

// A message-only window that takes the watcher's records when told they wait: at once while
// `collect` waits for them, else when `collect` is next called.
class RecordWindow {
public:
    RecordWindow() : hwnd(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr))
    {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    }
    ~RecordWindow() { DestroyWindow(hwnd); }
    HWND get() const { return hwnd; }

    // Pumps until `count` records arrived or `ms` passed; returns what arrived.
    std::vector<std::string> collect(FolderWatcher& watcher, size_t count, DWORD ms = 3000)
    {
        taking = &watcher;
        if (std::exchange(told, false))
            take();
        PumpUntil([&] { return seen.size() >= count; }, ms);
        taking = nullptr;
        return std::exchange(seen, {});
    }

private:
    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<RecordWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (msg != recordsMessage || !self)
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        if (self->taking)
            self->take();
        else
            self->told = true;
        return 0;
    }
    void take()
    {
        for (const FolderChange& change : taking->take())
            seen.push_back(describe(change));
    }

    HWND hwnd;
    FolderWatcher* taking = nullptr;
    bool told = false;  // records wait that no one took yet
    std::vector<std::string> seen;
};

// Kernel handles and threads of this process, counted without help from the watcher.
struct ProcessCounts {
    size_t handles = 0;
    size_t threads = 0;
    bool operator==(const ProcessCounts& other) const { return handles == other.handles && threads == other.threads; }
};

ProcessCounts countProcess()
{
    ProcessCounts counts;
    DWORD flags;
    // Handle values are multiples of four, and GetHandleInformation fails for a value that is not
    // open. This tries 4 to 0xFFFC, 16,383 values; a handle above that is not counted.
    for (ULONG_PTR value = 4; value < 0x10000; value += 4)
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags))
            ++counts.handles;
    // A thread snapshot covers the whole system whatever process id is given, hence the test of
    // the owner below.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {sizeof(entry)};
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            ++counts.threads;
    CloseHandle(snapshot);
    --counts.handles;  // the snapshot, closed since
    return counts;
}

} // namespace

TEST(FolderWatcher, ReportsEachKindOfChangeInOrder)
{
    TempTree files;
    files.add(L"kept.txt");
    RecordWindow window;
    FolderWatcher watcher(window.get(), recordsMessage);
    const UINT id = watcher.watch(files.path());
    ASSERT_NE(0u, id);
    window.collect(watcher, 1, 200);  // the watch is under way once its thread took it

    files.add(L"new.txt");
    EXPECT_EQ(std::vector<std::string>{"added new.txt"}, window.collect(watcher, 1));
    MoveFileW(files.path(L"new.txt").c_str(), files.path(L"renamed.txt").c_str());
    EXPECT_EQ(std::vector<std::string>{"renamed new.txt -> renamed.txt"}, window.collect(watcher, 1));
    HANDLE other = CreateFileW(files.path(L"other.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    DWORD wrote = 0;
    WriteFile(other, "xx", 2, &wrote, nullptr);
    CloseHandle(other);
    EXPECT_EQ(std::vector<std::string>{"added other.txt"}, window.collect(watcher, 1));
    MoveFileExW(files.path(L"other.txt").c_str(), files.path(L"kept.txt").c_str(), MOVEFILE_REPLACE_EXISTING);
    std::vector<std::string> replaced = window.collect(watcher, 2);
    std::sort(replaced.begin(), replaced.end());
    EXPECT_EQ((std::vector<std::string>{"modified kept.txt", "removed other.txt"}), replaced)
        << "a file put in the place of another of its attributes";
    SetFileAttributesW(files.path(L"kept.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(std::vector<std::string>{"modified kept.txt"}, window.collect(watcher, 1));
    DeleteFileW(files.path(L"renamed.txt").c_str());
    EXPECT_EQ(std::vector<std::string>{"removed renamed.txt"}, window.collect(watcher, 1));
    files.add(L"sub\\");
    EXPECT_EQ(std::vector<std::string>{"added sub"}, window.collect(watcher, 1));
    files.add(L"sub\\deeper.txt");
    EXPECT_EQ(std::vector<std::string>{"modified sub"}, window.collect(watcher, 1))
        << "of a subfolder, only that its own entries changed";
}

TEST(FolderWatcher, ChangesAmongKeptEntriesAreEachReported)
{
    // The two looks are compared in name order: changes before, between and after the kept
    // entries, several in one look.
    TempTree files;
    for (const wchar_t* name : {L"b.txt", L"d.txt", L"f.txt"})
        files.add(name);
    RecordWindow window;
    FolderWatcher watcher(window.get(), recordsMessage);
    ASSERT_NE(0u, watcher.watch(files.path()));
    window.collect(watcher, 1, 200);

    // a.txt sorts before the kept entries, e.txt between d.txt and f.txt, and g.txt after the
    // last. With d.txt removed and b.txt changed in place, five records are due.
    for (const wchar_t* name : {L"a.txt", L"e.txt", L"g.txt"})
        files.add(name);
    DeleteFileW(files.path(L"d.txt").c_str());
    SetFileAttributesW(files.path(L"b.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    std::vector<std::string> seen = window.collect(watcher, 5);
    // How the five changes are spread over looks depends on timing, and with it their order, so
    // they are sorted.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ((std::vector<std::string>{"added a.txt", "added e.txt", "added g.txt", "modified b.txt", "removed d.txt"}),
              seen);
}

namespace {

// Gives a folder a write time an hour old, as a folder left alone for a while has.
void age(const std::wstring& folder)
{
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS.
    HANDLE handle = CreateFileW(folder.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time = {{now.dwLowDateTime, now.dwHighDateTime}};
    // File times count units of 100 ns, 10,000,000 to the second, so an hour is 36,000,000,000 of
    // them.
    time.QuadPart -= 3600 * 10000000ULL;
    const FILETIME old = {time.LowPart, time.HighPart};
    SetFileTime(handle, nullptr, nullptr, &old);
    CloseHandle(handle);
}

// While it lives, watches started from an enumeration wait for their first look.
struct FirstLooksHeld {
    // The destructor lifts the hold even when a failed ASSERT leaves the test early; otherwise
    // later tests would wait for looks that never come.
    FirstLooksHeld() { shelltree::holdFirstLooks(true); }
    ~FirstLooksHeld() { shelltree::holdFirstLooks(false); }
};

// While it lives, every read of a folder on the watcher's thread waits until `released` is
// set, as the read of a network folder that went away does; `entered` is set once one waits.
struct FolderThatDoesNotAnswer {
    static HANDLE entered;
    static HANDLE released;
    FolderThatDoesNotAnswer()
    {
        entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        shelltree::hookLooks(read);
    }
    ~FolderThatDoesNotAnswer()
    {
        shelltree::hookLooks(nullptr);
        SetEvent(released);
        CloseHandle(entered);
        CloseHandle(released);
    }
    static void read(const wchar_t*)
    {
        SetEvent(entered);
        WaitForSingleObject(released, INFINITE);
    }
};
HANDLE FolderThatDoesNotAnswer::entered = nullptr;
HANDLE FolderThatDoesNotAnswer::released = nullptr;

DWORD WINAPI destroyWatcher(void* watcher)
{
    delete static_cast<FolderWatcher*>(watcher);
    return 0;
}

// The process's counts once they are back to `expected`, or after five seconds.
ProcessCounts countsOnceBackTo(const ProcessCounts& expected)
{
    ProcessCounts now;
    PumpUntil([&] { return (now = countProcess()) == expected; }, 5000);
    return now;
}

} // namespace

TEST(FolderWatcher, AWatchFromAnEnumerationReportsWhatDiffersFromItOfTheKindsItGives)
{
    struct Case {
        const char* what;
        bool files;  // the enumeration gave files as well as folders
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"folders only: no file is reported", false, {"added new", "modified written", "removed gone"}},
        {"files too", true, {"added file.txt", "added new", "modified hidden.txt", "modified written", "removed gone"}},
    };
    for (const Case& c : cases) {
        TempTree files;
        files.add(L"file.txt");
        files.add(L"hidden.txt");
        for (const wchar_t* name : {L"kept\\", L"written\\"})
            age(files.add(name));
        RecordWindow window;
        FolderWatcher watcher(window.get(), recordsMessage);
        shelltree::FolderBaseline read;
        GetSystemTimeAsFileTime(&read.readFrom);
        read.files = c.files;
        read.complete = true;
        // What the enumeration read: "gone" is gone since, "hidden.txt" hidden since, "new"
        // and "written\\inside.txt" made since.
        for (const wchar_t* name : {L"kept", L"written", L"gone"})
            read.entries.add(name, {FILE_ATTRIBUTE_DIRECTORY});
        if (c.files)
            read.entries.add(L"hidden.txt", {GetFileAttributesW(files.path(L"hidden.txt").c_str())});
        {
            FirstLooksHeld held;
            ASSERT_NE(0u, watcher.watch(files.path(), std::move(read)));
            SetFileAttributesW(files.path(L"hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
            files.add(L"new\\");
            files.add(L"written\\inside.txt");
        }
        std::vector<std::string> seen = window.collect(watcher, c.expected.size());
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(c.expected, seen) << c.what;
        files.add(L"later.txt");
        EXPECT_EQ(std::vector<std::string>{"added later.txt"}, window.collect(watcher, 1))
            << c.what << ": from then on, as any watch";
    }
}

TEST(FolderWatcher, StoppedWatchesReportNothingAndEachWatchKeepsItsId)
{
    TempTree files;
    files.add(L"a\\");
    files.add(L"b\\");
    RecordWindow window;
    FolderWatcher watcher(window.get(), recordsMessage);
    const UINT a = watcher.watch(files.path(L"a"));
    const UINT b = watcher.watch(files.path(L"b"));
    ASSERT_NE(0u, a);
    ASSERT_NE(0u, b);
    EXPECT_NE(a, b);
    EXPECT_EQ(0u, watcher.watch(files.path(L"missing"))) << "a folder that is not there";
    EXPECT_EQ(0u, watcher.watch(L""));
    EXPECT_EQ(2u, watcher.watchCount());

    watcher.unwatch(a);
    watcher.unwatch(a);  // twice is harmless
    EXPECT_EQ(1u, watcher.watchCount());
    files.add(L"a\\one.txt");
    files.add(L"b\\two.txt");
    // The watches are looked at in the order they began: a record of "a" would come first.
    EXPECT_EQ(std::vector<std::string>{"added two.txt"}, window.collect(watcher, 1));
    const UINT again = watcher.watch(files.path(L"a"));
    EXPECT_GT(again, b) << "ids are never reused";
}

TEST(FolderWatcher, GoingLeavesNoThreadNoHandleAndPostsNothingMore)
{
    TempTree files;
    for (const wchar_t* name : {L"a\\", L"b\\", L"c\\"})
        files.add(name);
    RecordWindow window;
    const ProcessCounts before = countProcess();
    {
        FolderWatcher watcher(window.get(), recordsMessage);
        for (const wchar_t* name : {L"a", L"b", L"c"})
            ASSERT_NE(0u, watcher.watch(files.path(name)));
        files.add(L"a\\x.txt");
        EXPECT_EQ(1u, window.collect(watcher, 1).size());
        // A watched folder that is deleted goes (its watch lets go of it) and ends its own watch.
        RemoveDirectoryW(files.path(L"c").c_str());
        // Reading its attributes may hold the folder open for a moment, and Wine removes a deleted
        // folder only once no handle is open on it: the reads are 50 ms apart, the records taken
        // between them.
        PumpUntil([&] {
            window.collect(watcher, 1, 50);
            return GetFileAttributesW(files.path(L"c").c_str()) == INVALID_FILE_ATTRIBUTES;
        }, 3000);
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(files.path(L"c").c_str()));
        files.add(L"b\\pending.txt");  // records still on their way when the watcher goes
    }
    EXPECT_EQ(before, countProcess()) << "handles " << before.handles << " -> " << countProcess().handles
                                      << ", threads " << before.threads << " -> " << countProcess().threads;
    MSG msg;  // the watcher's thread has ended: what it posted is in the queue
    EXPECT_FALSE(PeekMessageW(&msg, window.get(), recordsMessage, recordsMessage, PM_REMOVE) &&
                 PeekMessageW(&msg, window.get(), recordsMessage, recordsMessage, PM_REMOVE))
        << "at most the message posted before the watcher went";
}

TEST(FolderWatcher, GoingDoesNotWaitForAFolderThatDoesNotAnswer)
{
    TempTree files;
    files.add(L"remote\\");
    RecordWindow window;
    FolderThatDoesNotAnswer silent;
    const ProcessCounts before = countProcess();
    auto* watcher = new FolderWatcher(window.get(), recordsMessage);
    ASSERT_NE(0u, watcher->watch(files.path(L"remote")));
    files.add(L"remote\\new.txt");  // what the look reports once its read returns
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(silent.entered, 5000)) << "the watcher's thread reads the folder";

    // The watcher goes on a thread of its own: one that waits for the read fails the test
    // instead of hanging it.
    HANDLE going = CreateThread(nullptr, 0, destroyWatcher, watcher, 0, nullptr);
    ASSERT_NE(nullptr, going);
    const DWORD gone = WaitForSingleObject(going, 10000);
    SetEvent(silent.released);
    WaitForSingleObject(going, INFINITE);
    CloseHandle(going);
    EXPECT_EQ(WAIT_OBJECT_0, gone) << "the watcher went while its thread was inside a read";

    // The thread left behind ends when its read returns, frees what it held and posts nothing.
    const ProcessCounts after = countsOnceBackTo(before);
    EXPECT_EQ(before, after) << "handles " << before.handles << " -> " << after.handles << ", threads "
                             << before.threads << " -> " << after.threads;
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, window.get(), recordsMessage, recordsMessage, PM_REMOVE));
}
