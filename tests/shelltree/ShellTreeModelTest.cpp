// The node model alone, with no window: roots, enumeration through the filter, lookup by ID
// list, and removed roots kept alive while a guard is held.
#include "ShellTreeFixtures.h"
#include "ShellTree.h"
#include "model/Model.h"
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using shelltree::Item;
using shelltree::Model;
using shelltree::Node;


// Exercises the node model directly on real folders, with the test playing the part of the host. A
// test adds a root over the temporary tree, lists a node's children into it with fill, and then
// checks names, lookups or lifetimes. The model owns the roots and their nodes, so the plain
// pointers the tests hold are good only until the model is cleared or lets a removed root go.
// After each test the model is emptied and the count of live objects must be back at zero.
ComRef<Item> itemOf(const ComRef<IShellItem>& shellItem)
{
    shelltree::IdList list = shelltree::idListOf(shellItem.get());
    ComRef<Item> item;
    if (list)
        Item::createFromIdList(list.get(), item.put());
    return item;
}

// Keeps the order of the nodes, so a comparison checks sorting as well as content.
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
        // The fixture's members are destroyed only after TearDown, so the model must be emptied by
        // hand before the count is taken.
        model.clear();
        EXPECT_EQ(0, ShellTreeLiveObjects()) << "nothing of ours stays alive";
    }
    // Returns a pointer the model still owns. A null filter adds the root unfiltered.
    Node* addRoot(IShellItemFilter* rootFilter)
    {
        return model.addRoot(0, itemOf(files.item()), allItems, NSTCRS_VISIBLE, rootFilter)->node.get();
    }
    // Lists a node's children into it, as the host does before giving them rows.
    HRESULT fill(Node* node)
    {
        std::vector<std::unique_ptr<Node>> shown;
        const HRESULT hr = model.listChildren(node, nullptr, false, shown);
        // The children are stored and the node is marked as listed even when the listing failed,
        // so a caller has to check the returned result.
        node->children = std::move(shown);
        node->enumerated = true;
        return hr;
    }

    TempTree files;
    RecordingFilter filter;
    // Declared after the filter so that it is destroyed first, while a filter its roots may hold
    // still exists.
    Model model;
};

TEST_F(ShellTreeModel, ChildrenComeThroughTheFilterFoldersFirst)
{
    files.add(L"b.txt");
    files.add(L"z\\");
    files.add(L"a.txt");
    files.add(L"skip.txt");
    // S_FALSE from a filter means leave the item out; the three names not listed here get S_OK.
    filter.answers[L"skip.txt"] = S_FALSE;
    Node* root = addRoot(&filter);
    ASSERT_EQ(S_OK, fill(root));
    // The names were added as b.txt, z, a.txt, so this order can't come from creation. The extra
    // parentheses keep the commas in the braces from splitting the macro's arguments.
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
    // S_FALSE means the search met a folder without listed children and handed it back in pending.
    // Here that is the root, then outer, then inner; the fourth call finds deep.txt and ends the
    // loop.
    while ((hr = model.find(target.get(), &found, &pending)) == S_FALSE) {
        // Stops a lookup that keeps asking: the fifth request fails the test instead of looping
        // for ever.
        ASSERT_LT(++asked, 5);
        ASSERT_EQ(S_OK, fill(pending));
    }
    ASSERT_EQ(S_OK, hr);
    EXPECT_EQ(3, asked) << "the root, outer and inner were listed on the way";
    EXPECT_EQ(L"deep.txt", nameOf(found->item.get()));
    EXPECT_EQ(root, found->root->node.get());

    // The temporary tree is deleted at the end of this statement; its ID list lives on and names a
    // folder outside the only root.
    const shelltree::IdList elsewhere = shelltree::idListOf(TempTree().item().get());
    EXPECT_EQ(E_INVALIDARG, model.find(elsewhere.get(), &found, &pending));
    EXPECT_EQ(nullptr, found);
}

// What a bound folder shows of itself and its entries, to compare two bindings of one folder.
std::vector<std::wstring> describeFolder(IShellFolder* folder)
{
    std::vector<std::wstring> seen;
    ComRef<IPersistFolder2> persist;
    CLSID kind = {};
    shelltree::IdList own;
    if (FAILED(folder->QueryInterface(IID_PPV_ARGS(persist.put()))) || FAILED(persist->GetClassID(&kind)) ||
        FAILED(persist->GetCurFolder(own.put())))
        return {L"(no folder)"};
    wchar_t text[MAX_PATH] = L"";
    StringFromGUID2(kind, text, ARRAYSIZE(text));
    seen.push_back(text);
    SHGetPathFromIDListW(own.get(), text);
    seen.push_back(text);
    ComRef<IEnumIDList> ids;
    // An empty folder may give S_FALSE and no enumerator, so anything but S_OK ends the
    // description after the class and the path.
    if (folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, ids.put()) != S_OK)
        return seen;
    PITEMID_CHILD id = nullptr;
    std::vector<std::wstring> entries;
    while (ids->Next(1, &id, nullptr) == S_OK) {
        STRRET name = {};
        // Goes in as the set of attributes to ask about and comes back as those the entry has, so
        // it must be set afresh for each entry.
        SFGAOF attributes = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_HIDDEN | SFGAO_READONLY | SFGAO_HASSUBFOLDER;
        folder->GetDisplayNameOf(id, SHGDN_FORPARSING, &name);
        // Also frees a string the shell allocated for the name, so only the ID itself is left to
        // free.
        StrRetToBufW(&name, id, text, ARRAYSIZE(text));
        folder->GetAttributesOf(1, const_cast<PCUITEMID_CHILD*>(&id), &attributes);
        entries.push_back(std::wstring(text) + L" " + std::to_wstring(attributes));
        CoTaskMemFree(id);
    }
    // Two bindings may list their entries in different orders; sorting leaves only real
    // differences.
    std::sort(entries.begin(), entries.end());
    seen.insert(seen.end(), entries.begin(), entries.end());
    return seen;
}

// A plain folder is made by the model itself, and is what the shell's binding gives; a folder
// that may be a junction is left to the shell.
TEST_F(ShellTreeModel, FoldersAreBoundAsTheShellBindsThem)
{
    struct Case {
        const wchar_t* folder;
        DWORD attributes;
        bool madeHere;
    } cases[] = {
        {L"plain", 0, true},
        {L"hidden", FILE_ATTRIBUTE_HIDDEN, true},
        {L"read-only", FILE_ATTRIBUTE_READONLY, false},
        {L"system", FILE_ATTRIBUTE_SYSTEM, false},
        {L"named.{20D04FE0-3AEA-1069-A2D8-08002B30309D}", 0, false},
    };
    shelltree::FolderBinder binder;
    for (const Case& c : cases) {
        const std::wstring folder = c.folder;
        files.add(folder + L"\\sub\\inner.txt");
        files.add(folder + L"\\file.txt", FILE_ATTRIBUTE_HIDDEN);
        // The shell honours a desktop.ini only in a folder that keeps the attribute; a file
        // system may not keep read-only on a folder.
        if (c.attributes)
            SetFileAttributesW(files.path(folder).c_str(), c.attributes);
        const bool kept = (GetFileAttributesW(files.path(folder).c_str()) & c.attributes) == c.attributes;
        // An item as the model makes it: through its parent folder's listing.
        Node* parent = addRoot(nullptr);
        ASSERT_EQ(S_OK, fill(parent));
        Item* item = nullptr;
        for (const auto& child : parent->children)
            if (nameOf(child->item.get()) == folder)
                item = child->item.get();
        ASSERT_TRUE(item) << Narrow(folder);
        ComRef<IShellFolder> made, shells;
        EXPECT_EQ(c.madeHere || !kept, SUCCEEDED(binder.makePlain(item, made.put()))) << Narrow(folder);
        ASSERT_EQ(S_OK, item->bindFolder(shells.put()));
        ASSERT_EQ(S_OK, binder.bind(item, made.put())) << Narrow(folder);
        EXPECT_EQ(describeFolder(shells.get()), describeFolder(made.get())) << Narrow(folder);
        model.clear();
    }
    binder.release();
}

TEST_F(ShellTreeModel, ARootRemovedUnderAGuardLivesUntilTheGuardEnds)
{
    files.add(L"a.txt");
    Node* root = addRoot(&filter);
    {
        Model::Guard guard(model);
        // The guard must already be held here, because the checks below still use root after it
        // has left the list.
        model.retire(model.takeRoot(0));
        EXPECT_TRUE(Model::gone(root));
        // One reference is the filter's own starting count and the other belongs to the root; once
        // the guard ends, the count falls back to 1.
        EXPECT_EQ(2, filter.refs) << "the removed root still holds its filter";
        EXPECT_TRUE(model.roots().empty());
    }
    EXPECT_EQ(1, filter.refs);
}

} // namespace
