// Load: hundreds of document windows opened and closed along the user's paths, and a tree
// rebuilt a thousand times; afterwards none of our objects is alive and the process's
// private memory has grown by less than 2 MB.
#include <afxwin.h>
#include <commctrl.h>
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
    PumpMessages();
    ASSERT_EQ(1, app.ChildCount());
    app.Command(ID_FILE_CLOSE);
    ASSERT_EQ(0, app.ChildCount());
    Figures().windows += 2;
}

TEST(StressLoad, HundredsOfWindowsLeaveNoObjectsAndLittleMemory)
{
    const LONG alive = OurLiveObjects();   // left by an earlier fault, not by this test
    DemoApp app;
    ASSERT_TRUE(app.Started());
    ASSERT_EQ(1, app.ChildCount()) << "start-up opens the first window";
    app.Command(ID_FILE_CLOSE);
    ASSERT_EQ(0, app.ChildCount());
    for (int i = 0; i < kWarmUpCycles; ++i)
        ASSERT_NO_FATAL_FAILURE(OpenAndCloseTwoWindows(app));
    ASSERT_EQ(alive, OurLiveObjects());

    const SIZE_T before = PrivateBytes();
    const DWORD start = GetTickCount();
    for (int i = 0; i < kCycles; ++i)
        ASSERT_NO_FATAL_FAILURE(OpenAndCloseTwoWindows(app)) << "cycle " << i;
    const double growth = MegabytesSince(before);
    RecordGrowth(growth);
    std::printf("stress: load: %d windows opened and closed in %lu ms, %ld sinks and filters, %ld shell-tree "
                "objects left, private memory %.1f MB %+.2f MB\n",
                2 * kCycles, GetTickCount() - start, SylvanetObjectCount(), ShellTreeLiveObjects(),
                before / (1024.0 * 1024.0), growth);
    EXPECT_EQ(alive, OurLiveObjects());
    EXPECT_LT(growth, kMaxGrowthMB);
}

// Rebuilds keep a selected, expanded folder through every round, by the rebuild itself,
// through the Refresh command and through F5 in the tree, and leave nothing behind.
TEST(StressLoad, ThousandRebuildsKeepTheSelectionAndLeaveNothing)
{
    std::vector<TempTree::Entry> entries;
    for (int i = 0; i < 10; ++i) {
        entries.push_back({L"folder" + std::to_wstring(i) + L"\\", 0});
        entries.push_back({L"folder" + std::to_wstring(i) + L"\\inner\\", 0});
        entries.push_back({L"file" + std::to_wstring(i) + L".txt", 0});
    }
    TempTree folder(entries);
    const LONG alive = OurLiveObjects();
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

    HWND hTreeView = ::FindWindowExA(tree.GetSafeHwnd(), nullptr, "SysTreeView32", nullptr);
    ASSERT_NE(nullptr, hTreeView);
    const std::wstring late = folder.PathOf(L"late.txt");
    ASSERT_FALSE(Contains(ChildNames(tree, FirstRoot(tree)), L"late.txt"));
    CloseHandle(CreateFileW(late.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    ::SendMessage(hTreeView, WM_KEYDOWN, VK_F5, 0);
    PumpMessages();
    EXPECT_TRUE(Contains(ChildNames(tree, FirstRoot(tree)), L"late.txt")) << "F5 rebuilds the tree";
    DeleteFileW(late.c_str());

    const int warmUp = 50;
    SIZE_T before = 0;
    const DWORD start = GetTickCount();
    for (int i = 0; i < warmUp + kRebuilds; ++i) {
        if (i == warmUp)
            before = PrivateBytes();
        if (i % 10 == 9) {
            app.Command(ID_VIEW_REFRESH);
        } else if (i % 10 == 4) {
            // F5 rebuilds from inside the tree view's own keyboard message.
            ::SendMessage(hTreeView, WM_KEYDOWN, VK_F5, 0);
        } else {
            ASSERT_HRESULT_SUCCEEDED(tree.PopulateTree()) << "rebuild " << i;
        }
        if (i % 100 == 0)
            PumpMessages();
    }
    PumpMessages();
    const double growth = MegabytesSince(before);
    RecordGrowth(growth);
    Figures().rebuilds += warmUp + kRebuilds;
    EXPECT_EQ(folder.PathOf(L"folder7"), SelectedPath(tree));
    EXPECT_TRUE(IsExpanded(tree, expanded));
    EXPECT_EQ(20u, ChildNames(tree, FirstRoot(tree)).size());
    std::printf("stress: load: %d rebuilds in %lu ms, private memory %.1f MB %+.2f MB\n", kRebuilds,
                GetTickCount() - start, before / (1024.0 * 1024.0), growth);
    EXPECT_LT(growth, kMaxGrowthMB);

    expanded.Release();
    app.Command(ID_FILE_CLOSE);
    EXPECT_EQ(0, app.ChildCount());
    EXPECT_EQ(alive, OurLiveObjects()) << "sinks, filters and shell items of the closed window";
}

} // namespace
