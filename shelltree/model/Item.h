// Shell items of our tree control: each carries its parent folder, the parent's ID list (shared
// by its siblings) and its own ID, so its names and attributes come from the parent folder.
#pragma once
#include "base/ComObject.h"
#include "base/ComRef.h"
#include <shobjidl.h>
#include <memory>
#include <string>

namespace shelltree {

// The absolute ID list of a folder whose items we hold, kept as its parent folder's (shared)
// and its own last ID: the children of a folder share one, and a folder deep down adds only its
// own ID, where a whole copy of its list would grow with its depth (half a kilobyte at depth
// four under Wine). Never changed once made.
class FolderIds {
public:
    // The first of a chain: the whole absolute list. Null without memory.
    static std::shared_ptr<const FolderIds> make(IdList absolute) noexcept;
    // The list of `up`'s child whose ID is `child` (copied). Null without memory.
    static std::shared_ptr<const FolderIds> make(std::shared_ptr<const FolderIds> up, PCUITEMID_CHILD child) noexcept;
    // The whole list with `child` appended (nothing for null), made anew; null without memory.
    IdList combined(PCUIDLIST_RELATIVE child = nullptr) const noexcept;

private:
    UINT bytes() const noexcept;  // of the whole list without its terminator
    BYTE* copyTo(BYTE* at) const noexcept;

    std::shared_ptr<const FolderIds> up;
    IdList own;  // the IDs below `up`'s list: the whole list where there is no `up`
};

// A shell item known through its parent folder. It answers every IShellItem call from that
// folder and hands out its ID list through IPersistIDList and IParentAndItem.
class Item final : public ComObject<Item, IShellItem, IPersistIDList, IParentAndItem> {
public:
    // Takes over `absolute`; `parent` is the folder that holds its last ID (the desktop folder
    // itself for the empty list). `attributes` are already known for the bits of `known`.
    static HRESULT create(IShellFolder* parent, IdList absolute, SFGAOF attributes, SFGAOF known,
                          Item** out) noexcept;
    // Takes over `child`, an ID of `parent`, the folder whose absolute list is `parentList`.
    // Siblings share that list: a row then holds its own ID only, whatever the depth.
    static HRESULT createChild(IShellFolder* parent, std::shared_ptr<const FolderIds> parentList, PITEMID_CHILD child,
                               SFGAOF attributes, SFGAOF known, Item** out) noexcept;
    // Binds the parent folder of any absolute ID list.
    static HRESULT createFromIdList(PCIDLIST_ABSOLUTE absolute, Item** out) noexcept;

    // Its absolute ID list, made anew; null without memory.
    IdList idList() const noexcept;
    PCUITEMID_CHILD childId() const noexcept { return reinterpret_cast<PCUITEMID_CHILD>(own.get()); }
    // The absolute list of its parent folder (the empty list for the desktop itself), as
    // its siblings share it.
    const FolderIds& parentIdList() const noexcept { return *parentList; }
    // The absolute list of the folder this item is, for its children to share; null without memory.
    std::shared_ptr<const FolderIds> folderIds() const noexcept { return FolderIds::make(parentList, childId()); }
    IShellFolder* parentFolder() const noexcept { return parent.get(); }
    // The folder this item stands for, for enumerating it.
    HRESULT bindFolder(IShellFolder** folder) noexcept;
    // Attributes of `mask`, from what enumeration already learnt where it can.
    SFGAOF attributesOf(SFGAOF mask) noexcept;

    // While it lives, `item` answers SIGDN_FILESYSPATH on this thread with `path`, which the
    // caller made as the shell would (childPath), and asks its folder nothing: the enumeration
    // lends it while the root's filter decides a new item. One item at a time.
    class PathLent {
    public:
        PathLent(const Item* item, const std::wstring* path) noexcept;
        ~PathLent();
        PathLent(const PathLent&) = delete;
        PathLent& operator=(const PathLent&) = delete;
    };

    static const QITAB* interfaceTable() noexcept;
    // IShellItem
    IFACEMETHODIMP BindToHandler(IBindCtx* pbc, REFGUID bhid, REFIID riid, void** ppv) override;
    IFACEMETHODIMP GetParent(IShellItem** ppsi) override;
    IFACEMETHODIMP GetDisplayName(SIGDN sigdnName, LPWSTR* ppszName) override;
    IFACEMETHODIMP GetAttributes(SFGAOF sfgaoMask, SFGAOF* psfgaoAttribs) override;
    IFACEMETHODIMP Compare(IShellItem* psi, SICHINTF hint, int* piOrder) override;
    // IPersist, IPersistIDList
    IFACEMETHODIMP GetClassID(CLSID* pclsid) override;
    IFACEMETHODIMP SetIDList(PCIDLIST_ABSOLUTE pidl) override;
    IFACEMETHODIMP GetIDList(PIDLIST_ABSOLUTE* ppidl) override;
    // IParentAndItem
    IFACEMETHODIMP SetParentAndItem(PCIDLIST_ABSOLUTE pidlParent, IShellFolder* psf,
                                    PCUITEMID_CHILD pidlChild) override;
    IFACEMETHODIMP GetParentAndItem(PIDLIST_ABSOLUTE* ppidlParent, IShellFolder** ppsf,
                                    PITEMID_CHILD* ppidlChild) override;

private:
    friend ComObject;
    Item() noexcept = default;
    ~Item() = default;
    void assign(IShellFolder* folder, std::shared_ptr<const FolderIds> list, IdList id, SFGAOF attributes,
                SFGAOF known) noexcept;

    ComRef<IShellFolder> parent;
    std::shared_ptr<const FolderIds> parentList;
    IdList own;  // its one ID, kept as a list
    SFGAOF knownAttributes = 0;
    SFGAOF knownMask = 0;
};

// The absolute ID list of any shell object (ours or the system's); null when it has none.
IdList idListOf(IUnknown* object) noexcept;
// Whether two absolute ID lists name the same item.
bool sameIdList(PCIDLIST_ABSOLUTE a, PCIDLIST_ABSOLUTE b) noexcept;
// The file-system path of a shell item; empty for an item that has none.
std::wstring fileSystemPath(IShellItem* item);

} // namespace shelltree
