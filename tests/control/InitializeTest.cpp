// The process's one choice of namespace tree control, in a process of its own (no test main
// makes the choice first): a call before OLE is initialised fails and decides nothing, the
// first call after it decides, and later calls keep that decision. ctest runs it with
// SYLVANET_SHELLTREE=own.
#include "Sylvanet.h"
#include "OwnShellTree.h"
#include <gtest/gtest.h>

TEST(SylvanetInitialize, DecidesOnceOLEIsThereAndKeepsTheDecision)
{
    if (!SYLVANET_OWN_SHELLTREE)
        GTEST_SKIP() << "built without our control (SYLVANET_OWN_SHELLTREE off): there is no choice to make";
    EXPECT_EQ(CO_E_NOTINITIALIZED, SylvanetInitialize()) << "nothing can be registered before OLE";
    ASSERT_EQ(S_OK, OleInitialize(nullptr));
    EXPECT_EQ(S_OK, SylvanetInitialize()) << "the failed call left the choice open";
    {
        CComPtr<INameSpaceTreeControl> pTree;
        ASSERT_EQ(S_OK, pTree.CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER));
        EXPECT_EQ(1, ShellTreeLiveObjects()) << "the control made is ours";
    }
    SetEnvironmentVariableA("SYLVANET_SHELLTREE", "system");
    EXPECT_EQ(S_OK, SylvanetInitialize()) << "the decision is made once";
    OleUninitialize();
}

TEST(SylvanetInitialize, WithoutOurControlTheSystemsIsAlwaysUsed)
{
    if (SYLVANET_OWN_SHELLTREE)
        GTEST_SKIP() << "built with our control, which the setting asks for";
    EXPECT_EQ(S_FALSE, SylvanetInitialize()) << "before OLE too: nothing is registered";
    ASSERT_EQ(S_OK, OleInitialize(nullptr));
    EXPECT_EQ(S_FALSE, SylvanetInitialize()) << "the setting cannot ask for a control this build lacks";
    OleUninitialize();
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
