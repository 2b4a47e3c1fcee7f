// What the control is doing now: the flags its parts set around a step of their own so that the
// tree view's notices of that step are read as theirs. One per control, owned by its host.
#pragma once
#include <windows.h>

namespace shelltree {

struct Node;

struct Activity {
    // Set while we expand or collapse a row ourselves: the tree view's notices of it are ours.
    bool expandingOurselves = false;
    // Above 0 while the tree view handles the user's keys and mouse: only a change they make
    // sends the state events, as on Windows; a program's messages to the tree view send none.
    int userInput = 0;
    // A program's expansion of a row expanded once before: Windows' tree view sends no notices
    // of it, and the sink hears nothing.
    Node* quietExpansion = nullptr;
    // Set while SetItemState expands a row: it opens that row alone, and answers what listing
    // the row's folder gave (expansionResult); expansionNoticed tells whether the tree view sent
    // its notice, which it does not for a row expanded once before.
    bool stateExpanding = false;
    bool expansionNoticed = false;
    HRESULT expansionResult = S_OK;
    Node* editing = nullptr;  // the item whose label is being edited
    // Above 0 while the tree view handles a message: it may be inside a step of its own (a
    // selection change) that still holds a row, so rows are deleted, and the tree view itself
    // destroyed, only when the outermost message ends.
    int treeMessages = 0;
};

} // namespace shelltree
