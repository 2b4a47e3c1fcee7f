// What a folder's enumeration read: the model fills it while it lists a folder, and the folder's
// watch starts from it.
#pragma once
#include "model/FolderListing.h"

namespace shelltree {

// What a folder's enumeration read, from which its watch starts in place of a listing of its
// own: every entry the enumeration gave (whatever the filter decided), and the kinds of entry
// it could give at all.
struct FolderBaseline {
    // Names, attributes, and the write time and low part of the size as the entries' IDs keep
    // them; not finished: the watcher's thread orders them.
    FolderListing entries;
    FILETIME readFrom = {};  // the system time before the enumeration started
    bool folders = true;     // it gives subfolders
    bool files = true;       // it gives other entries
    bool hidden = true;      // it gives hidden entries
    bool complete = false;   // the enumeration ran to its end: what it read stands for the folder
};

} // namespace shelltree
