// The info tip of a row's item: the sink's answer, else the shell's own tip for the item. The
// tree view's tip notice and our own tips of the rows under the mouse both ask here.
#pragma once
#include "view/Rows.h"

namespace shelltree {

// Writes the tip into `text` of `size` characters; leaves it as it is when there is none.
void itemTip(const Rows& rows, Node* node, wchar_t* text, int size);

} // namespace shelltree
