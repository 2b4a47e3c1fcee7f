// CComPtr and CComQIPtr against a counting fake object: every operation leaves
// exactly the references it should.
#include <afx.h>
#include <gtest/gtest.h>
#include <shlwapi.h>
#include <utility>

namespace {

// An object with two interfaces that counts its references and its deletion.
class Counted final : public IPersist, public IOleWindow {
public:
    // The count starts at 1 for the creator, so each test must give that reference back itself;
    // deleted outlives the object and shows when it went.
    explicit Counted(int* deleted) : m_deleted(deleted) {}
    virtual ~Counted() = default;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        static const QITAB table[] = {
            QITABENT(Counted, IPersist),
            QITABENT(Counted, IOleWindow),
            {nullptr, 0},
        };
        // QISearch walks the table up to its null entry, adds a reference on a match and answers
        // IUnknown with the first entry. An interface not listed, such as IStream, fails.
        return QISearch(this, table, riid, ppv);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_refs); }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The new count is kept in a local because m_refs is gone after delete this.
        LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0) {
            ++*m_deleted;
            delete this;
        }
        return refs;
    }
    STDMETHODIMP GetClassID(CLSID* clsid) override { *clsid = CLSID_NULL; return S_OK; }
    STDMETHODIMP GetWindow(HWND* hwnd) override { *hwnd = nullptr; return E_NOTIMPL; }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // Reads the count by raising and dropping it: with 2 references it goes to 3 and returns 2.
    // The caller must know the object is still alive.
    LONG Refs() { AddRef(); return static_cast<LONG>(Release()); }

private:
    LONG m_refs = 1;
    int* m_deleted;
};

TEST(ComPtr, EachOperationCountsExactly)
{
    int deleted = 0;
    Counted* obj = new Counted(&deleted);
    {
        CComPtr<IPersist> a(obj);
        EXPECT_EQ(obj->Refs(), 2);
        CComPtr<IPersist> b = a;
        EXPECT_EQ(obj->Refs(), 3);
        // A move hands over b's reference, so the count stays at 3 and b becomes empty.
        CComPtr<IPersist> c(std::move(b));
        EXPECT_EQ(obj->Refs(), 3);
        EXPECT_TRUE(!b);
        // The first assignment adds a reference, 3 to 4. Repeating it and assigning b its own
        // pointer must each balance out, without freeing the object in between.
        b = c;
        b = c;
        b = b.p;
        EXPECT_EQ(obj->Refs(), 4);
        c.Release();
        EXPECT_EQ(obj->Refs(), 3);
        IPersist* raw = nullptr;
        EXPECT_EQ(a.CopyTo(&raw), S_OK);
        EXPECT_EQ(obj->Refs(), 4);
        raw->Release();
        // Detach gives up the pointer without releasing and Attach takes it without adding, so the
        // count is 3 throughout.
        IPersist* detached = b.Detach();
        EXPECT_EQ(obj->Refs(), 3);
        c.Attach(detached);
        EXPECT_EQ(obj->Refs(), 3);
        CComPtr<IOleWindow> window;
        EXPECT_EQ(a.QueryInterface(&window), S_OK);
        EXPECT_EQ(obj->Refs(), 4);
        // The two interface pointers differ in type and address, so identity has to be decided
        // through IUnknown; the references taken for that are given back.
        EXPECT_TRUE(window.IsEqualObject(a));
        EXPECT_EQ(obj->Refs(), 4);
        CComPtr<IOleWindow> none;
        EXPECT_FALSE(none.IsEqualObject(a));
        // Assigning from another interface type queries for IOleWindow, which adds the fifth
        // reference: creator, a, c, window and none.
        none = a;
        EXPECT_EQ(obj->Refs(), 5);
        EXPECT_EQ(a.CopyTo(nullptr), E_POINTER);
    }
    EXPECT_EQ(obj->Refs(), 1);
    obj->Release();
    EXPECT_EQ(deleted, 1);
}

TEST(ComPtr, AddressOfReleasesWhatItHeld)
{
    int deleted = 0;
    Counted* obj = new Counted(&deleted);
    CComPtr<IPersist> a(obj);
    // This leaves a as the sole owner, so taking its address next must delete the object.
    obj->Release();
    IPersist** out = &a;
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(*out, nullptr);
}

TEST(ComPtr, QIPtrQueriesForItsInterface)
{
    int deleted = 0;
    Counted* obj = new Counted(&deleted);
    {
        CComPtr<IPersist> persist(obj);
        CComQIPtr<IOleWindow> window(persist);
        ASSERT_TRUE(window != nullptr);
        EXPECT_EQ(obj->Refs(), 3);
        CComQIPtr<IStream> stream(persist);
        EXPECT_TRUE(!stream);
        // Assigning null releases the held reference, leaving the creator's and persist's.
        window = static_cast<IUnknown*>(nullptr);
        EXPECT_EQ(obj->Refs(), 2);
        CComQIPtr<IUnknown> unknown(persist);
        EXPECT_EQ(obj->Refs(), 3);
    }
    EXPECT_EQ(obj->Refs(), 1);
    obj->Release();
    EXPECT_EQ(deleted, 1);
}

TEST(ComPtr, CoCreateInstanceFailureLeavesItEmpty)
{
    CComPtr<IPersist> p;
    EXPECT_TRUE(FAILED(p.CoCreateInstance(CLSID_NULL)));
    EXPECT_TRUE(p == nullptr);
}

TEST(ComBSTR, OwnsItsString)
{
    CComBSTR a("narrow");
    EXPECT_STREQ(a, L"narrow");
    EXPECT_EQ(a.Length(), 6u);
    CComBSTR b(a);
    EXPECT_NE(static_cast<BSTR>(a), static_cast<BSTR>(b));
    // Detach passes ownership to raw, which is why the test frees it.
    BSTR raw = b.Detach();
    EXPECT_TRUE(!b);
    SysFreeString(raw);
    CComBSTR empty(static_cast<LPCOLESTR>(nullptr));
    EXPECT_EQ(static_cast<BSTR>(empty), nullptr);
}

} // namespace
