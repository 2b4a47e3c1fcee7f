// Custom drawing of the tree's rows: the sink's custom-draw interface is asked for each stage,
// and disabled items are drawn grey.
#pragma once
#include <windows.h>
#include <commctrl.h>

namespace shelltree {

class Host;

class Draw {
public:
    LRESULT onCustomDraw(Host& host, NMTVCUSTOMDRAW* draw);

private:
    LRESULT itemPrePaint(Host& host, NMTVCUSTOMDRAW* draw);
    LRESULT itemPostPaint(Host& host, NMTVCUSTOMDRAW* draw);

    bool itemsWanted = false;  // the sink asked for the items' stages in this paint
};

} // namespace shelltree
