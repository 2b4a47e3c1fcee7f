// Custom drawing of the tree's rows (see Draw.h).
#include "host/Draw.h"
#include "host/Host.h"

namespace shelltree {
namespace {

// What the sink is told of a row, but its image; `name` holds its text while the sink is asked.
NSTCCUSTOMDRAW describe(Host& host, Node* node, NMTVCUSTOMDRAW* draw, wchar_t (&name)[MAX_PATH])
{
    NSTCCUSTOMDRAW item = {};
    item.psi = node->item.get();
    item.uItemState = draw->nmcd.uItemState;
    item.nstcis = host.stateOf(node);
    item.pszText = host.nameOf(node, name, MAX_PATH);
    item.himl = host.imageList();
    item.iLevel = draw->iLevel;
    item.iIndent = draw->iLevel * static_cast<int>(TreeView_GetIndent(host.treeView()));
    return item;
}

} // namespace

LRESULT Draw::onCustomDraw(Host& host, NMTVCUSTOMDRAW* draw)
{
    NMCUSTOMDRAW& paint = draw->nmcd;
    INameSpaceTreeControlCustomDraw* sink = host.sink().customDraw.get();
    switch (paint.dwDrawStage) {
    case CDDS_PREPAINT: {
        LRESULT result = CDRF_DODEFAULT;
        if (sink && FAILED(sink->PrePaint(paint.hdc, &paint.rc, &result)))
            result = CDRF_DODEFAULT;
        itemsWanted = (result & CDRF_NOTIFYITEMDRAW) != 0;
        // Disabled items are drawn grey by us, whatever the sink asked for.
        return result | CDRF_NOTIFYITEMDRAW;
    }
    case CDDS_ITEMPREPAINT:
        return itemPrePaint(host, draw);
    case CDDS_ITEMPOSTPAINT:
        return itemPostPaint(host, draw);
    case CDDS_POSTPAINT:
        if (sink)
            sink->PostPaint(paint.hdc, &paint.rc);
        return CDRF_DODEFAULT;
    }
    return CDRF_DODEFAULT;
}

LRESULT Draw::itemPrePaint(Host& host, NMTVCUSTOMDRAW* draw)
{
    NMCUSTOMDRAW& paint = draw->nmcd;
    INameSpaceTreeControlCustomDraw* sink = host.sink().customDraw.get();
    Node* node = reinterpret_cast<Node*>(paint.lItemlParam);
    LRESULT ours = host.effects().itemPrePaint(host, draw);
    if (node && node->disabled) {
        draw->clrText = GetSysColor(COLOR_GRAYTEXT);
        ours |= CDRF_NEWFONT;
    }
    if (!sink || !itemsWanted || !node)
        return ours;
    wchar_t name[MAX_PATH];
    NSTCCUSTOMDRAW item = describe(host, node, draw, name);
    TVITEMW image = {};
    image.mask = TVIF_IMAGE | TVIF_HANDLE;
    image.hItem = node->handle;
    SendMessageW(host.treeView(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&image));
    item.iImage = image.iImage;
    COLORREF text = draw->clrText, background = draw->clrTextBk;
    LRESULT result = CDRF_DODEFAULT;
    if (FAILED(sink->ItemPrePaint(paint.hdc, &paint.rc, &item, &text, &background, &result)))
        return ours;
    const bool recoloured = text != draw->clrText || background != draw->clrTextBk;
    draw->clrText = text;
    draw->clrTextBk = background;
    return result | ours | (recoloured ? CDRF_NEWFONT : 0);
}

LRESULT Draw::itemPostPaint(Host& host, NMTVCUSTOMDRAW* draw)
{
    INameSpaceTreeControlCustomDraw* sink = host.sink().customDraw.get();
    Node* node = reinterpret_cast<Node*>(draw->nmcd.lItemlParam);
    host.effects().itemPostPaint(host, draw);
    if (!sink || !node)
        return CDRF_DODEFAULT;
    wchar_t name[MAX_PATH];
    NSTCCUSTOMDRAW item = describe(host, node, draw, name);
    sink->ItemPostPaint(draw->nmcd.hdc, &draw->nmcd.rc, &item);
    return CDRF_DODEFAULT;
}

} // namespace shelltree
