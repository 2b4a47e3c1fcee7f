// Owning handles used throughout our tree control: a counted COM pointer, an
// item ID list freed with ILFree, and the count of our live COM objects.
#pragma once
#include <windows.h>
#include <shlobj.h>
#include <utility>

namespace shelltree {

// Holds one reference to a COM object; releases it when it goes.
template <class T>
class ComRef {
public:
    ComRef() noexcept = default;
    ComRef(T* p) noexcept : ptr(p) { if (ptr) ptr->AddRef(); }
    ComRef(const ComRef& other) noexcept : ComRef(other.ptr) {}
    ComRef(ComRef&& other) noexcept : ptr(std::exchange(other.ptr, nullptr)) {}
    ~ComRef() { reset(); }
    ComRef& operator=(ComRef other) noexcept { std::swap(ptr, other.ptr); return *this; }

    // Takes over a reference the caller already owns.
    static ComRef adopt(T* p) noexcept { ComRef r; r.ptr = p; return r; }

    void reset() noexcept { if (T* p = std::exchange(ptr, nullptr)) p->Release(); }
    T* get() const noexcept { return ptr; }
    T* operator->() const noexcept { return ptr; }
    explicit operator bool() const noexcept { return ptr != nullptr; }
    // Out-parameter access; whatever was held is released first.
    T** put() noexcept { reset(); return &ptr; }
    void** putVoid() noexcept { return reinterpret_cast<void**>(put()); }
    // Hands the reference to the caller.
    T* detach() noexcept { return std::exchange(ptr, nullptr); }

private:
    T* ptr = nullptr;
};

// An item ID list owned by its holder.
class IdList {
public:
    IdList() noexcept = default;
    explicit IdList(PIDLIST_ABSOLUTE p) noexcept : pidl(p) {}
    IdList(const IdList&) = delete;
    IdList& operator=(const IdList&) = delete;
    IdList(IdList&& other) noexcept : pidl(std::exchange(other.pidl, nullptr)) {}
    IdList& operator=(IdList&& other) noexcept { reset(std::exchange(other.pidl, nullptr)); return *this; }
    ~IdList() { reset(); }

    void reset(PIDLIST_ABSOLUTE p = nullptr) noexcept { if (pidl) ILFree(pidl); pidl = p; }
    PIDLIST_ABSOLUTE get() const noexcept { return pidl; }
    PIDLIST_ABSOLUTE* put() noexcept { reset(); return &pidl; }
    PIDLIST_ABSOLUTE detach() noexcept { return std::exchange(pidl, nullptr); }
    explicit operator bool() const noexcept { return pidl != nullptr; }

private:
    PIDLIST_ABSOLUTE pidl = nullptr;
};

// Every COM object of ours except the static class factory counts itself here.
void objectCreated() noexcept;
void objectDestroyed() noexcept;

} // namespace shelltree
