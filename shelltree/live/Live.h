// The live tree: the folders the tree shows are watched, and when their entries change on disk
// the rows follow in the change queue's batches: entries are asked of the root's filter as an
// enumeration asks them, new rows take their sorted place, renamed rows keep their node.
#pragma once
#include "live/ChangeQueue.h"
#include "live/FolderWatcher.h"
#include "model/Model.h"
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace shelltree {

class FileNames;
class Rows;

class Live final : public ChangeTarget, public NodeWatcher {
public:
    static constexpr UINT_PTR changeTimer = 0x5E17;  // the queue's timer on the host window
    static constexpr UINT_PTR redrawTimer = 0x5E18;  // the tree view's redraw back on, after a burst
    static constexpr ULONGLONG redrawPause = 1000;    // ms the tree view's redraw stays off at most

    // `next` hears of every node that goes after us (the icons).
    Live(Rows& rows, NodeWatcher* next) noexcept;
    ~Live();
    Live(const Live&) = delete;
    Live& operator=(const Live&) = delete;

    // The host's window is made, or goes: watching starts, or every watch stops.
    void start(HWND window) noexcept;
    void stop() noexcept;

    // A folder outside the file system is about to be listed (`readAgain` false; watching
    // starts first, so that nothing made meanwhile is missed), or an enumerated folder is shown
    // again (`readAgain` true: what changed while it was not watched is read).
    void watch(Node* folder, bool readAgain) noexcept;
    // A file-system folder was listed: its watch starts from what the listing read.
    void watch(Node* folder, FolderBaseline&& read) noexcept;
    // A root is shown: the folder that holds its own folder is watched, so that the root goes
    // when its folder is deleted, follows a rename, and has its expando decided again.
    void watchRoot(Node* root) noexcept;
    // A folder collapsed, or could not be listed: it and the folders under it are not watched.
    void unwatchTree(Node* folder) noexcept;
    // The host window's messages of the watcher and of the queue's timer; true when taken.
    bool onMessage(UINT msg, WPARAM wParam) noexcept;
    // Folders watched now, and whether changes wait to be applied.
    size_t watchCount() const noexcept { return folders.size(); }
    bool idle() const noexcept { return !queue || queue->empty(); }

    void nodeGone(Node* node) noexcept override;

    void batchStarting(size_t changes, bool rereading) noexcept override;
    void batchDone() noexcept override;
    void applyChange(const FolderChange& change) noexcept override;
    bool rereadFolder(UINT folder, bool restart, ULONGLONG deadline) noexcept override;

private:
    struct Folder;
    // A folder that holds the folders of shown roots, and those roots with their entry names.
    struct RootParent {
        std::wstring path;
        std::vector<std::pair<Node*, std::wstring>> roots;  // names in lower case
    };
    Folder* folderOf(UINT id) noexcept;
    Folder* folderOf(Node* node) noexcept;
    void unwatch(Node* node) noexcept;
    UINT startWatch(Node* folder, FolderBaseline* read);
    IShellFolder* shellFolder(Folder& folder) noexcept;
    Node* childNamed(Folder& folder, const std::wstring& key);
    std::unique_ptr<Node> entryOnDisk(Folder& folder, const std::wstring& name);
    void reconcile(Folder& folder, const std::wstring& name, bool removed);
    void rename(Folder& folder, const std::wstring& from, const std::wstring& to);
    bool passEntry(UINT id, IShellFolder* shell, PCUITEMID_CHILD childId);
    void finishPass(UINT id);
    void merge(Folder& folder, Node* existing, std::unique_ptr<Node> found);
    void insertChild(Folder& folder, std::unique_ptr<Node> child);
    void removeChild(Folder& folder, Node* child) noexcept;
    void replaceItem(Node* node, ComRef<Item> item) noexcept;
    void resortRows(Node* parent) noexcept;
    void setExpando(Node* folder) noexcept;
    void redrawOn() noexcept;
    void forgetQuiet() noexcept;
    void redecideExpando(Node* folder) noexcept;
    void rootParentChanged(const FolderChange& change);
    void rereadRoots(UINT id) noexcept;
    void rootGone(Node* root) noexcept;
    void rootRenamed(Node* root, const std::wstring& path);
    void forgetRoot(Node* root) noexcept;

    Rows& rows;
    NodeWatcher* next;
    HWND window = nullptr;
    UINT message = 0;
    std::unique_ptr<FolderWatcher> watcher;
    std::unique_ptr<ChangeQueue> queue;
    std::unordered_map<UINT, std::unique_ptr<Folder>> folders;  // by watch id
    std::unordered_map<Node*, UINT> watchOf;
    std::unordered_map<UINT, std::unique_ptr<RootParent>> parents;  // the roots' parent folders, by watch id
    std::unique_ptr<FileNames> names;  // within a batch
    enum class Quiet { none, drawing, layout };  // what of the tree view is off for a burst
    Quiet quiet = Quiet::none;
    ULONGLONG redrawOffSince = 0;  // when it went off
    bool visibleWhenOff = true;    // the tree view was neither held nor hidden when it went off
};

// Trees of the process whose changes are being applied, their redraw off meanwhile.
LONG liveTreesUpdating() noexcept;

} // namespace shelltree
