// Entry point of every test executable: the thread becomes a single-threaded
// apartment, the tree-view class is registered, and the process decides at once, as the
// control's first Create would, which namespace tree control it uses (suites that make the
// shell control through COM themselves see the same one).
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <gtest/gtest.h>
#include "Sylvanet.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (FAILED(OleInitialize(nullptr)))
        return 2;
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    SylvanetInitialize();
    int result = RUN_ALL_TESTS();
    OleUninitialize();
    return result;
}
