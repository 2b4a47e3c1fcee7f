// The body of every test executable's main (see TestMain.h).
#include "TestMain.h"
#include <commctrl.h>
#include <ole2.h>
#include <gtest/gtest.h>

int RunAllTests(int argc, char** argv, HRESULT (*prepare)())
{
    testing::InitGoogleTest(&argc, argv);
    if (FAILED(OleInitialize(nullptr)))
        return 2;
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    if (prepare && FAILED(prepare()))
        return 3;
    const int result = RUN_ALL_TESTS();
    OleUninitialize();
    return result;
}
