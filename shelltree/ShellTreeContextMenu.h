// The context menu of a row: the sink may offer or replace the item's menu; "rename" edits the
// row's label, any other command goes to the menu.
#pragma once
#include <windows.h>

namespace shelltree {

class Host;
struct Node;

void showContextMenu(Host& host, Node* node, POINT screen);

} // namespace shelltree
