// The node model alone, with no window: roots, enumeration through the filter, lookup by ID
// list, and removed roots kept alive while a guard is held.
#include "ShellTreeFixtures.h"
#include "ShellTree.h"
#include "ShellTreeModel.h"
#include <gtest/gtest.h>

namespace {

using shelltree::Item;
using shelltree::Model;
using shelltree::Node;


ComRef<Item> itemOf(const ComRef<IShellItem>& shellItem)
{
    shelltree::IdList list = shelltree::idListOf(shellItem.get());
    ComRef<Item> item;
    if (list)
        Item::createFromIdList(list.get(), item.put());
    return item;
}

std::vector<std::wstring> namesOf(const std::vector<std::unique_ptr<Node>>& nodes)
{
    std::vector<std::wstring> names;
    for (const auto& node : nodes)
        names.push_back(nameOf(node->item.get()));
    return names;
}

class ShellTreeModel : public testing::Test {
protected:
    void TearDown() override
    {
        model.clear();
        EXPECT_EQ(0, ShellTreeLiveObjects()) << "nothing of ours stays alive";
    }
    Node* addRoot(IShellItemFilter* rootFilter)
    {
        return model.addRoot(0, itemOf(files.item()), allItems, NSTCRS_VISIBLE, rootFilter)->node.get();
    }
    // Lists a node's children into it, as the host does before giving them rows.
    HRESULT fill(Node* node)
    {
        std::vector<std::unique_ptr<Node>> shown;
        const HRESULT hr = model.listChildren(node, nullptr, false, shown);
        node->children = std::move(shown);
        node->enumerated = true;
        return hr;
    }

    TempTree files;
    RecordingFilter filter;
    Model model;
};

TEST_F(ShellTreeModel, ChildrenComeThroughTheFilterFoldersFirst)
{
    files.add(L"b.txt");
    files.add(L"z\\");
    files.add(L"a.txt");
    files.add(L"skip.txt");
    filter.answers[L"skip.txt"] = S_FALSE;
    Node* root = addRoot(&filter);
    ASSERT_EQ(S_OK, fill(root));
    EXPECT_EQ((std::vector<std::wstring>{L"z", L"a.txt", L"b.txt"}), namesOf(root->children));
    EXPECT_TRUE(root->children[0]->folder);
    EXPECT_EQ(4u, filter.offered.size()) << "every item is offered to the filter";
}

TEST_F(ShellTreeModel, LookupWalksDownAndAsksForEachFolderNotListedYet)
{
    files.add(L"outer\\inner\\deep.txt");
    Node* root = addRoot(nullptr);
    const shelltree::IdList target = shelltree::idListOf(files.item(L"outer\\inner\\deep.txt").get());
    Node* found = nullptr;
    Node* pending = nullptr;
    int asked = 0;
    HRESULT hr;
    while ((hr = model.find(target.get(), &found, &pending)) == S_FALSE) {
        ASSERT_LT(++asked, 5);
        ASSERT_EQ(S_OK, fill(pending));
    }
    ASSERT_EQ(S_OK, hr);
    EXPECT_EQ(3, asked) << "the root, outer and inner were listed on the way";
    EXPECT_EQ(L"deep.txt", nameOf(found->item.get()));
    EXPECT_EQ(root, found->root->node.get());

    const shelltree::IdList elsewhere = shelltree::idListOf(TempTree().item().get());
    EXPECT_EQ(E_INVALIDARG, model.find(elsewhere.get(), &found, &pending));
    EXPECT_EQ(nullptr, found);
}

TEST_F(ShellTreeModel, ARootRemovedUnderAGuardLivesUntilTheGuardEnds)
{
    files.add(L"a.txt");
    Node* root = addRoot(&filter);
    {
        Model::Guard guard(model);
        model.retire(model.takeRoot(0));
        EXPECT_TRUE(Model::gone(root));
        EXPECT_EQ(2, filter.refs) << "the removed root still holds its filter";
        EXPECT_TRUE(model.roots().empty());
    }
    EXPECT_EQ(1, filter.refs);
}

} // namespace
