// The node model of our tree control: the roots, the nodes shown under them, enumeration of a
// folder through the root's filter, lookup by ID list, and the guard that keeps removed roots
// alive while a callback is running. It knows no window; the host gives each node a row.
//   Node   one shown item and the nodes of its shown children
//   Root   a root's enumeration flags, style, filter and node
//   Model  the roots, and what is done to them
#pragma once
#include "model/FolderBaseline.h"
#include "model/FolderBinder.h"
#include "model/Item.h"
#include <commctrl.h>
#include <memory>
#include <string>
#include <vector>

namespace shelltree {

struct Node;
class FileNames;
struct Root;

// Told when a node goes, so that nothing is left waiting for it.
class NodeWatcher {
public:
    virtual void nodeGone(Node* node) noexcept = 0;

protected:
    ~NodeWatcher() = default;
};

// A node's display name, in one allocation of its own length: a tree holds one for every row.
class NodeName {
public:
    NodeName() noexcept = default;
    NodeName& operator=(const wchar_t* name);  // throws std::bad_alloc
    NodeName& operator=(const std::wstring& name) { return *this = name.c_str(); }
    const wchar_t* c_str() const noexcept { return text ? text.get() : L""; }

private:
    std::unique_ptr<wchar_t[]> text;
};

// A tree holds one for every row: its members are laid out for size.
struct Node {
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();  // tells its root's watcher

    Node* parent = nullptr;
    Root* root = nullptr;
    HTREEITEM handle = nullptr;  // its row, given by the host; null while not shown
    ComRef<Item> item;
    NodeName name;  // the display name: made from the file name, or else fetched when first needed
    std::vector<std::unique_ptr<Node>> children;
    UINT iconTicket = 0;  // its icons are being looked up
    int level = 0;
    bool named = false;
    bool nameInRow = false;  // its row holds the name, which the node then keeps no copy of
    bool folder = false;
    bool enumerated = false;
    bool disabled = false;
    bool ghosted = false;  // a hidden item, whose icon is drawn faded
    bool childrenKnown = false;  // whether it may have children was decided, in mayHaveChildren
    bool childrenLikely = true;
};

struct Root {
    SHCONTF flags = 0;
    NSTCROOTSTYLE style = 0;
    ComRef<IShellItemFilter> filter;
    NodeWatcher* watcher = nullptr;  // told of every node of the root that goes
    std::unique_ptr<Node> node;
    bool removed = false;
};

class Model {
public:
    // Held for the length of every call that may reach a sink or a filter: roots removed
    // meanwhile stay alive until the outermost guard ends, so callers never hold a dangling node.
    class Guard {
    public:
        explicit Guard(Model& m) noexcept : model(m) { ++model.busyDepth; }
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        Model& model;
    };

    explicit Model(NodeWatcher* nodeWatcher = nullptr) noexcept : watcher(nodeWatcher) {}
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    const std::vector<std::unique_ptr<Root>>& roots() const noexcept { return list; }
    // Whether the node's root was removed (by a callback, while the caller held the node).
    static bool gone(const Node* node) noexcept { return node->root->removed; }

    // Makes a root for `item` at `index` (past the end or negative: last); null without memory.
    Root* addRoot(size_t index, ComRef<Item> item, SHCONTF flags, NSTCROOTSTYLE style, IShellItemFilter* filter);
    // Takes a root out of the list; it stays alive while a guard is held.
    std::unique_ptr<Root> takeRoot(size_t index) noexcept;
    void retire(std::unique_ptr<Root> root) noexcept;
    // Removes every root and forgets them.
    void clear() noexcept;
    // The index of the root whose item is `list`, or -1.
    int rootIndexOf(PCIDLIST_ABSOLUTE list) const noexcept;

    // The children of `node` that its root's filter lets through, folders first, then in the
    // folder's own order. `owner` is the window for any UI the folder shows. With `read`, in
    // a file-system folder, what the enumeration gave of every entry (for the folder's watch).
    HRESULT listChildren(Node* node, HWND owner, bool junctions, std::vector<std::unique_ptr<Node>>& shown,
                         FolderBaseline* read = nullptr);
    // Whether the node's folder is in the file system, whose listing reads each entry's file.
    static bool inFileSystem(Node* node) noexcept;
    // The parts of listing a folder, for the live tree too, so that an entry that appears later
    // is asked exactly as when its folder was listed: the flags the folder is enumerated with;
    // the node of one child (S_FALSE and none when the filter leaves it out); their order.
    static SHCONTF enumFlags(Node* node);
    HRESULT makeChild(Node* node, IShellFolder* folder, PCUITEMID_CHILD childId, bool junctions,
                      std::unique_ptr<Node>& made);
    static bool shownBefore(IShellFolder* order, const Node& a, const Node& b) noexcept;
    // Finds the node of `target`: S_OK with `found`; S_FALSE with `pending`, a folder on the way
    // that must be enumerated before the walk can go on; E_INVALIDARG when no root holds it.
    // A hidden root is found too, though it has no row.
    HRESULT find(PCIDLIST_ABSOLUTE target, Node** found, Node** pending) const;
    // The node's name where it keeps one (see Host::nameOf for a name its row holds); else
    // fetched from its folder.
    static const wchar_t* displayName(Node* node);
    // Names a child of a file-system folder from its file name, as the listing names it.
    static void nameFromFile(Node* child, FileNames& names);
    // Whether the node shows an expando before it is opened: a folder known to have no
    // children shows none. Decided once, when the row is first drawn.
    static bool mayHaveChildren(Node* node) noexcept;

private:
    // What a file-system child's ID tells of it.
    struct ChildFile {
        std::wstring name;  // its file name
        DWORD attributes = 0;
        FILETIME written = {};  // as the ID keeps it
        DWORD size = 0;         // its low part, as the ID keeps it
        bool known = false;
    };
    // A folder's path, from which its children's are made for the filter.
    struct ChildPaths {
        std::wstring folder;   // empty: the filter's item asks the folder
        bool checked = false;  // the first child's made path was found to be the folder's answer
    };

    static Node* childWithId(Node* node, PCUIDLIST_RELATIVE id);
    HRESULT startListing(Node* node, HWND owner, FolderBaseline* read, ComRef<IShellFolder>& folder,
                         ComRef<IEnumIDList>& ids);
    // The node for an enumerated ID (taken over), or none when the root's filter leaves it out.
    // With `paths` (in a file-system folder) the child's file is read first into `file`, and
    // the filter is lent the path made of it.
    HRESULT makeChild(Node* node, IShellFolder* folder, const std::shared_ptr<const FolderIds>& folderList,
                      PITEMID_CHILD childId, bool junctions, ChildPaths* paths, ChildFile& file,
                      std::unique_ptr<Node>& made);
    static std::wstring madePath(IShellFolder* folder, PCUITEMID_CHILD id, ChildPaths& paths,
                                 const std::wstring& fileName);
    static void sortChildren(IShellFolder* order, std::vector<std::unique_ptr<Node>>& shown,
                             const std::vector<std::wstring>* keys);

    NodeWatcher* watcher;
    FolderBinder binder;
    std::vector<std::unique_ptr<Root>> list;
    std::vector<std::unique_ptr<Root>> retired;
    int busyDepth = 0;
};

} // namespace shelltree
