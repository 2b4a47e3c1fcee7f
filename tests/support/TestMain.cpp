// Entry point of every test executable: the thread becomes a single-threaded
// apartment, the tree-view class is registered, and our namespace tree control
// stands in for the system's where the system's is Wine's (as in the demo).
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <gtest/gtest.h>
#include "ShellTree.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (FAILED(OleInitialize(nullptr)))
        return 2;
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    ShellTreeRegister();
    int result = RUN_ALL_TESTS();
    ShellTreeRevoke();
    OleUninitialize();
    return result;
}
