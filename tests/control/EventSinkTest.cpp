// The event sink and the filter object as COM objects, the sink's forwarding
// of every callback, its answers with no owner, and the default hooks.
#include "ControlTestSupport.h"
#include "FakeShellControl.h"
#include "FakeShellItem.h"
#include <cstdarg>
#include <functional>

namespace {

// Formats as printf does into a 256-byte buffer, where vsnprintf cuts longer text and still
// terminates it. The longest record here, ItemPrePaint with six pointers, takes about 130
// characters at 64 bits, so there is room. Hooks and table rows both format through this function,
// so their texts can be compared as strings.
std::string Fmt(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Answers every hook with a code no default gives, and writes down each call.
class CRecordingSylvanet : public CSylvanet {
public:
    // Comes to 0x00040123, a success code unlike the S_OK, S_FALSE and E_NOTIMPL in the table.
    // Getting it back from the sink proves that the hook's own result was passed on and not
    // replaced.
    static constexpr HRESULT kAnswer = MAKE_HRESULT(0, FACILITY_ITF, 0x123);
    // Grows by one line per hook call; the forwarding test clears it before each row.
    std::vector<std::string> calls;

    // Shared tail of the hooks: stores the finished text, then gives the marker code. The hooks
    // write nothing to their out arguments, so any change found there afterwards came from the
    // sink.
    HRESULT Rec(const std::string& text)
    {
        calls.push_back(text);
        return kAnswer;
    }
    HRESULT OnItemClick(IShellItem* p, NSTCEHITTEST h, NSTCECLICKTYPE c) override
    {
        return Rec(Fmt("OnItemClick(%p, %d, %d)", p, h, c));
    }
    HRESULT OnPropertyItemCommit(IShellItem* p) override { return Rec(Fmt("OnPropertyItemCommit(%p)", p)); }
    HRESULT OnItemStateChanging(IShellItem* p, NSTCITEMSTATE m, NSTCITEMSTATE s) override
    {
        return Rec(Fmt("OnItemStateChanging(%p, %lu, %lu)", p, m, s));
    }
    HRESULT OnItemStateChanged(IShellItem* p, NSTCITEMSTATE m, NSTCITEMSTATE s) override
    {
        return Rec(Fmt("OnItemStateChanged(%p, %lu, %lu)", p, m, s));
    }
    HRESULT OnSelectionChanged(IShellItemArray* a) override { return Rec(Fmt("OnSelectionChanged(%p)", a)); }
    HRESULT OnKeyboardInput(UINT m, WPARAM w, LPARAM l) override
    {
        // WPARAM and LPARAM are 64 bits wide in a 64-bit build while %lu and %ld read 32 on
        // Windows, so both are narrowed to match the format.
        return Rec(Fmt("OnKeyboardInput(%u, %lu, %ld)", m, static_cast<unsigned long>(w), static_cast<long>(l)));
    }
    HRESULT OnBeforeExpand(IShellItem* p) override { return Rec(Fmt("OnBeforeExpand(%p)", p)); }
    HRESULT OnAfterExpand(IShellItem* p) override { return Rec(Fmt("OnAfterExpand(%p)", p)); }
    HRESULT OnBeginLabelEdit(IShellItem* p) override { return Rec(Fmt("OnBeginLabelEdit(%p)", p)); }
    HRESULT OnEndLabelEdit(IShellItem* p) override { return Rec(Fmt("OnEndLabelEdit(%p)", p)); }
    HRESULT OnGetToolTip(IShellItem* p, LPWSTR t, int n) override { return Rec(Fmt("OnGetToolTip(%p, %p, %d)", p, t, n)); }
    HRESULT OnBeforeItemDelete(IShellItem* p) override { return Rec(Fmt("OnBeforeItemDelete(%p)", p)); }
    HRESULT OnItemAdded(IShellItem* p, BOOL r) override { return Rec(Fmt("OnItemAdded(%p, %d)", p, r)); }
    HRESULT OnItemDeleted(IShellItem* p, BOOL r) override { return Rec(Fmt("OnItemDeleted(%p, %d)", p, r)); }
    HRESULT OnBeforeContextMenu(IShellItem* p, REFIID riid, void** ppv) override
    {
        // Prints the address of riid, not its value: the text matches only if the sink passes on
        // the same IID object by reference. A copy with equal contents would show another address.
        return Rec(Fmt("OnBeforeContextMenu(%p, %p, %p)", p, &riid, ppv));
    }
    HRESULT OnAfterContextMenu(IShellItem* p, IContextMenu* cm, REFIID riid, void** ppv) override
    {
        return Rec(Fmt("OnAfterContextMenu(%p, %p, %p, %p)", p, cm, &riid, ppv));
    }
    HRESULT OnBeforeStateImageChange(IShellItem* p) override { return Rec(Fmt("OnBeforeStateImageChange(%p)", p)); }
    HRESULT OnGetDefaultIconIndex(IShellItem* p, int* d, int* o) override
    {
        return Rec(Fmt("OnGetDefaultIconIndex(%p, %p, %p)", p, d, o));
    }
    HRESULT PrePaint(HDC h, RECT* r, LRESULT* l) override { return Rec(Fmt("PrePaint(%p, %p, %p)", h, r, l)); }
    HRESULT PostPaint(HDC h, RECT* r) override { return Rec(Fmt("PostPaint(%p, %p)", h, r)); }
    HRESULT ItemPrePaint(HDC h, RECT* r, NSTCCUSTOMDRAW* cd, COLORREF* t, COLORREF* b, LRESULT* l) override
    {
        return Rec(Fmt("ItemPrePaint(%p, %p, %p, %p, %p, %p)", h, r, cd, t, b, l));
    }
    HRESULT ItemPostPaint(HDC h, RECT* r, NSTCCUSTOMDRAW* cd) override
    {
        return Rec(Fmt("ItemPostPaint(%p, %p, %p)", h, r, cd));
    }
    HRESULT OnDragEnter(IShellItem* p, IShellItemArray* a, BOOL o, DWORD k, DWORD* e) override
    {
        return Rec(Fmt("OnDragEnter(%p, %p, %d, %lu, %p)", p, a, o, k, e));
    }
    HRESULT OnDragOver(IShellItem* p, IShellItemArray* a, DWORD k, DWORD* e) override
    {
        return Rec(Fmt("OnDragOver(%p, %p, %lu, %p)", p, a, k, e));
    }
    HRESULT OnDragPosition(IShellItem* p, IShellItemArray* a, int n, int o) override
    {
        return Rec(Fmt("OnDragPosition(%p, %p, %d, %d)", p, a, n, o));
    }
    HRESULT OnDrop(IShellItem* p, IShellItemArray* a, int i, DWORD k, DWORD* e) override
    {
        return Rec(Fmt("OnDrop(%p, %p, %d, %lu, %p)", p, a, i, k, e));
    }
    HRESULT OnDropPosition(IShellItem* p, IShellItemArray* a, int n, int o) override
    {
        return Rec(Fmt("OnDropPosition(%p, %p, %d, %d)", p, a, n, o));
    }
    HRESULT OnDragLeave(IShellItem* p) override { return Rec(Fmt("OnDragLeave(%p)", p)); }
};

// Arguments a call passes: sentinels the sink must hand on untouched.
struct Args {
    // The interface pointers and the HDC are made-up numbers with no object behind them. They may
    // be printed and compared, but a sink or default hook that called through one would crash the
    // test.
    IShellItem* item = reinterpret_cast<IShellItem*>(0x1110);
    IShellItemArray* array = reinterpret_cast<IShellItemArray*>(0x2220);
    IContextMenu* menu = reinterpret_cast<IContextMenu*>(0x3330);
    HDC hdc = reinterpret_cast<HDC>(0x4440);
    RECT rc = {1, 2, 3, 4};
    NSTCCUSTOMDRAW cd = {};
    DWORD effect = 0xABC;
    int icon1 = 5, icon2 = 6;
    // Four characters in all, the size that the OnGetToolTip row passes along with it.
    WCHAR tip[4] = L"ab";
    LRESULT lres = 9;
    COLORREF clrText = 0x111111, clrBk = 0x222222;
    // Points into this same object, which gives a non-null start value that can be recognised
    // later. For that reason Args is handed around by reference: in a copy, pv would still point
    // at the icon1 of the original and OutsUntouched would fail.
    void* pv = &icon1;

    // Compares the out arguments with their start values. With bNulledOut set, pv must have become
    // null instead of keeping its start value, while the others must still be unchanged.
    bool OutsUntouched(bool bNulledOut) const
    {
        return effect == 0xABC && icon1 == 5 && icon2 == 6 && tip[0] == L'a' && lres == 9 &&
               clrText == 0x111111 && clrBk == 0x222222 && (bNulledOut ? pv == nullptr : pv == &icon1);
    }
};

// One callback of the sink with everything the tests expect of it. The rows are filled by
// position, so the field order here must match the braces in Rows.
struct Row {
    const char* name;
    std::function<HRESULT(CNameSpaceTreeControlEvents*, Args&)> call;
    // Must run on the same Args that was given to call, because the text holds the addresses of
    // that object's fields.
    std::function<std::string(Args&)> record;   // what the recording hook writes
    // Also the expected answer when the owner's hook throws, which a separate test checks for two
    // of the callbacks.
    HRESULT hrNoOwner;
    // Differs from hrNoOwner in just the four paint rows: the default paint hooks answer S_OK,
    // whereas a sink with no owner answers E_NOTIMPL.
    HRESULT hrDefault;                          // a plain CSylvanet's answer
    // Set for the two context menu rows. The test with a plain CSylvanet reads it too, so the
    // default hooks must null the pointer in the same way.
    bool bNullsOut;                             // the no-owner answer nulls the out pointer
};

// A reference, so &kIid is the address of the global IID itself. The call and the expected text
// therefore name one and the same address.
const IID& kIid = IID_IContextMenu;

// Builds the table anew on each call and returns it by value; a range-for over the result keeps it
// alive until the loop ends. A new sink callback needs a row here, a recording hook above and a
// higher count in the forwarding test.
std::vector<Row> Rows()
{
    using E = CNameSpaceTreeControlEvents;
    // Where a row passes two plain numbers they differ, so swapped arguments show up in the text.
    // OnItemStateChanging sends mask 3 and state 2 and expects "3, 2"; a sink that mixed them up
    // would yield "2, 3". BOOL values print as numbers, hence 1 for the TRUE passed to
    // OnItemAdded.
    return {
        {"OnItemClick", [](E* s, Args& a) { return s->OnItemClick(a.item, NSTCEHT_ONITEMBUTTON, NSTCECT_DBLCLICK); },
         [](Args& a) { return Fmt("OnItemClick(%p, %d, %d)", a.item, NSTCEHT_ONITEMBUTTON, NSTCECT_DBLCLICK); },
         S_FALSE, S_FALSE, false},
        {"OnPropertyItemCommit", [](E* s, Args& a) { return s->OnPropertyItemCommit(a.item); },
         [](Args& a) { return Fmt("OnPropertyItemCommit(%p)", a.item); }, S_OK, S_OK, false},
        {"OnItemStateChanging", [](E* s, Args& a) { return s->OnItemStateChanging(a.item, 3, 2); },
         [](Args& a) { return Fmt("OnItemStateChanging(%p, 3, 2)", a.item); }, S_OK, S_OK, false},
        {"OnItemStateChanged", [](E* s, Args& a) { return s->OnItemStateChanged(a.item, 2, 1); },
         [](Args& a) { return Fmt("OnItemStateChanged(%p, 2, 1)", a.item); }, S_OK, S_OK, false},
        {"OnSelectionChanged", [](E* s, Args& a) { return s->OnSelectionChanged(a.array); },
         [](Args& a) { return Fmt("OnSelectionChanged(%p)", a.array); }, S_OK, S_OK, false},
        {"OnKeyboardInput", [](E* s, Args&) { return s->OnKeyboardInput(WM_CHAR, 'x', -7); },
         [](Args&) { return Fmt("OnKeyboardInput(%u, %lu, -7)", WM_CHAR, 'x'); }, S_FALSE, S_FALSE, false},
        {"OnBeforeExpand", [](E* s, Args& a) { return s->OnBeforeExpand(a.item); },
         [](Args& a) { return Fmt("OnBeforeExpand(%p)", a.item); }, S_OK, S_OK, false},
        {"OnAfterExpand", [](E* s, Args& a) { return s->OnAfterExpand(a.item); },
         [](Args& a) { return Fmt("OnAfterExpand(%p)", a.item); }, S_OK, S_OK, false},
        {"OnBeginLabelEdit", [](E* s, Args& a) { return s->OnBeginLabelEdit(a.item); },
         [](Args& a) { return Fmt("OnBeginLabelEdit(%p)", a.item); }, S_OK, S_OK, false},
        {"OnEndLabelEdit", [](E* s, Args& a) { return s->OnEndLabelEdit(a.item); },
         [](Args& a) { return Fmt("OnEndLabelEdit(%p)", a.item); }, S_OK, S_OK, false},
        {"OnGetToolTip", [](E* s, Args& a) { return s->OnGetToolTip(a.item, a.tip, 4); },
         [](Args& a) { return Fmt("OnGetToolTip(%p, %p, 4)", a.item, a.tip); }, E_NOTIMPL, E_NOTIMPL, false},
        {"OnBeforeItemDelete", [](E* s, Args& a) { return s->OnBeforeItemDelete(a.item); },
         [](Args& a) { return Fmt("OnBeforeItemDelete(%p)", a.item); }, S_OK, S_OK, false},
        {"OnItemAdded", [](E* s, Args& a) { return s->OnItemAdded(a.item, TRUE); },
         [](Args& a) { return Fmt("OnItemAdded(%p, 1)", a.item); }, S_OK, S_OK, false},
        {"OnItemDeleted", [](E* s, Args& a) { return s->OnItemDeleted(a.item, FALSE); },
         [](Args& a) { return Fmt("OnItemDeleted(%p, 0)", a.item); }, S_OK, S_OK, false},
        {"OnBeforeContextMenu", [](E* s, Args& a) { return s->OnBeforeContextMenu(a.item, kIid, &a.pv); },
         [](Args& a) { return Fmt("OnBeforeContextMenu(%p, %p, %p)", a.item, &kIid, &a.pv); }, E_NOTIMPL, E_NOTIMPL,
         true},
        {"OnAfterContextMenu", [](E* s, Args& a) { return s->OnAfterContextMenu(a.item, a.menu, kIid, &a.pv); },
         [](Args& a) { return Fmt("OnAfterContextMenu(%p, %p, %p, %p)", a.item, a.menu, &kIid, &a.pv); }, E_NOTIMPL,
         E_NOTIMPL, true},
        {"OnBeforeStateImageChange", [](E* s, Args& a) { return s->OnBeforeStateImageChange(a.item); },
         [](Args& a) { return Fmt("OnBeforeStateImageChange(%p)", a.item); }, S_FALSE, S_FALSE, false},
        {"OnGetDefaultIconIndex", [](E* s, Args& a) { return s->OnGetDefaultIconIndex(a.item, &a.icon1, &a.icon2); },
         [](Args& a) { return Fmt("OnGetDefaultIconIndex(%p, %p, %p)", a.item, &a.icon1, &a.icon2); }, E_NOTIMPL,
         E_NOTIMPL, false},
        {"PrePaint", [](E* s, Args& a) { return s->PrePaint(a.hdc, &a.rc, &a.lres); },
         [](Args& a) { return Fmt("PrePaint(%p, %p, %p)", a.hdc, &a.rc, &a.lres); }, E_NOTIMPL, S_OK, false},
        {"PostPaint", [](E* s, Args& a) { return s->PostPaint(a.hdc, &a.rc); },
         [](Args& a) { return Fmt("PostPaint(%p, %p)", a.hdc, &a.rc); }, E_NOTIMPL, S_OK, false},
        {"ItemPrePaint",
         [](E* s, Args& a) { return s->ItemPrePaint(a.hdc, &a.rc, &a.cd, &a.clrText, &a.clrBk, &a.lres); },
         [](Args& a) {
             // Three of these pointers lead to out values in Args; their addresses are compared
             // here and their contents later by OutsUntouched.
             return Fmt("ItemPrePaint(%p, %p, %p, %p, %p, %p)", a.hdc, &a.rc, &a.cd, &a.clrText, &a.clrBk, &a.lres);
         },
         E_NOTIMPL, S_OK, false},
        {"ItemPostPaint", [](E* s, Args& a) { return s->ItemPostPaint(a.hdc, &a.rc, &a.cd); },
         [](Args& a) { return Fmt("ItemPostPaint(%p, %p, %p)", a.hdc, &a.rc, &a.cd); }, E_NOTIMPL, S_OK, false},
        {"OnDragEnter", [](E* s, Args& a) { return s->OnDragEnter(a.item, a.array, TRUE, 8, &a.effect); },
         [](Args& a) { return Fmt("OnDragEnter(%p, %p, 1, 8, %p)", a.item, a.array, &a.effect); }, E_NOTIMPL,
         E_NOTIMPL, false},
        {"OnDragOver", [](E* s, Args& a) { return s->OnDragOver(a.item, a.array, 4, &a.effect); },
         [](Args& a) { return Fmt("OnDragOver(%p, %p, 4, %p)", a.item, a.array, &a.effect); }, E_NOTIMPL, E_NOTIMPL,
         false},
        {"OnDragPosition", [](E* s, Args& a) { return s->OnDragPosition(a.item, a.array, 3, -1); },
         [](Args& a) { return Fmt("OnDragPosition(%p, %p, 3, -1)", a.item, a.array); }, E_NOTIMPL, E_NOTIMPL, false},
        {"OnDrop", [](E* s, Args& a) { return s->OnDrop(a.item, a.array, 2, 1, &a.effect); },
         [](Args& a) { return Fmt("OnDrop(%p, %p, 2, 1, %p)", a.item, a.array, &a.effect); }, E_NOTIMPL, E_NOTIMPL,
         false},
        {"OnDropPosition", [](E* s, Args& a) { return s->OnDropPosition(a.item, a.array, 7, 6); },
         [](Args& a) { return Fmt("OnDropPosition(%p, %p, 7, 6)", a.item, a.array); }, E_NOTIMPL, E_NOTIMPL, false},
        {"OnDragLeave", [](E* s, Args& a) { return s->OnDragLeave(a.item); },
         [](Args& a) { return Fmt("OnDragLeave(%p)", a.item); }, E_NOTIMPL, E_NOTIMPL, false},
    };
}

// The new sink starts with a reference count of one, which belongs to the caller and is given back
// with Release, not delete. The result is null if memory runs out. The tests release the sink
// while the control it points to is still in scope.
CNameSpaceTreeControlEvents* NewSink(CSylvanet* pOwner)
{
    return new (std::nothrow) CNameSpaceTreeControlEvents(pOwner);
}

} // namespace

// Sends each row through a sink whose owner records it, then checks three things: the hook's code
// comes back, exactly one call with the same arguments was recorded, and the out values are as
// they were.
TEST(EventSink, ForwardsEveryCallUnchanged)
{
    CRecordingSylvanet ctrl;
    CNameSpaceTreeControlEvents* pSink = NewSink(&ctrl);
    ASSERT_NE(nullptr, pSink);
    std::vector<Row> rows = Rows();
    // Stops a row from being dropped unnoticed, since the loop below would pass just as well with
    // fewer. Change the number together with the table.
    ASSERT_EQ(28u, rows.size());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh for each row, so that a value changed by one callback cannot spoil the check of
        // the next.
        Args args;
        ctrl.calls.clear();
        EXPECT_EQ(CRecordingSylvanet::kAnswer, row.call(pSink, args));
        // One recorded call joins to its text plus a single newline. No call, or a second one,
        // would therefore fail as surely as a wrong argument.
        EXPECT_EQ(row.record(args) + "\n", JoinLines(ctrl.calls));
        // False even for the context menu rows: when an owner answers and leaves the pointer
        // alone, the sink must not null it by itself.
        EXPECT_TRUE(args.OutsUntouched(false));
    }
    pSink->Release();
}

// A sink without an owner must answer by itself with codes that let the tree carry on, and must
// not touch a null owner.
TEST(EventSink, AnswersAloneWithoutOwner)
{
    CNameSpaceTreeControlEvents* pSink = NewSink(nullptr);
    ASSERT_NE(nullptr, pSink);
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        Args args;
        // Compared as text so that a failure prints readable codes rather than bare numbers.
        EXPECT_EQ(HrText(row.hrNoOwner), HrText(row.call(pSink, args)));
        EXPECT_TRUE(args.OutsUntouched(row.bNullsOut));
    }
    pSink->Release();
}

// Runs the same calls against an owner that overrides nothing, so the answers come from
// CSylvanet's own hooks. The control has no window here, and the defaults must manage without one.
TEST(EventSink, PlainControlGivesTheDefaults)
{
    CSylvanet ctrl;
    CNameSpaceTreeControlEvents* pSink = NewSink(&ctrl);
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        Args args;
        EXPECT_EQ(HrText(row.hrDefault), HrText(row.call(pSink, args)));
        std::string name = row.name;
        // These two hooks write their result even when they have nothing to colour, so lres goes
        // from 9 to CDRF_DODEFAULT. That is checked apart from the rest.
        if (name == "PrePaint" || name == "ItemPrePaint") {
            EXPECT_EQ(CDRF_DODEFAULT, args.lres);   // the colour rules with both colourings off
            // Put back to the start value so that OutsUntouched can still check the remaining
            // fields of these two rows.
            args.lres = 9;
        }
        EXPECT_TRUE(args.OutsUntouched(row.bNullsOut));
    }
    pSink->Release();
}

// An exception must not leave a COM method, so the sink has to catch it and fall back to its
// no-owner answer. Both a plain C++ throw and an MFC exception, which is thrown as a pointer, are
// tried.
TEST(EventSink, HookThatThrowsAnswersAsWithoutOwner)
{
    struct CThrowing : CSylvanet {
        HRESULT OnItemClick(IShellItem*, NSTCEHITTEST, NSTCECLICKTYPE) override { throw 1; }
        // AfxThrowMemoryException does not return; the return statement only completes the
        // function.
        HRESULT OnBeforeContextMenu(IShellItem*, REFIID, void**) override { AfxThrowMemoryException(); return S_OK; }
    } ctrl;
    CNameSpaceTreeControlEvents* pSink = NewSink(&ctrl);
    EXPECT_EQ(S_FALSE, pSink->OnItemClick(nullptr, NSTCEHT_NOWHERE, NSTCECT_LBUTTON));
    // Starts non-null, and the hook throws before writing to it, so the null found afterwards was
    // stored by the sink.
    void* pv = &ctrl;
    EXPECT_EQ(E_NOTIMPL, pSink->OnBeforeContextMenu(nullptr, IID_IContextMenu, &pv));
    EXPECT_EQ(nullptr, pv);
    pSink->Release();
}

// Checks the COM rules for the sink: one identity whichever interface is asked, a null result for
// a refused interface, and one reference count shared by its interfaces.
TEST(EventSink, IdentityAndReferenceCount)
{
    // Other objects may already be counted, so the test compares against this start value and not
    // against zero.
    LONG nBefore = SylvanetObjectCount();
    CNameSpaceTreeControlEvents* pSink = NewSink(nullptr);
    EXPECT_EQ(nBefore + 1, SylvanetObjectCount());
    // The sink inherits IUnknown through several interfaces, so a direct cast would be ambiguous.
    // The path through IServiceProvider is the one QueryInterface must return for IUnknown,
    // because COM clients compare that pointer to tell objects apart.
    IUnknown* pPrimary = static_cast<IServiceProvider*>(pSink);

    struct Case {
        const char* name;
        const IID& iid;
        // Null marks an interface that must be refused. The drop handler is among these although
        // the class derives from it.
        void* expected;
    } cases[] = {
        {"IUnknown", IID_IUnknown, pPrimary},
        {"IServiceProvider", IID_IServiceProvider, pPrimary},
        {"INameSpaceTreeControlEvents", IID_INameSpaceTreeControlEvents,
         static_cast<INameSpaceTreeControlEvents*>(pSink)},
        {"INameSpaceTreeControlCustomDraw", IID_INameSpaceTreeControlCustomDraw,
         static_cast<INameSpaceTreeControlCustomDraw*>(pSink)},
        {"INameSpaceTreeControlDropHandler", IID_INameSpaceTreeControlDropHandler, nullptr},
        {"IShellItemFilter", IID_IShellItemFilter, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Any non-null start value will do; it makes sure that a refusal is seen to write null.
        void* pv = &pv;
        // Asked through another face, the answer is the same: one object.
        HRESULT hr = static_cast<INameSpaceTreeControlCustomDraw*>(pSink)->QueryInterface(c.iid, &pv);
        EXPECT_EQ(c.expected ? S_OK : E_NOINTERFACE, hr);
        EXPECT_EQ(c.expected, pv);
        if (pv) {
            // QueryInterface raised the count from 1 to 2, so this Release must report 1. It also
            // leaves the count as the next case expects it.
            EXPECT_EQ(1u, static_cast<IUnknown*>(pv)->Release());
        }
    }

    void* pv = &pv;
    // No service is offered, not even under an interface that QueryInterface does grant, and the
    // out pointer is nulled as well.
    EXPECT_EQ(E_NOINTERFACE, pSink->QueryService(IID_IServiceProvider, IID_IUnknown, &pv));
    EXPECT_EQ(nullptr, pv);
    // From here the count runs 1, 2, 3, 2, 1, 0 through three different interfaces, which works
    // only if they share one counter. The last Release destroys the sink, so nothing may use pSink
    // after it.
    EXPECT_EQ(2u, pSink->AddRef());
    EXPECT_EQ(3u, static_cast<INameSpaceTreeControlEvents*>(pSink)->AddRef());
    EXPECT_EQ(2u, static_cast<INameSpaceTreeControlDropHandler*>(pSink)->Release());
    EXPECT_EQ(1u, pSink->Release());
    EXPECT_EQ(0u, pSink->Release());
    EXPECT_EQ(nBefore, SylvanetObjectCount());
}

// The same checks for the filter object, along with its forwarding to an owner and its answers
// without one.
TEST(ItemFilterObject, IdentityReferenceCountAndForwarding)
{
    struct CDeciding : CSylvanet {
        int nCalls = 0;
        // The comma operator counts the call first and then yields S_FALSE, which differs from the
        // S_OK of a filter without an owner.
        HRESULT IncludeItem(IShellItem*) override { return ++nCalls, S_FALSE; }
        HRESULT GetEnumFlagsForItem(IShellItem*, SHCONTF* pgrf) override { return *pgrf = SHCONTF_FOLDERS, S_OK; }
    } ctrl;
    // Taken once ctrl exists, so that the difference below covers the two filters alone.
    LONG nBefore = SylvanetObjectCount();
    auto* pFilter = new (std::nothrow) CNameSpaceTreeControlFilter(&ctrl);
    auto* pAlone = new (std::nothrow) CNameSpaceTreeControlFilter(nullptr);
    EXPECT_EQ(nBefore + 2, SylvanetObjectCount());

    void* pv = nullptr;
    // The count goes from 1 to 2 here and to 3 with the next successful query. The Release after
    // that gives 2, the refused query adds nothing, and the following Release gives 1.
    EXPECT_EQ(S_OK, pFilter->QueryInterface(IID_IUnknown, &pv));
    EXPECT_EQ(static_cast<IShellItemFilter*>(pFilter), pv);
    EXPECT_EQ(S_OK, pFilter->QueryInterface(IID_IShellItemFilter, &pv));
    EXPECT_EQ(2u, pFilter->Release());
    pv = &pv;
    EXPECT_EQ(E_NOINTERFACE, pFilter->QueryInterface(IID_INameSpaceTreeControlEvents, &pv));
    EXPECT_EQ(nullptr, pv);
    EXPECT_EQ(1u, pFilter->Release());

    SHCONTF flags = 0;
    EXPECT_EQ(S_FALSE, pFilter->IncludeItem(nullptr));
    EXPECT_EQ(1, ctrl.nCalls);
    EXPECT_EQ(S_OK, pFilter->GetEnumFlagsForItem(nullptr, &flags));
    EXPECT_EQ(static_cast<SHCONTF>(SHCONTF_FOLDERS), flags);
    // Cleared because the first filter left SHCONTF_FOLDERS in it; only then does the zero below
    // show that the filter without an owner wrote nothing.
    flags = 0;
    // To the shell S_OK means that the item is shown, so a filter without an owner hides nothing.
    EXPECT_EQ(S_OK, pAlone->IncludeItem(nullptr));
    EXPECT_EQ(E_NOTIMPL, pAlone->GetEnumFlagsForItem(nullptr, &flags));
    EXPECT_EQ(0u, flags);

    EXPECT_EQ(0u, pFilter->Release());
    EXPECT_EQ(0u, pAlone->Release());
    EXPECT_EQ(nBefore, SylvanetObjectCount());
}

// Both the message and the key have to match. The WM_CHAR case matters because VK_F5 is 0x74, also
// the character code of a lower-case t: a test of the key alone would refresh when the user types
// that letter.
TEST(DefaultHooks, F5CallsRefreshOnce)
{
    struct Case {
        UINT msg;
        WPARAM key;
        HRESULT expected;
        int refreshes;
    } cases[] = {
        {WM_KEYDOWN, VK_F5, S_OK, 1},    {WM_KEYUP, VK_F5, S_FALSE, 0},    {WM_KEYDOWN, VK_F6, S_FALSE, 0},
        {WM_SYSKEYDOWN, VK_F5, S_FALSE, 0}, {WM_CHAR, VK_F5, S_FALSE, 0}, {WM_KEYDOWN, VK_RETURN, S_FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Fmt("msg 0x%X key 0x%X", c.msg, static_cast<unsigned>(c.key)));
        // A new control for each case, so that refreshes do not add up across cases.
        CProbeSylvanet ctrl;
        EXPECT_EQ(c.expected, ctrl.OnKeyboardInput(c.msg, c.key, 0x003F0001));
        EXPECT_EQ(c.refreshes, ctrl.m_nRefreshCalls);
    }
    // Uses the real refresh instead of the counting one, on a control whose tree was never
    // created; the key must still be reported as handled.
    CSylvanet plain;
    EXPECT_EQ(S_OK, plain.OnKeyboardInput(WM_KEYDOWN, VK_F5, 0));
}

// CDRF_NOTIFYITEMDRAW is what requests a callback for each item. Either colouring needs it; with
// both off, the default answer spares those calls.
TEST(DefaultHooks, PrePaintAsksForItemsOnlyWhenColouring)
{
    struct Case {
        bool bCompressed, bEncrypted;
        LRESULT expected;
    } cases[] = {{false, false, CDRF_DODEFAULT}, {true, false, CDRF_NOTIFYITEMDRAW},
                 {false, true, CDRF_NOTIFYITEMDRAW}, {true, true, CDRF_NOTIFYITEMDRAW}};
    for (const Case& c : cases) {
        CSylvanet ctrl;
        ctrl.SetShowCompressedInColor(c.bCompressed);
        ctrl.SetShowEncryptedInColor(c.bEncrypted);
        // Neither of the expected results, so the hook must really have written its answer.
        LRESULT lres = 77;
        EXPECT_EQ(S_OK, ctrl.PrePaint(nullptr, nullptr, &lres));
        EXPECT_EQ(c.expected, lres) << c.bCompressed << c.bEncrypted;
    }
}

// Pins the order of the rules: a selected item keeps its colour, then compressed is tried, then
// encrypted, and each counts only if its colouring is on. With both attributes set but compressed
// colouring off, the first rule is passed over and the text turns green.
TEST(DefaultHooks, ItemPrePaintColoursCompressedAndEncryptedItems)
{
    // COLORREF stores red in the lowest byte, so kBlue is 0xFF0000 and kGreen is 0x0D9262. Neither
    // equals kUntouched, so an unwanted write cannot go unnoticed.
    const COLORREF kUntouched = 0x123456, kBlue = RGB(0, 0, 255), kGreen = RGB(98, 146, 13);
    struct Case {
        const char* what;
        bool bCompressed, bEncrypted;   // colourings on
        SFGAOF attributes;
        // In the failing case the attribute bits are still set, which shows that they are ignored
        // when the query does not return S_OK.
        HRESULT hrAttributes;
        // The row with selected and expanded together needs a test of the selected bit; comparing
        // the whole state with NSTCIS_SELECTED would colour that item.
        NSTCITEMSTATE state;
        COLORREF expected;
    } cases[] = {
        {"compressed", true, true, SFGAO_COMPRESSED, S_OK, NSTCIS_NONE, kBlue},
        {"encrypted", true, true, SFGAO_ENCRYPTED, S_OK, NSTCIS_NONE, kGreen},
        {"both take the compressed colour", true, true, SFGAO_COMPRESSED | SFGAO_ENCRYPTED, S_OK, NSTCIS_NONE, kBlue},
        {"both, compressed colouring off", false, true, SFGAO_COMPRESSED | SFGAO_ENCRYPTED, S_OK, NSTCIS_NONE, kGreen},
        {"selected keeps the shell's colour", true, true, SFGAO_COMPRESSED, S_OK, NSTCIS_SELECTED, kUntouched},
        {"selected and expanded", true, true, SFGAO_ENCRYPTED, S_OK, NSTCIS_SELECTED | NSTCIS_EXPANDED, kUntouched},
        {"colourings off", false, false, SFGAO_COMPRESSED | SFGAO_ENCRYPTED, S_OK, NSTCIS_NONE, kUntouched},
        {"plain item", true, true, SFGAO_FOLDER, S_OK, NSTCIS_NONE, kUntouched},
        {"attributes fail", true, true, SFGAO_COMPRESSED | SFGAO_ENCRYPTED, E_FAIL, NSTCIS_NONE, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSylvanet ctrl;
        ctrl.SetShowCompressedInColor(c.bCompressed);
        ctrl.SetShowEncryptedInColor(c.bEncrypted);
        FakeItemSpec spec;
        spec.path = L"C:\\x.dat";
        spec.attributes = c.attributes;
        spec.hrAttributes = c.hrAttributes;
        auto item = MakeFakeItem(spec);
        NSTCCUSTOMDRAW cd = {};
        // Only the raw pointer is stored in cd; item holds the object until the end of the loop
        // body, beyond the last use.
        cd.psi = item.p;
        cd.nstcis = c.state;
        COLORREF clrText = kUntouched, clrBk = 0x654321;
        LRESULT lres = 77;
        // The device context and rectangle are null because the decision rests on the item, its
        // state and the two switches alone.
        EXPECT_EQ(S_OK, ctrl.ItemPrePaint(nullptr, nullptr, &cd, &clrText, &clrBk, &lres));
        EXPECT_EQ(c.expected, clrText);
        // Only the text colour may change; the background keeps its value in every case.
        EXPECT_EQ(0x654321u, clrBk);
        EXPECT_EQ(CDRF_DODEFAULT, lres);
        // Both queries report the attribute itself, whatever the colour switches and the selection
        // say: with colourings off they still answer true. If reading the attributes fails, both
        // answer false.
        EXPECT_EQ(c.hrAttributes == S_OK && (c.attributes & SFGAO_COMPRESSED) != 0, ctrl.IsCompressed(item.p));
        EXPECT_EQ(c.hrAttributes == S_OK && (c.attributes & SFGAO_ENCRYPTED) != 0, ctrl.IsEncrypted(item.p));
    }
}
