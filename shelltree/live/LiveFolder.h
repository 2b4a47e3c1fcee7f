// What the live tree keeps of each watched folder, and the entry names it knows rows by; shared
// by the files that make up Live (Live.cpp, LiveBatches.cpp, LiveRows.cpp).
#pragma once
#include "live/Live.h"
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace shelltree {

struct Live::Folder {
    Folder(Node* shown, UINT watch) noexcept : node(shown), id(watch) {}
    Node* node;
    UINT id;
    ComRef<IShellFolder> shell;                       // bound when first needed
    std::unordered_map<std::wstring, Node*> byName;  // its children by entry name, when built
    bool indexed = false;
    int fileSystem = -1;                             // a file-system folder (1) or not (0); -1: not asked yet
    bool path = false;                               // watched by its file-system path
    ComRef<IEnumIDList> pass;                        // a pass over the folder under way
    std::unordered_set<Node*> seen;                  // the children that pass found
    FolderBaseline passRead;                         // and every entry it read: the watch's next baseline
};

// The entry name of a child, in lower case: its file-system name, or its in-folder parsing name.
std::wstring keyOf(IShellFolder* folder, PCUITEMID_CHILD id);
std::wstring keyOf(const Node* node);
bool sameChildId(PCUITEMID_CHILD a, PCUITEMID_CHILD b) noexcept;

} // namespace shelltree
