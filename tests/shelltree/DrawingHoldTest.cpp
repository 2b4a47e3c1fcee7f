// The tree view's drawing is held while rows expand or collapse, and given back after: the tree
// stays as visible as it was and is drawn again, whichever way the row was expanded.
#include "ShellTreeFixtures.h"
#include <gtest/gtest.h>

namespace {

bool visibleStyle(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

class DrawingHold : public testing::Test {
protected:
    void SetUp() override
    {
        tree.add(L"a\\inner\\file.txt");
        tree.add(L"b\\file.txt");
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_NamespaceTreeControl, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_PPV_ARGS(control.put())));
        RECT rect = {0, 0, 300, 300};
        ASSERT_EQ(S_OK, control->Initialize(parent.get(), &rect, NSTCS_HASEXPANDOS));
        ASSERT_EQ(S_OK, control->AppendRoot(tree.item().get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS,
                                            NSTCRS_EXPANDED, nullptr));
        view = treeOf(control.get());
        ASSERT_TRUE(view);
        PumpMessages();
        UpdateWindow(view);
        ASSERT_FALSE(GetUpdateRect(view, nullptr, FALSE));
    }
    void TearDown() override
    {
        if (control)
            control->RemoveAllRoots();
    }
    HTREEITEM row(const wchar_t* name) { return findTreeItem(view, TreeView_GetRoot(view), name); }

    TempTree tree;
    ParentWindow parent;
    ComRef<INameSpaceTreeControl> control;
    HWND view = nullptr;
};

TEST_F(DrawingHold, ExpandingAndCollapsingLeaveTheTreeVisibleAndToBeDrawn)
{
    struct Case {
        const char* what;
        UINT action;
        const wchar_t* name;
    } cases[] = {{"expand a", TVE_EXPAND, L"a"}, {"collapse a", TVE_COLLAPSE, L"a"}, {"expand b", TVE_EXPAND, L"b"}};
    for (const Case& c : cases) {
        HTREEITEM item = row(c.name);
        ASSERT_TRUE(item) << c.what;
        TreeView_Expand(view, item, c.action);
        EXPECT_TRUE(visibleStyle(view)) << c.what;
        EXPECT_TRUE(GetUpdateRect(view, nullptr, FALSE)) << c.what << ": drawn again";
        const bool expanded = (TreeView_GetItemState(view, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
        EXPECT_EQ(c.action == TVE_EXPAND, expanded) << c.what;
        UpdateWindow(view);
    }
    ComRef<IShellItem> inner = tree.item(L"a\\inner");
    ASSERT_EQ(S_OK, control->SetItemState(inner.get(), NSTCIS_EXPANDED, NSTCIS_EXPANDED));
    EXPECT_TRUE(visibleStyle(view)) << "expanded through the interface";
}

// The program's redraw off, sent to the tree view or to the control's window, holds the drawing
// through expansions until redraw is on again, which has the tree drawn.
TEST_F(DrawingHold, RedrawOffHoldsTheDrawingUntilOn)
{
    for (HWND target : {view, GetParent(view)}) {
        SendMessageW(target, WM_SETREDRAW, FALSE, 0);
        TreeView_Expand(view, row(L"a"), TVE_TOGGLE);
        SendMessageW(target, WM_SETREDRAW, FALSE, 0);
        EXPECT_FALSE(visibleStyle(view)) << "held";
        SendMessageW(target, WM_SETREDRAW, TRUE, 0);
        EXPECT_TRUE(visibleStyle(view));
        EXPECT_TRUE(GetUpdateRect(view, nullptr, FALSE)) << "drawn again";
        UpdateWindow(view);
    }
}

TEST_F(DrawingHold, AHiddenTreeStaysHidden)
{
    ShowWindow(view, SW_HIDE);
    TreeView_Expand(view, row(L"a"), TVE_EXPAND);
    EXPECT_FALSE(visibleStyle(view));
    SendMessageW(view, WM_SETREDRAW, FALSE, 0);
    SendMessageW(view, WM_SETREDRAW, TRUE, 0);
    EXPECT_FALSE(visibleStyle(view)) << "redraw off and on";
    ShowWindow(view, SW_SHOW);
    EXPECT_TRUE(visibleStyle(view));
}

} // namespace
