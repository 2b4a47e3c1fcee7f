// Fake shell items for tests: an IShellItem with a chosen path, display name
// and attributes, any of whose answers can be made to fail; and an item array.
#pragma once
#include <windows.h>
#include <shobjidl.h>
#include <atlbase.h>
#include <string>
#include <vector>

struct FakeItemSpec {
    std::wstring path;                // SIGDN_FILESYSPATH; empty: the item has no file-system path
    std::wstring name;                // every other name form; empty: the path
    SFGAOF attributes = 0;            // what GetAttributes reports, masked by the request
    HRESULT hrAttributes = S_OK;      // a failure code makes GetAttributes fail
    HRESULT hrDisplayName = S_OK;     // a failure code makes every GetDisplayName fail
    // When not empty, the item also answers IPersistIDList, whose GetIDList hands out exactly
    // these bytes in a block of their size (a damaged list as well as a sound one).
    std::vector<BYTE> idList;
};

// A new fake item; the caller owns the one reference it comes with.
CComPtr<IShellItem> MakeFakeItem(const FakeItemSpec& spec);
// Shorthands: an item by its file-system path, and one that has no such path.
CComPtr<IShellItem> MakeFakeFileItem(const std::wstring& path, SFGAOF attributes = 0);
CComPtr<IShellItem> MakeFakeVirtualItem(const std::wstring& name, SFGAOF attributes = 0);

// A new item array over the given items (each gets a reference of the array's).
CComPtr<IShellItemArray> MakeFakeItemArray(const std::vector<IShellItem*>& items);

// Fake items and arrays still alive, so a test can show that nothing leaked.
LONG FakeShellItemLiveObjects();

// How recordings name an item: its parsing name in UTF-8, "null" for none.
std::string ItemText(IShellItem* item);
