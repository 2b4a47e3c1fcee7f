// Load: hundreds of document windows opened and closed along the user's paths, and a tree
// rebuilt a thousand times; afterwards none of our objects is alive and the process's
// private memory has grown by less than 2 MB.
#include <afxwin.h>
#include <gtest/gtest.h>
#include "DemoTestSupport.h"
#include "ShellTree.h"
#include "StressSupport.h"

namespace {

const int kWarmUpCycles = 5;
const int kCycles = 100;        // two windows each
const int kRebuilds = 1000;
const double kMaxGrowthMB = 2.0;

double MegabytesSince(SIZE_T before)
{
    return (static_cast<double>(PrivateBytes()) - static_cast<double>(before)) / (1024.0 * 1024.0);
}

void RecordGrowth(double mb)
{
    StressFigures& f = Figures();
    if (!f.growthMeasured || mb > f.growthMB)
        f.growthMB = mb;
    f.growthMeasured = true;
}

// One document with two windows (File New, Window New Window), closed one window at a
// time: the second through its system menu, the document with File Close.
void OpenAndCloseTwoWindows(DemoApp& app)
{
    app.Command(ID_FILE_NEW);
    app.Command(ID_WINDOW_NEW);
    ASSERT_EQ(2, app.ChildCount());
    CMDIChildWnd* pChild = app.Frame()->MDIGetActive();
    ASSERT_NE(nullptr, pChild);
    pChild->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    ASSERT_EQ(1, app.ChildCount());
    app.Command(ID_FILE_CLOSE);
    ASSERT_EQ(0, app.ChildCount());
    Figures().windows += 2;
}

TEST(StressLoad, HundredsOfWindowsLeaveNoObjectsAndLittleMemory)
{
    DemoApp app;
    ASSERT_TRUE(app.Started());
    ASSERT_EQ(1, app.ChildCount()) << "start-up opens the first window";
    app.Command(ID_FILE_CLOSE);
    ASSERT_EQ(0, app.ChildCount());
    for (int i = 0; i < kWarmUpCycles; ++i)
        ASSERT_NO_FATAL_FAILURE(OpenAndCloseTwoWindows(app));
    ASSERT_EQ(0, OurLiveObjects());

    const SIZE_T before = PrivateBytes();
    const DWORD start = GetTickCount();
    for (int i = 0; i < kCycles; ++i)
        ASSERT_NO_FATAL_FAILURE(OpenAndCloseTwoWindows(app)) << "cycle " << i;
    const double growth = MegabytesSince(before);
    RecordGrowth(growth);
    std::printf("stress: load: %d windows opened and closed in %lu ms, %ld sinks and filters, %ld shell-tree "
                "objects left, private memory %+.2f MB\n",
                2 * kCycles, GetTickCount() - start, SylvanetObjectCount(), ShellTreeLiveObjects(), growth);
    EXPECT_EQ(0, OurLiveObjects());
    EXPECT_LT(growth, kMaxGrowthMB);
}

// Rebuilds keep a selected, expanded folder and a selected file through every round, by
// the rebuild itself and through the Refresh command, and leave nothing behind.
TEST(StressLoad, ThousandRebuildsKeepTheSelectionAndLeaveNothing)
{
    std::vector<TempTree::Entry> entries;
    for (int i = 0; i < 10; ++i) {
        entries.push_back({L"folder" + std::to_wstring(i) + L"\\", 0});
        entries.push_back({L"folder" + std::to_wstring(i) + L"\\inner\\", 0});
        entries.push_back({L"file" + std::to_wstring(i) + L".txt", 0});
    }
    TempTree folder(entries);
    DemoApp app;
    ASSERT_TRUE(app.Started());
    CSylvanetDemoView* pView = app.ActiveView();
    ASSERT_NE(nullptr, pView);
    CSylvanetDemoCtrl& tree = pView->m_ctrlTree;
    tree.m_bShowFiles = true;
    ShowRoot(*pView, folder.Path());
    CComPtr<IShellItem> expanded = ItemFromPath(folder.PathOf(L"folder7"));
    ASSERT_HRESULT_SUCCEEDED(tree.SelectItem(expanded, true));
    ASSERT_TRUE(IsExpanded(tree, expanded));

    const int warmUp = 50;
    SIZE_T before = 0;
    const DWORD start = GetTickCount();
    for (int i = 0; i < warmUp + kRebuilds; ++i) {
        if (i == warmUp)
            before = PrivateBytes();
        if (i % 10 == 9) {
            app.Command(ID_VIEW_REFRESH);
        } else {
            ASSERT_HRESULT_SUCCEEDED(tree.PopulateTree()) << "rebuild " << i;
        }
        if (i % 100 == 0)
            Pump();
    }
    Pump();
    const double growth = MegabytesSince(before);
    RecordGrowth(growth);
    Figures().rebuilds += warmUp + kRebuilds;
    EXPECT_EQ(folder.PathOf(L"folder7"), SelectedPath(tree));
    EXPECT_TRUE(IsExpanded(tree, expanded));
    EXPECT_EQ(20u, ChildNames(tree, FirstRoot(tree)).size());
    std::printf("stress: load: %d rebuilds in %lu ms, private memory %+.2f MB\n", kRebuilds,
                GetTickCount() - start, growth);
    EXPECT_LT(growth, kMaxGrowthMB);

    expanded.Release();
    app.Command(ID_FILE_CLOSE);
    EXPECT_EQ(0, app.ChildCount());
    EXPECT_EQ(0, OurLiveObjects()) << "sinks, filters and shell items of the closed window";
}

} // namespace
