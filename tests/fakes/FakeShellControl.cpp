// The recording fake of the namespace tree control and the class object that
// makes it. Every fake writes into the state of the scope that registered it.
#include "FakeShellControl.h"
#include "ComObject.h"
#include "FakeShellItem.h"
#include "OwnShellTree.h"
#include "Sylvanet.h"
#include <commctrl.h>
#include <shlwapi.h>
#include <algorithm>
#include <cstdio>

namespace {

// Used both to register the class and to create the window, which must agree.
const wchar_t kWindowClass[] = L"SylvanetFakeShellControl";

// Writes upper-case digits without leading zeros, so 2 becomes "0x2". Expected call lines have to
// use the same form. Ten characters and the terminator are the longest result for a DWORD, which
// fits the buffer.
std::string Hex(DWORD value)
{
    char text[16];
    snprintf(text, sizeof text, "0x%lX", static_cast<unsigned long>(value));
    return text;
}

template <class I>
bool IsFace(IUnknown* p, REFIID iid)
{
    CComPtr<I> face;
    return SUCCEEDED(p->QueryInterface(iid, reinterpret_cast<void**>(&face))) &&
           static_cast<IUnknown*>(face.p) == p;
}

// Names the face an interface argument is, so a recording shows which one was passed.
std::string FaceText(IUnknown* p)
{
    if (!p)
        return "null";
    if (IsFace<INameSpaceTreeControlEvents>(p, IID_INameSpaceTreeControlEvents))
        return "events";
    if (IsFace<IServiceProvider>(p, IID_IServiceProvider))
        return "serviceprovider";
    if (IsFace<IShellItemFilter>(p, IID_IShellItemFilter))
        return "filter";
    return "unknown";
}

// Used for the CreateInstance lines; an interface outside these three is recorded as "other".
std::string IidText(REFIID riid)
{
    if (riid == IID_INameSpaceTreeControl2)
        return "INameSpaceTreeControl2";
    if (riid == IID_INameSpaceTreeControl)
        return "INameSpaceTreeControl";
    if (riid == IID_IUnknown)
        return "IUnknown";
    return "other";
}

void RegisterWindowClass()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kWindowClass;
    // Runs at every Initialize. A repeated registration fails because the class already exists,
    // and the result is ignored since the existing class serves as well.
    RegisterClassW(&wc);
}

// The control handed to the code under test. Its usual pattern is to record the call, return the
// failure the test chose before changing anything, and otherwise update or read the shared state.
// The exceptions are noted where they occur.
class FakeShellControl final : public ComObject<FakeShellControl, INameSpaceTreeControl2, IOleWindow, IObjectWithSite> {
public:
    explicit FakeShellControl(std::shared_ptr<FakeShellState> state) : m_state(std::move(state))
    {
        // Paired with the destructor, so a count that does not return to its earlier value reveals
        // a reference that was not released.
        ++m_state->liveControls;
    }
    ~FakeShellControl() { --m_state->liveControls; }

    static const QITAB* InterfaceTable()
    {
        // QISearch also answers IUnknown, from the first entry, and the empty entry ends the
        // table.
        static const QITAB qit[] = {
            QITABENTMULTI(FakeShellControl, INameSpaceTreeControl, INameSpaceTreeControl2),
            QITABENT(FakeShellControl, INameSpaceTreeControl2),
            QITABENT(FakeShellControl, IOleWindow),
            QITABENT(FakeShellControl, IObjectWithSite),
            {},
        };
        return qit;
    }

    // INameSpaceTreeControl
    IFACEMETHODIMP Initialize(HWND hwndParent, RECT* prc, NSTCSTYLE flags) override
    {
        // A null rectangle is recorded as {0,0,0,0} and gives a window of no size.
        RECT rc = prc ? *prc : RECT{};
        char text[64];
        snprintf(text, sizeof text, "{%ld,%ld,%ld,%ld}", rc.left, rc.top, rc.right, rc.bottom);
        // Recorded before any window is made, so a failure chosen by the test leaves the window
        // handles and the style in the state untouched.
        HRESULT hr = Record("Initialize", HwndText(hwndParent) + ", " + text + ", " + Hex(flags));
        if (FAILED(hr))
            return hr;
        RegisterWindowClass();
        // A top-level fake window stays hidden: shown, it costs seconds to destroy without a window manager.
        DWORD style = (hwndParent ? WS_CHILD | WS_VISIBLE : WS_POPUP) | WS_CLIPCHILDREN;
        m_hwnd = CreateWindowExW(0, kWindowClass, L"", style, rc.left, rc.top, rc.right - rc.left,
                                 rc.bottom - rc.top, hwndParent, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!m_hwnd)
            return HRESULT_FROM_WIN32(GetLastError());
        // The state describes the control initialized last. The tree view handle is cleared at
        // once, so one from an earlier control cannot remain when no child is created.
        m_state->hwnd = m_hwnd;
        m_state->hwndTreeView = nullptr;
        if (m_state->createTreeView)
            m_state->hwndTreeView = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE, 0, 0,
                                                    rc.right - rc.left, rc.bottom - rc.top, m_hwnd, nullptr,
                                                    GetModuleHandleW(nullptr), nullptr);
        // Replaces the whole style, whereas SetControlStyle changes just the bits in its mask.
        m_state->style = flags;
        return S_OK;
    }
    IFACEMETHODIMP TreeAdvise(IUnknown* punk, DWORD* pdwCookie) override
    {
        HRESULT hr = Record("TreeAdvise", FaceText(punk));
        if (FAILED(hr))
            return hr;
        // The sink is held twice. TreeUnadvise drops this reference, while the one in the state
        // stays, so a test can still reach the sink afterwards.
        m_sink = punk;
        m_state->advised = punk;
        *pdwCookie = m_state->cookie;
        return S_OK;
    }
    IFACEMETHODIMP TreeUnadvise(DWORD dwCookie) override
    {
        // The cookie is recorded but not compared, so a test checks it through the call line.
        HRESULT hr = Record("TreeUnadvise", Hex(dwCookie));
        if (FAILED(hr))
            return hr;
        m_sink.Release();
        return S_OK;
    }
    IFACEMETHODIMP AppendRoot(IShellItem* psiRoot, SHCONTF grfEnumFlags, NSTCROOTSTYLE grfRootStyle,
                              IShellItemFilter* pif) override
    {
        // The negative index marks an append, which InsertRoot records under the name AppendRoot,
        // so a failure keyed by either method name hits just that method.
        return InsertRoot(-1, psiRoot, grfEnumFlags, grfRootStyle, pif);
    }
    IFACEMETHODIMP InsertRoot(int iIndex, IShellItem* psiRoot, SHCONTF grfEnumFlags, NSTCROOTSTYLE grfRootStyle,
                              IShellItemFilter* pif) override
    {
        std::string args = ItemText(psiRoot) + ", " + Hex(grfEnumFlags) + ", " + Hex(grfRootStyle) + ", " +
                           FaceText(pif);
        HRESULT hr = iIndex < 0 ? Record("AppendRoot", args)
                                : Record("InsertRoot", std::to_string(iIndex) + ", " + args);
        if (FAILED(hr))
            return hr;
        // Checked after recording, so the attempt with a null item still appears among the calls.
        if (!psiRoot)
            return E_INVALIDARG;
        // An index past the end is cut to the end: with two roots, index 5 inserts at position 2,
        // the same place as an append.
        size_t at = iIndex < 0 ? m_state->roots.size() : std::min<size_t>(iIndex, m_state->roots.size());
        // roots and filters run in parallel, so each insertion or removal must touch both at the
        // same position.
        m_state->roots.insert(m_state->roots.begin() + at, psiRoot);
        m_state->filters.insert(m_state->filters.begin() + at, pif);
        return S_OK;
    }
    IFACEMETHODIMP RemoveRoot(IShellItem* psiRoot) override
    {
        HRESULT hr = Record("RemoveRoot", ItemText(psiRoot));
        if (FAILED(hr))
            return hr;
        for (size_t i = 0; i < m_state->roots.size(); ++i) {
            // Compared by text and not by pointer, because the caller may pass a different object
            // for the same item. Only the first match is removed.
            if (ItemText(m_state->roots[i].p) == ItemText(psiRoot)) {
                m_state->roots.erase(m_state->roots.begin() + i);
                m_state->filters.erase(m_state->filters.begin() + i);
                return S_OK;
            }
        }
        return E_INVALIDARG;
    }
    IFACEMETHODIMP RemoveAllRoots() override
    {
        HRESULT hr = Record("RemoveAllRoots", "");
        if (FAILED(hr))
            return hr;
        m_state->roots.clear();
        m_state->filters.clear();
        return S_OK;
    }
    IFACEMETHODIMP GetRootItems(IShellItemArray** ppsiaRootItems) override
    {
        *ppsiaRootItems = nullptr;
        HRESULT hr = Record("GetRootItems", "");
        if (FAILED(hr))
            return hr;
        return ArrayOf(m_state->roots, ppsiaRootItems);
    }
    IFACEMETHODIMP SetItemState(IShellItem* psi, NSTCITEMSTATE nstcisMask, NSTCITEMSTATE nstcisFlags) override
    {
        HRESULT hr = Record("SetItemState", ItemText(psi) + ", " + Hex(nstcisMask) + ", " + Hex(nstcisFlags));
        if (FAILED(hr))
            return hr;
        // An item not seen before starts with no bits set. Only bits in the mask change: from 0x1,
        // mask 0x2 with flags 0x2 gives 0x3, and then mask 0x1 with flags 0 gives 0x2. The
        // selection that GetSelectedItems answers from is separate and does not follow these bits.
        NSTCITEMSTATE& state = m_state->itemStates[ItemText(psi)];
        state = (state & ~nstcisMask) | (nstcisFlags & nstcisMask);
        return S_OK;
    }
    IFACEMETHODIMP GetItemState(IShellItem* psi, NSTCITEMSTATE nstcisMask, NSTCITEMSTATE* pnstcisFlags) override
    {
        *pnstcisFlags = NSTCIS_NONE;
        HRESULT hr = Record("GetItemState", ItemText(psi) + ", " + Hex(nstcisMask));
        if (FAILED(hr))
            return hr;
        // Looked up with find so that a query adds no entry; an unknown item reports no state.
        auto found = m_state->itemStates.find(ItemText(psi));
        if (found != m_state->itemStates.end())
            *pnstcisFlags = found->second & nstcisMask;
        return S_OK;
    }
    IFACEMETHODIMP GetSelectedItems(IShellItemArray** psiaItems) override
    {
        *psiaItems = nullptr;
        HRESULT hr = Record("GetSelectedItems", "");
        if (FAILED(hr))
            return hr;
        // Takes precedence even when the selection list has items, which lets a test supply an
        // array object of its own.
        if (m_state->selectionArray)
            return m_state->selectionArray.CopyTo(psiaItems);
        return ArrayOf(m_state->selection, psiaItems);
    }
    IFACEMETHODIMP GetItemCustomState(IShellItem* psi, int* piStateNumber) override
    {
        *piStateNumber = 0;
        // The answer is always 0, since SetItemCustomState records the number without keeping it.
        return Record("GetItemCustomState", ItemText(psi));
    }
    IFACEMETHODIMP SetItemCustomState(IShellItem* psi, int iStateNumber) override
    {
        return Record("SetItemCustomState", ItemText(psi) + ", " + std::to_string(iStateNumber));
    }
    IFACEMETHODIMP EnsureItemVisible(IShellItem* psi) override { return Record("EnsureItemVisible", ItemText(psi)); }
    IFACEMETHODIMP SetTheme(LPCWSTR) override { return Record("SetTheme", ""); }
    IFACEMETHODIMP GetNextItem(IShellItem* psi, NSTCGNI nstcgi, IShellItem** ppsiNext) override
    {
        *ppsiNext = nullptr;
        HRESULT hr = Record("GetNextItem", ItemText(psi) + ", " + Hex(nstcgi));
        if (FAILED(hr))
            return hr;
        // Parents come from the map, keyed by the child's text. Any other direction, an item
        // without an entry and an entry holding null all end in E_FAIL.
        auto found = m_state->parents.find(ItemText(psi));
        if (nstcgi != NSTCGNI_PARENT || found == m_state->parents.end() || !found->second)
            return E_FAIL;
        return found->second.CopyTo(ppsiNext);
    }
    IFACEMETHODIMP HitTest(POINT*, IShellItem** ppsiOut) override
    {
        *ppsiOut = nullptr;
        HRESULT hr = Record("HitTest", "");
        // S_FALSE is a success code, so callers have to look at the null item to learn that
        // nothing was hit.
        return FAILED(hr) ? hr : S_FALSE;
    }
    IFACEMETHODIMP GetItemRect(IShellItem* psi, RECT* prect) override
    {
        *prect = RECT{};
        return Record("GetItemRect", ItemText(psi));
    }
    IFACEMETHODIMP CollapseAll() override { return Record("CollapseAll", ""); }

    // INameSpaceTreeControl2
    IFACEMETHODIMP SetControlStyle(NSTCSTYLE nstcsMask, NSTCSTYLE nstcsStyle) override
    {
        HRESULT hr = Record("SetControlStyle", Hex(nstcsMask) + ", " + Hex(nstcsStyle));
        // A failing call leaves the style as it was; otherwise the mask works as in SetItemState.
        if (SUCCEEDED(hr))
            m_state->style = (m_state->style & ~nstcsMask) | (nstcsStyle & nstcsMask);
        return hr;
    }
    IFACEMETHODIMP GetControlStyle(NSTCSTYLE nstcsMask, NSTCSTYLE* pnstcsStyle) override
    {
        *pnstcsStyle = m_state->style & nstcsMask;
        // The output is filled before the failure is looked up, so even a failing call delivers
        // the style bits.
        return Record("GetControlStyle", Hex(nstcsMask));
    }
    IFACEMETHODIMP SetControlStyle2(NSTCSTYLE2 nstcsMask, NSTCSTYLE2 nstcsStyle) override
    {
        HRESULT hr = Record("SetControlStyle2", Hex(nstcsMask) + ", " + Hex(nstcsStyle));
        if (SUCCEEDED(hr))
            m_state->style2 = (m_state->style2 & ~nstcsMask) | (nstcsStyle & nstcsMask);
        return hr;
    }
    IFACEMETHODIMP GetControlStyle2(NSTCSTYLE2 nstcsMask, NSTCSTYLE2* pnstcsStyle) override
    {
        *pnstcsStyle = m_state->style2 & nstcsMask;
        return Record("GetControlStyle2", Hex(nstcsMask));
    }

    // IOleWindow
    IFACEMETHODIMP GetWindow(HWND* phwnd) override
    {
        *phwnd = nullptr;
        HRESULT hr = Record("GetWindow", "");
        if (FAILED(hr))
            return hr;
        // Imitates a control that reports success without a window, a case that a check of the
        // HRESULT alone does not catch.
        if (m_state->answerNullWindow)
            return S_OK;
        *phwnd = m_hwnd;
        // Before a successful Initialize there is no window to hand out, and the call fails.
        return m_hwnd ? S_OK : E_FAIL;
    }
    IFACEMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IObjectWithSite
    IFACEMETHODIMP SetSite(IUnknown* pUnkSite) override
    {
        HRESULT hr = Record("SetSite", FaceText(pUnkSite));
        if (FAILED(hr))
            return hr;
        // The control and the state each hold a reference to the site. Passing null, recorded as
        // "null", clears both.
        m_site = pUnkSite;
        m_state->site = pUnkSite;
        return S_OK;
    }
    IFACEMETHODIMP GetSite(REFIID riid, void** ppvSite) override
    {
        *ppvSite = nullptr;
        // This call is not recorded, and without a site it fails with a null output.
        return m_site ? m_site->QueryInterface(riid, ppvSite) : E_FAIL;
    }

private:
    // Writes the call line and returns the result the test chose for it, or S_OK. The line is kept
    // even when the call is to fail. Because the whole line is looked up before the method name, a
    // test can fail "AppendRoot" in general and still let one exact call through by mapping its
    // line to S_OK.
    HRESULT Record(const char* method, const std::string& args)
    {
        std::string line = std::string(method) + "(" + args + ")";
        m_state->calls.push_back(line);
        auto found = m_state->failures.find(line);
        if (found == m_state->failures.end())
            found = m_state->failures.find(method);
        return found == m_state->failures.end() ? S_OK : found->second;
    }
    static HRESULT ArrayOf(const std::vector<CComPtr<IShellItem>>& items, IShellItemArray** result)
    {
        // Borrowed pointers: the vector of smart pointers keeps the items alive while the array is
        // built. CopyTo then gives the caller a reference of its own.
        std::vector<IShellItem*> raw;
        for (const auto& item : items)
            raw.push_back(item.p);
        return MakeFakeItemArray(raw).CopyTo(result);
    }

    // Shared with the scope, so a control released after the scope has ended still has a valid
    // state to write to.
    std::shared_ptr<FakeShellState> m_state;
    HWND m_hwnd = nullptr;
    CComPtr<IUnknown> m_sink;
    CComPtr<IUnknown> m_site;
};

// The class object COM asks for new controls. Each control it makes gets the same state, so calls
// from several controls land in one list in the order they happen.
class FakeShellControlFactory final : public ComObject<FakeShellControlFactory, IClassFactory> {
public:
    explicit FakeShellControlFactory(std::shared_ptr<FakeShellState> state) : m_state(std::move(state)) {}

    static const QITAB* InterfaceTable()
    {
        static const QITAB qit[] = {QITABENT(FakeShellControlFactory, IClassFactory), {}};
        return qit;
    }
    IFACEMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        *ppv = nullptr;
        // Recorded directly and not through Record, so the failures map has no effect here;
        // hrCreate decides whether creation fails.
        m_state->calls.push_back("CreateInstance(" + IidText(riid) + ")");
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (FAILED(m_state->hrCreate))
            return m_state->hrCreate;
        auto* control = new FakeShellControl(m_state);
        HRESULT hr = control->QueryInterface(riid, ppv);
        // A new object starts with a count of 1 and QueryInterface adds the caller's reference.
        // Dropping the first one leaves the caller as sole owner, or deletes the control if the
        // interface was refused.
        control->Release();
        return hr;
    }
    IFACEMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    std::shared_ptr<FakeShellState> m_state;
};

} // namespace

std::string FakeShellState::CallText() const
{
    return JoinLines(calls);
}

FakeShellControlScope::FakeShellControlScope() : m_state(std::make_shared<FakeShellState>())
{
    // The process's choice is made first, so that no later Create registers ours over the fake;
    // ours then stands aside (the first class object registered is the one COM uses).
    SylvanetInitialize();
    ShellTreeRevoke();
    // Holds the reference the factory is born with; COM takes its own while the class object is
    // registered.
    m_factory = new FakeShellControlFactory(m_state);
    // On failure the cookie is 0, which Registered reports and the destructor uses to skip the
    // revoke.
    if (FAILED(CoRegisterClassObject(CLSID_NamespaceTreeControl, m_factory, CLSCTX_INPROC_SERVER,
                                     REGCLS_MULTIPLEUSE, &m_cookie)))
        m_cookie = 0;
}

FakeShellControlScope::~FakeShellControlScope()
{
    // The fake has to be withdrawn before ours is registered again, since COM would otherwise keep
    // using the earlier registration. Only then is the factory's own reference given up.
    if (m_cookie)
        CoRevokeClassObject(m_cookie);
    m_factory->Release();
    ShellTreeRegister();  // ours back as the process chose it
}

std::string HwndText(HWND hwnd)
{
    if (!hwnd)
        return "null";
    char text[32];
    // Padded to eight digits, so handle 0x10086 reads "hwnd:00010086". The cast keeps the low 32
    // bits, which are the significant ones of a window handle even in a 64-bit process.
    snprintf(text, sizeof text, "hwnd:%08lX", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(hwnd)));
    return text;
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    // Each line ends with a line break, the last one too, and an empty list gives an empty string.
    // Expected text should therefore be built with this function as well.
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}
