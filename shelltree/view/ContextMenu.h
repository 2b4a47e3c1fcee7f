// The context menu of a row: the sink may offer or replace the item's menu; "rename" edits the
// row's label, any other command goes to the menu.
#pragma once
#include <windows.h>

namespace shelltree {

class Rows;
struct Node;

void showContextMenu(Rows& rows, Node* node, POINT screen);

// The menu of the empty space below the rows (Show Null Space Menu): the one the sink offers
// for no item, else the first root folder's own background menu.
void showNullSpaceMenu(Rows& rows, POINT screen);

} // namespace shelltree
