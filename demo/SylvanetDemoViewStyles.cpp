// CSylvanetDemoView's style commands: each reads one style from the shell control, writes
// it back flipped and rebuilds the tree; the check marks ask the shell control each time.
#include "SylvanetDemoView.h"

// The style commands hold no state: the shell's tree control keeps the style bits, and the view
// asks for the bit it needs each time. Ordinary styles, checkbox kinds and extended styles take
// three toggle paths, because the checkbox kinds replace each other and the extended styles have
// their own pair of interface methods. While there is no tree control, a command does nothing and
// its update handler leaves the menu item's mark alone. Both handlers of a pair have to pass the
// same constant.
void CSylvanetDemoView::OnStyleHasExpandos() { ToggleControlStyle(NSTCS_HASEXPANDOS); }
void CSylvanetDemoView::OnUpdateStyleHasExpandos(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_HASEXPANDOS); }
void CSylvanetDemoView::OnStyleHasLines() { ToggleControlStyle(NSTCS_HASLINES); }
void CSylvanetDemoView::OnUpdateStyleHasLines(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_HASLINES); }
void CSylvanetDemoView::OnStyleSingleClickExpand() { ToggleControlStyle(NSTCS_SINGLECLICKEXPAND); }
void CSylvanetDemoView::OnUpdateStyleSingleClickExpand(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_SINGLECLICKEXPAND); }
void CSylvanetDemoView::OnStyleFullRowSelect() { ToggleControlStyle(NSTCS_FULLROWSELECT); }
void CSylvanetDemoView::OnUpdateStyleFullRowSelect(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_FULLROWSELECT); }
void CSylvanetDemoView::OnStyleSpringExpand() { ToggleControlStyle(NSTCS_SPRINGEXPAND); }
void CSylvanetDemoView::OnUpdateStyleSpringExpand(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_SPRINGEXPAND); }
void CSylvanetDemoView::OnStyleHorizontalScroll() { ToggleControlStyle(NSTCS_HORIZONTALSCROLL); }
void CSylvanetDemoView::OnUpdateStyleHorizontalScroll(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_HORIZONTALSCROLL); }
void CSylvanetDemoView::OnStyleRootHasExpando() { ToggleControlStyle(NSTCS_ROOTHASEXPANDO); }
void CSylvanetDemoView::OnUpdateStyleRootHasExpando(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_ROOTHASEXPANDO); }
void CSylvanetDemoView::OnStyleShowSelectionAlways() { ToggleControlStyle(NSTCS_SHOWSELECTIONALWAYS); }
void CSylvanetDemoView::OnUpdateStyleShowSelectionAlways(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_SHOWSELECTIONALWAYS); }
void CSylvanetDemoView::OnStyleNoInfoTip() { ToggleControlStyle(NSTCS_NOINFOTIP); }
void CSylvanetDemoView::OnUpdateStyleNoInfoTip(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_NOINFOTIP); }
void CSylvanetDemoView::OnStyleEvenHeight() { ToggleControlStyle(NSTCS_EVENHEIGHT); }
void CSylvanetDemoView::OnUpdateStyleEvenHeight(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_EVENHEIGHT); }
void CSylvanetDemoView::OnStyleNoReplaceOpen() { ToggleControlStyle(NSTCS_NOREPLACEOPEN); }
void CSylvanetDemoView::OnUpdateStyleNoReplaceOpen(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_NOREPLACEOPEN); }
void CSylvanetDemoView::OnStyleRichTooltip() { ToggleControlStyle(NSTCS_RICHTOOLTIP); }
void CSylvanetDemoView::OnUpdateStyleRichTooltip(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_RICHTOOLTIP); }
void CSylvanetDemoView::OnStyleBorder() { ToggleControlStyle(NSTCS_BORDER); }
void CSylvanetDemoView::OnUpdateStyleBorder(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_BORDER); }
void CSylvanetDemoView::OnStyleFavoritesMode() { ToggleControlStyle(NSTCS_FAVORITESMODE); }
void CSylvanetDemoView::OnUpdateStyleFavoritesMode(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_FAVORITESMODE); }
void CSylvanetDemoView::OnStyleAutoHScroll() { ToggleControlStyle(NSTCS_AUTOHSCROLL); }
void CSylvanetDemoView::OnUpdateStyleAutoHScroll(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_AUTOHSCROLL); }
void CSylvanetDemoView::OnStyleFadeInOutExpandos() { ToggleControlStyle(NSTCS_FADEINOUTEXPANDOS); }
void CSylvanetDemoView::OnUpdateStyleFadeInOutExpandos(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_FADEINOUTEXPANDOS); }
void CSylvanetDemoView::OnStyleEmptyText() { ToggleControlStyle(NSTCS_EMPTYTEXT); }
void CSylvanetDemoView::OnUpdateStyleEmptyText(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_EMPTYTEXT); }
// Takes the checkbox path because switching one kind on has to switch the other two off;
// ToggleControlStyle would leave several kinds set at once.
void CSylvanetDemoView::OnStylePartialCheckboxes() { ToggleCheckboxStyle(NSTCS_PARTIALCHECKBOXES); }
// The ordinary update helper is enough, as it tests the kind's own bit. Testing NSTCS_CHECKBOXES
// instead would tick all three items, since that bit is set along with whichever kind is on.
void CSylvanetDemoView::OnUpdateStylePartialCheckboxes(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_PARTIALCHECKBOXES); }
void CSylvanetDemoView::OnStyleExclusionCheckboxes() { ToggleCheckboxStyle(NSTCS_EXCLUSIONCHECKBOXES); }
void CSylvanetDemoView::OnUpdateStyleExclusionCheckboxes(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_EXCLUSIONCHECKBOXES); }
void CSylvanetDemoView::OnStyleDimmedCheckboxes() { ToggleCheckboxStyle(NSTCS_DIMMEDCHECKBOXES); }
void CSylvanetDemoView::OnUpdateStyleDimmedCheckboxes(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_DIMMEDCHECKBOXES); }
void CSylvanetDemoView::OnStyleNoIndentChecks() { ToggleControlStyle(NSTCS_NOINDENTCHECKS); }
void CSylvanetDemoView::OnUpdateStyleNoIndentChecks(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_NOINDENTCHECKS); }
void CSylvanetDemoView::OnStyleAllowJunctions() { ToggleControlStyle(NSTCS_ALLOWJUNCTIONS); }
void CSylvanetDemoView::OnUpdateStyleAllowJunctions(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_ALLOWJUNCTIONS); }
void CSylvanetDemoView::OnStyleShowTabsButton() { ToggleControlStyle(NSTCS_SHOWTABSBUTTON); }
void CSylvanetDemoView::OnUpdateStyleShowTabsButton(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_SHOWTABSBUTTON); }
void CSylvanetDemoView::OnStyleShowDeleteButton() { ToggleControlStyle(NSTCS_SHOWDELETEBUTTON); }
void CSylvanetDemoView::OnUpdateStyleShowDeleteButton(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_SHOWDELETEBUTTON); }
void CSylvanetDemoView::OnStyleShowRefreshButton() { ToggleControlStyle(NSTCS_SHOWREFRESHBUTTON); }
void CSylvanetDemoView::OnUpdateStyleShowRefreshButton(CCmdUI* pCmdUI) { UpdateControlStyle(pCmdUI, NSTCS_SHOWREFRESHBUTTON); }
// Extended styles are numbered separately: NSTCS2_INTERRUPTNOTIFICATIONS and NSTCS_HASEXPANDOS are
// both 0x1, so a constant sent through the wrong helper would change an unrelated style.
void CSylvanetDemoView::OnStyleInterruptNotifications() { ToggleControlStyle2(NSTCS2_INTERRUPTNOTIFICATIONS); }
void CSylvanetDemoView::OnUpdateStyleInterruptNotifications(CCmdUI* pCmdUI) { UpdateControlStyle2(pCmdUI, NSTCS2_INTERRUPTNOTIFICATIONS); }
void CSylvanetDemoView::OnStyleShowNullSpaceMenu() { ToggleControlStyle2(NSTCS2_SHOWNULLSPACEMENU); }
void CSylvanetDemoView::OnUpdateStyleShowNullSpaceMenu(CCmdUI* pCmdUI) { UpdateControlStyle2(pCmdUI, NSTCS2_SHOWNULLSPACEMENU); }
void CSylvanetDemoView::OnStyleDisplayPadding() { ToggleControlStyle2(NSTCS2_DISPLAYPADDING); }
void CSylvanetDemoView::OnUpdateStyleDisplayPadding(CCmdUI* pCmdUI) { UpdateControlStyle2(pCmdUI, NSTCS2_DISPLAYPADDING); }
void CSylvanetDemoView::OnStyleDisplayPinnedOnly() { ToggleControlStyle2(NSTCS2_DISPLAYPINNEDONLY); }
void CSylvanetDemoView::OnUpdateStyleDisplayPinnedOnly(CCmdUI* pCmdUI) { UpdateControlStyle2(pCmdUI, NSTCS2_DISPLAYPINNEDONLY); }
// The Windows SDK itself spells this constant and the next one with the prefix NTSCS2 instead of
// NSTCS2.
void CSylvanetDemoView::OnStyleNoSingletonAutoExpand() { ToggleControlStyle2(NTSCS2_NOSINGLETONAUTOEXPAND); }
void CSylvanetDemoView::OnUpdateStyleNoSingletonAutoExpand(CCmdUI* pCmdUI) { UpdateControlStyle2(pCmdUI, NTSCS2_NOSINGLETONAUTOEXPAND); }
void CSylvanetDemoView::OnStyleNeverInsertNonEnumerated() { ToggleControlStyle2(NTSCS2_NEVERINSERTNONENUMERATED); }
void CSylvanetDemoView::OnUpdateStyleNeverInsertNonEnumerated(CCmdUI* pCmdUI) { UpdateControlStyle2(pCmdUI, NTSCS2_NEVERINSERTNONENUMERATED); }

void CSylvanetDemoView::ToggleControlStyle(NSTCSTYLE nStyle)
{
    CComPtr<INameSpaceTreeControl2> pTree = m_ctrlTree.GetTreeControl();
    if (!pTree)
        return;
    NSTCSTYLE style = 0;
    // The first argument is a mask that limits the answer to nStyle. If the call fails, the
    // current state is unknown and a flip could go the wrong way, so neither the style nor the
    // tree is touched.
    if (FAILED(pTree->GetControlStyle(nStyle, &style)))
        return;
    // The first argument names the bits to change and the second their new values, so bits outside
    // nStyle survive. For NSTCS_HASLINES (0x2), a style of 0x2 leads to the call (0x2, 0), which
    // clears it, and a style of 0 leads to (0x2, 0x2), which sets it.
    pTree->SetControlStyle(nStyle, (style & nStyle) ? 0 : nStyle);
    m_ctrlTree.PopulateTree();
}

// Works as ToggleControlStyle does, but through GetControlStyle2 and SetControlStyle2, which reach
// the extended styles only.
void CSylvanetDemoView::ToggleControlStyle2(NSTCSTYLE2 nStyle)
{
    CComPtr<INameSpaceTreeControl2> pTree = m_ctrlTree.GetTreeControl();
    if (!pTree)
        return;
    NSTCSTYLE2 style = NSTCS2_DEFAULT;
    if (FAILED(pTree->GetControlStyle2(nStyle, &style)))
        return;
    // NSTCS2_DEFAULT is zero, so within the mask nStyle it clears the bit; it does not reset the
    // other extended styles.
    pTree->SetControlStyle2(nStyle, (style & nStyle) ? NSTCS2_DEFAULT : nStyle);
    m_ctrlTree.PopulateTree();
}

// Treats the three checkbox kinds as one choice with an off state. Picking the active kind removes
// the checkboxes altogether, and picking another kind replaces the active one.
void CSylvanetDemoView::ToggleCheckboxStyle(NSTCSTYLE nStyle)
{
    CComPtr<INameSpaceTreeControl2> pTree = m_ctrlTree.GetTreeControl();
    if (!pTree)
        return;
    NSTCSTYLE style = 0;
    if (FAILED(pTree->GetControlStyle(nStyle, &style)))
        return;
    // Serves as the change mask, so kinds missing from the new value are cleared in the same call.
    // A further kind would have to be added here, or it would stay set beside the others.
    const NSTCSTYLE allKinds = NSTCS_CHECKBOXES | NSTCS_PARTIALCHECKBOXES | NSTCS_EXCLUSIONCHECKBOXES |
                               NSTCS_DIMMEDCHECKBOXES;
    // A kind is set together with the base bit NSTCS_CHECKBOXES. With partial checkboxes on
    // (0x1800000), choosing exclusion (0x2000000) finds its bit clear and writes 0x2800000 under
    // the mask 0x7800000, which drops the partial bit. Choosing exclusion again writes 0, and the
    // base bit goes too.
    pTree->SetControlStyle(allKinds, (style & nStyle) ? 0 : (NSTCS_CHECKBOXES | nStyle));
    m_ctrlTree.PopulateTree();
}

void CSylvanetDemoView::UpdateControlStyle(CCmdUI* pCmdUI, NSTCSTYLE nStyle)
{
    CComPtr<INameSpaceTreeControl2> pTree = m_ctrlTree.GetTreeControl();
    if (!pTree)
        return;
    NSTCSTYLE style = 0;
    // The mark is set only from an answer the control gave; after a failed call the item keeps the
    // mark it had. The value is cut down to 1 or 0 because SetCheck reads 2 as indeterminate, and
    // NSTCS_HASLINES is 0x2.
    if (SUCCEEDED(pTree->GetControlStyle(nStyle, &style)))
        pCmdUI->SetCheck((style & nStyle) ? 1 : 0);
}

void CSylvanetDemoView::UpdateControlStyle2(CCmdUI* pCmdUI, NSTCSTYLE2 nStyle)
{
    CComPtr<INameSpaceTreeControl2> pTree = m_ctrlTree.GetTreeControl();
    if (!pTree)
        return;
    NSTCSTYLE2 style = NSTCS2_DEFAULT;
    // Reduced to 1 or 0 for the same reason: NSTCS2_SHOWNULLSPACEMENU is 0x2 and would otherwise
    // show as indeterminate.
    if (SUCCEEDED(pTree->GetControlStyle2(nStyle, &style)))
        pCmdUI->SetCheck((style & nStyle) ? 1 : 0);
}
