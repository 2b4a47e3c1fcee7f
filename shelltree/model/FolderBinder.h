// Binds the folders the tree lists. A plain file-system folder inside a file-system folder is
// made here with its ID list and path already known, as the shell's own BindToObject makes one;
// the shell's call first finds out whether the folder is a junction (a ".{CLSID}" name, or the
// desktop.ini of a read-only or system folder), which under Wine costs about 60 µs a folder
// against 1 µs here. Every folder that could be a junction, and every other kind, is bound by
// the shell.
#pragma once
#include "model/Item.h"

namespace shelltree {

class FolderBinder {
public:
    FolderBinder() noexcept = default;
    FolderBinder(const FolderBinder&) = delete;
    FolderBinder& operator=(const FolderBinder&) = delete;

    // The folder `item` stands for, to be enumerated.
    HRESULT bind(Item* item, IShellFolder** folder) noexcept;
    // The folder made here, or E_NOTIMPL where the shell must bind it.
    HRESULT makePlain(Item* item, IShellFolder** folder) noexcept;
    // Lets go of the shell's class object.
    void release() noexcept
    {
        factory.reset();
        unavailable = false;
    }

private:
    ComRef<IClassFactory> factory;  // of the shell's file-system folders, once asked for
    bool unavailable = false;       // it was asked for, and is not there
};

} // namespace shelltree
