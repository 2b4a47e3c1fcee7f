// The window layer's handle maps: which framework object stands for a handle,
// permanently (attached) or temporarily (made by FromHandle, freed at idle).
#pragma once
#include <unordered_map>
#include <new>
#include "afx.h"

template <class T, class H>
class FwHandleMap {
public:
    T* Find(H h) const
    {
        auto it = m_objects.find(h);
        return it == m_objects.end() ? nullptr : it->second;
    }
    void Add(H h, T* p) { m_objects[h] = p; }
    void Remove(H h) { m_objects.erase(h); }

    // The temporary object of h, made with `make` when there is none yet.
    template <class Make>
    T* FindOrMake(H h, Make make)
    {
        if (T* p = Find(h))
            return p;
        T* p = make();
        if (p == nullptr)
            AfxThrowMemoryException();
        Add(h, p);
        return p;
    }
    // Deletes every object after `release` has cut it loose from its handle.
    template <class Release>
    void DeleteAll(Release release)
    {
        auto objects = std::move(m_objects);
        m_objects.clear();
        for (auto& entry : objects) {
            release(entry.second);
            delete entry.second;
        }
    }

private:
    std::unordered_map<H, T*> m_objects;
};

// Each file that keeps temporary objects frees them here (AfxDeleteTempWindowObjects).
void FwDeleteTempWindows();
void FwDeleteTempMenus();
void FwDeleteTempGdiObjects();
