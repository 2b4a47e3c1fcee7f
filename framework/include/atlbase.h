// COM smart pointers and the BSTR wrapper: CComPtr, CComQIPtr, CComBSTR.
// A smart pointer owns exactly one reference to the object it points to.
#pragma once
#include "fw/base/winver.h"
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <memory>
#include <type_traits>
#include "fw/base/defs.h"

[[noreturn]] void AFXAPI AfxThrowMemoryException();

namespace fw {
// What CComPtr's operator-> returns: the interface with AddRef and Release out
// of reach, since the smart pointer owns the reference.
// Never made or destroyed, only pointed to: the interface's missing virtual destructor
// does not matter here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <class T>
class NoAddRefRelease : public T {
private:
    STDMETHOD_(ULONG, AddRef)() override = 0;
    STDMETHOD_(ULONG, Release)() override = 0;
};
#pragma GCC diagnostic pop
}

// Owns one reference to a COM object of interface T.
template <class T>
class CComPtr {
public:
    // Constructors: taking a raw pointer adds a reference.
    CComPtr() noexcept : p(nullptr) {}
    CComPtr(T* lp) noexcept : p(lp) { if (p) p->AddRef(); }
    CComPtr(const CComPtr& lp) noexcept : CComPtr(lp.p) {}
    CComPtr(CComPtr&& lp) noexcept : p(lp.p) { lp.p = nullptr; }
    ~CComPtr() { if (p) p->Release(); }

    T* operator=(T* lp) noexcept
    {
        if (p != lp) {
            if (lp)
                lp->AddRef();
            T* old = p;
            p = lp;
            if (old)
                old->Release();
        }
        return p;
    }
    T* operator=(const CComPtr& lp) noexcept { return *this = lp.p; }
    T* operator=(CComPtr&& lp) noexcept
    {
        if (this != std::addressof(lp)) {
            T* old = p;
            p = lp.p;
            lp.p = nullptr;
            if (old)
                old->Release();
        }
        return p;
    }
    // Takes interface T from an object of another interface (QueryInterface).
    template <class Q>
    T* operator=(const CComPtr<Q>& lp) noexcept
    {
        T* q = nullptr;
        if (lp.p)
            lp.p->QueryInterface(__uuidof(T), reinterpret_cast<void**>(&q));
        Attach(q);
        return p;
    }

    // Attributes
    operator T*() const noexcept { return p; }
    T& operator*() const noexcept { return *p; }
    fw::NoAddRefRelease<T>* operator->() const noexcept { return static_cast<fw::NoAddRefRelease<T>*>(p); }
    // For out parameters. The pointer is meant to be empty; one it still holds is
    // released first, so that the object is not leaked.
    T** operator&() noexcept
    {
        ATLASSERT(p == nullptr);
        Release();
        return &p;
    }
    bool operator!() const noexcept { return p == nullptr; }
    bool operator<(T* pT) const noexcept { return p < pT; }
    bool operator==(T* pT) const noexcept { return p == pT; }
    bool operator!=(T* pT) const noexcept { return p != pT; }

    // Operations
    void Release() noexcept
    {
        T* old = p;
        if (old) {
            p = nullptr;
            old->Release();
        }
    }
    // True when both point to the same object (compared through IUnknown).
    bool IsEqualObject(IUnknown* pOther) const noexcept
    {
        if (p == nullptr && pOther == nullptr)
            return true;
        if (p == nullptr || pOther == nullptr)
            return false;
        CComPtr<IUnknown> a, b;
        p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a));
        pOther->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b));
        return a.p != nullptr && a.p == b.p;
    }
    // Takes over a reference the caller owned.
    void Attach(T* p2) noexcept
    {
        T* old = p;
        p = p2;
        if (old && old != p2)
            old->Release();
    }
    // Hands the reference to the caller.
    T* Detach() noexcept
    {
        T* pt = p;
        p = nullptr;
        return pt;
    }
    // Gives the caller a reference of its own.
    HRESULT CopyTo(T** ppT) const noexcept
    {
        if (ppT == nullptr)
            return E_POINTER;
        *ppT = p;
        if (p)
            p->AddRef();
        return S_OK;
    }
    HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter = nullptr, DWORD dwClsContext = CLSCTX_ALL) noexcept
    {
        Release();
        return ::CoCreateInstance(rclsid, pUnkOuter, dwClsContext, __uuidof(T), reinterpret_cast<void**>(&p));
    }
    HRESULT CoCreateInstance(LPCOLESTR szProgID, LPUNKNOWN pUnkOuter = nullptr, DWORD dwClsContext = CLSCTX_ALL) noexcept
    {
        CLSID clsid;
        HRESULT hr = ::CLSIDFromProgID(szProgID, &clsid);
        if (FAILED(hr))
            return hr;
        return CoCreateInstance(clsid, pUnkOuter, dwClsContext);
    }
    template <class Q>
    HRESULT QueryInterface(Q** pp) const noexcept
    {
        if (pp == nullptr)
            return E_POINTER;
        *pp = nullptr;
        if (p == nullptr)
            return E_POINTER;
        return p->QueryInterface(__uuidof(Q), reinterpret_cast<void**>(pp));
    }

    T* p;
};

// A CComPtr that queries for its interface whenever it is given another one.
// piid names the interface to ask for when it is not T's own.
template <class T, const IID* piid = nullptr>
class CComQIPtr : public CComPtr<T> {
public:
    CComQIPtr() noexcept = default;
    CComQIPtr(T* lp) noexcept : CComPtr<T>(lp) {}
    CComQIPtr(const CComQIPtr& lp) noexcept : CComPtr<T>(lp.p) {}
    CComQIPtr(IUnknown* lp) noexcept { Query(lp); }
    template <class Q, typename = typename std::enable_if<!std::is_same<Q, T>::value>::type>
    CComQIPtr(const CComPtr<Q>& lp) noexcept { Query(lp.p); }

    T* operator=(T* lp) noexcept { return CComPtr<T>::operator=(lp); }
    T* operator=(const CComQIPtr& lp) noexcept { return CComPtr<T>::operator=(lp.p); }
    T* operator=(IUnknown* lp) noexcept
    {
        Query(lp);
        return this->p;
    }

private:
    void Query(IUnknown* lp) noexcept
    {
        T* q = nullptr;
        if (lp)
            lp->QueryInterface(piid ? *piid : __uuidof(T), reinterpret_cast<void**>(&q));
        this->Attach(q);
    }
};

// IUnknown is every interface's base: no query is needed.
template <>
class CComQIPtr<IUnknown, nullptr> : public CComPtr<IUnknown> {
public:
    CComQIPtr() noexcept = default;
    CComQIPtr(IUnknown* lp) noexcept : CComPtr<IUnknown>(lp) {}
    CComQIPtr(const CComQIPtr& lp) noexcept : CComPtr<IUnknown>(lp.p) {}
    IUnknown* operator=(IUnknown* lp) noexcept { return CComPtr<IUnknown>::operator=(lp); }
    IUnknown* operator=(const CComQIPtr& lp) noexcept { return CComPtr<IUnknown>::operator=(lp.p); }
};

// Owns one BSTR. Allocation failures raise CMemoryException.
class CComBSTR {
public:
    CComBSTR() noexcept : m_str(nullptr) {}
    CComBSTR(LPCOLESTR psz) : m_str(Alloc(psz, psz ? static_cast<int>(lstrlenW(psz)) : -1)) {}
    CComBSTR(int nSize, LPCOLESTR sz) : m_str(Alloc(sz, nSize)) {}
    CComBSTR(LPCSTR psz) : m_str(nullptr)
    {
        if (psz == nullptr)
            return;
        int n = ::MultiByteToWideChar(CP_THREAD_ACP, 0, psz, -1, nullptr, 0);
        m_str = ::SysAllocStringLen(nullptr, n > 0 ? static_cast<UINT>(n - 1) : 0);
        if (m_str == nullptr)
            AfxThrowMemoryException();
        if (n > 1)
            ::MultiByteToWideChar(CP_THREAD_ACP, 0, psz, -1, m_str, n);
    }
    CComBSTR(const CComBSTR& src) : m_str(src.Copy()) {}
    CComBSTR(CComBSTR&& src) noexcept : m_str(src.m_str) { src.m_str = nullptr; }
    ~CComBSTR() { ::SysFreeString(m_str); }

    CComBSTR& operator=(const CComBSTR& src)
    {
        if (this != std::addressof(src))
            Attach(src.Copy());
        return *this;
    }
    CComBSTR& operator=(CComBSTR&& src) noexcept
    {
        if (this != std::addressof(src)) {
            ::SysFreeString(m_str);
            m_str = src.m_str;
            src.m_str = nullptr;
        }
        return *this;
    }
    CComBSTR& operator=(LPCOLESTR psz)
    {
        Attach(Alloc(psz, psz ? static_cast<int>(lstrlenW(psz)) : -1));
        return *this;
    }

    unsigned int Length() const noexcept { return ::SysStringLen(m_str); }
    operator BSTR() const noexcept { return m_str; }
    BSTR* operator&() noexcept
    {
        Empty();
        return &m_str;
    }
    bool operator!() const noexcept { return m_str == nullptr; }

    // A new BSTR with the same text, owned by the caller.
    BSTR Copy() const
    {
        return m_str ? Alloc(m_str, static_cast<int>(::SysStringLen(m_str))) : nullptr;
    }
    HRESULT CopyTo(BSTR* pbstr) const
    {
        if (pbstr == nullptr)
            return E_POINTER;
        *pbstr = Copy();
        return S_OK;
    }
    void Attach(BSTR src) noexcept
    {
        if (m_str != src) {
            ::SysFreeString(m_str);
            m_str = src;
        }
    }
    BSTR Detach() noexcept
    {
        BSTR s = m_str;
        m_str = nullptr;
        return s;
    }
    void Empty() noexcept
    {
        ::SysFreeString(m_str);
        m_str = nullptr;
    }

    BSTR m_str;

private:
    // nLength < 0 stands for a null pointer.
    static BSTR Alloc(LPCOLESTR psz, int nLength)
    {
        if (nLength < 0)
            return nullptr;
        BSTR s = ::SysAllocStringLen(psz, static_cast<UINT>(nLength));
        if (s == nullptr)
            AfxThrowMemoryException();
        return s;
    }
};
