// The change queue with a recording target: records wait for the timer and arrive in order
// inside one redraw bracket, many records or an overflow become one pass over the folder,
// batches keep to their budget, and a forgotten folder gets nothing more.
#include "live/ChangeQueue.h"
#include <gtest/gtest.h>
#include <string>

using shelltree::ChangeQueue;
using shelltree::ChangeTarget;
using shelltree::FolderChange;

namespace {

constexpr UINT_PTR queueTimer = 42;
using Kind = FolderChange::Kind;

class RecordingTarget final : public ChangeTarget {
public:
    void batchStarting(size_t, bool) noexcept override { log.push_back("["); }
    void batchDone() noexcept override { log.push_back("]"); }
    void applyChange(const FolderChange& change) noexcept override
    {
        log.push_back(std::to_string(change.folder) + ":" + std::string(change.name.begin(), change.name.end()));
        if (forgetOnApply)
            queue->forget(forgetOnApply);
        // Busy on the queue's own clock, so that the budget is met exactly as measured.
        const ULONGLONG until = GetTickCount64() + workPerCall;
        while (GetTickCount64() < until)
            Sleep(1);
    }
    bool rereadFolder(UINT folder, bool restart, ULONGLONG) noexcept override
    {
        log.push_back(std::to_string(folder) + (restart ? ":reread" : ":continue"));
        return ++passCalls >= callsPerPass ? (passCalls = 0, true) : false;
    }

    std::vector<std::string> log;
    ChangeQueue* queue = nullptr;
    UINT forgetOnApply = 0;
    DWORD workPerCall = 0;
    int callsPerPass = 1;
    int passCalls = 0;
};

class ChangeQueueTest : public testing::Test {
protected:
    ChangeQueueTest()
        : window(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)),
          queue(window, queueTimer, target)
    {
        target.queue = &queue;
    }
    ~ChangeQueueTest() override { DestroyWindow(window); }

    // Runs the window's timer until the queue is empty or `ms` passed.
    void run(DWORD ms = 2000)
    {
        const ULONGLONG until = GetTickCount64() + ms;
        while (!queue.empty() && GetTickCount64() < until) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.hwnd == window && msg.message == WM_TIMER && msg.wParam == queueTimer)
                    queue.onTimer();
                else
                    DispatchMessageW(&msg);
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
    }
    static std::vector<FolderChange> records(UINT folder, int count, int from = 0)
    {
        std::vector<FolderChange> list;
        for (int i = from; i < from + count; ++i)
            list.push_back({folder, Kind::added, std::to_wstring(i), {}});
        return list;
    }

    HWND window;
    RecordingTarget target;
    ChangeQueue queue;
};

} // namespace

TEST_F(ChangeQueueTest, RecordsWaitForTheTimerAndArriveInOrderInOneBatch)
{
    queue.add(records(1, 2));
    queue.add(records(2, 1, 5));
    queue.add(records(1, 1, 9));
    EXPECT_TRUE(target.log.empty()) << "nothing before the timer";
    run();
    EXPECT_EQ((std::vector<std::string>{"[", "1:0", "1:1", "1:9", "2:5", "]"}), target.log);
    EXPECT_TRUE(queue.empty());
}

TEST_F(ChangeQueueTest, ManyRecordsOrAnOverflowBecomeOnePassOverTheFolder)
{
    queue.add(records(1, static_cast<int>(ChangeQueue::manyChanges) + 1));
    queue.add(records(1, 50, 1000));  // swallowed by the pass still to come
    queue.add({{2, Kind::added, L"x", {}}, {2, Kind::overflow, {}, {}}});
    queue.add(records(3, 1));
    run();
    EXPECT_EQ((std::vector<std::string>{"[", "1:reread", "2:reread", "3:0", "]"}), target.log);
}

TEST_F(ChangeQueueTest, APassSpreadOverBatchesIsFollowedByWhatArrivedMeanwhile)
{
    target.callsPerPass = 3;
    queue.add({{1, Kind::overflow, {}, {}}});
    const ULONGLONG until = GetTickCount64() + 2000;
    while (target.log.size() < 2 && GetTickCount64() < until) {
        MSG msg;
        if (PeekMessageW(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE))
            queue.onTimer();
    }
    queue.add(records(1, 1, 7));                 // during the pass: applied after it
    run();
    EXPECT_EQ((std::vector<std::string>{"[", "1:reread", "]", "[", "1:continue", "]", "[", "1:continue", "1:7", "]"}),
              target.log);
}

TEST_F(ChangeQueueTest, BatchesKeepToTheirBudget)
{
    target.workPerCall = 20;
    queue.add(records(1, 10));
    run(5000);
    int batches = 0, applied = 0;
    for (const std::string& entry : target.log) {
        batches += entry == "[";
        applied += entry[0] == '1';
    }
    EXPECT_EQ(10, applied);
    EXPECT_GE(batches, 4) << "at 20 ms a record, no batch takes ten of them";
}

TEST_F(ChangeQueueTest, AForgottenFolderGetsNothingMoreEvenFromWithinABatch)
{
    queue.add(records(1, 3));
    queue.add(records(2, 3));
    queue.forget(2);
    target.forgetOnApply = 1;  // the first record's folder goes while it is applied
    queue.add(records(3, 1));
    run();
    EXPECT_EQ((std::vector<std::string>{"[", "1:0", "3:0", "]"}), target.log);
}
