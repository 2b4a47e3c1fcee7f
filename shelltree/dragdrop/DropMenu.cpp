// The right-button drop's menu and its shortcuts (see DropMenu.h).
#include "dragdrop/DropMenu.h"
#include "base/ComObject.h"
#include "model/Names.h"
#include <shlobj.h>
#include <shobjidl.h>

namespace shelltree {

HMENU makeDropMenu(DWORD offered, DWORD byKeys) noexcept
{
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return nullptr;
    const struct {
        DWORD effect;
        const wchar_t* text;
    } items[] = {
        {DROPEFFECT_COPY, L"&Copy here"},
        {DROPEFFECT_MOVE, L"&Move here"},
        {DROPEFFECT_LINK, L"Create &shortcuts here"},
    };
    for (const auto& item : items)
        if (offered & item.effect)
            AppendMenuW(menu, MF_STRING, item.effect, item.text);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // Cancel's command is one no effect has; TrackPopupMenu answers 0 when dismissed.
    AppendMenuW(menu, MF_STRING, DROPEFFECT_SCROLL, L"Cancel");
    SetMenuDefaultItem(menu, (offered & byKeys) ? byKeys : DROPEFFECT_SCROLL, FALSE);
    return menu;
}

DWORD showDropMenu(HWND owner, POINT at, DWORD offered, DWORD byKeys) noexcept
{
    HMENU menu = makeDropMenu(offered, byKeys);
    if (!menu)
        return DROPEFFECT_NONE;
    SetForegroundWindow(owner);  // so that a click elsewhere dismisses the menu
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, owner, nullptr));
    DestroyMenu(menu);
    return (chosen & offered & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK)) == chosen ? chosen : DROPEFFECT_NONE;
}

namespace {

std::wstring freeShortcutName(const std::wstring& folder, const std::wstring& name)
{
    std::wstring path = folder + L"\\" + name + L" - Shortcut.lnk";
    for (int n = 2; GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES && n < 1000; ++n)
        path = folder + L"\\" + name + L" - Shortcut (" + std::to_wstring(n) + L").lnk";
    return path;
}

HRESULT createShortcut(const std::wstring& target, const std::wstring& folder, FileNames& names)
{
    const size_t cut = target.find_last_of(L'\\');
    const std::wstring fileName = cut == std::wstring::npos ? target : target.substr(cut + 1);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (fileName.empty() || attributes == INVALID_FILE_ATTRIBUTES)
        return E_INVALIDARG;
    ComRef<IShellLinkW> link;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(link.put()));
    if (FAILED(hr))
        return hr;
    if (FAILED(hr = link->SetPath(target.c_str())))
        return hr;
    if (cut != std::wstring::npos)
        link->SetWorkingDirectory(target.substr(0, cut).c_str());
    ComRef<IPersistFile> file;
    if (FAILED(hr = link->QueryInterface(IID_PPV_ARGS(file.put()))))
        return hr;
    // Named by the name the shell shows, as Explorer names a shortcut.
    const std::wstring shown = names.displayName(fileName.c_str(), (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    return file->Save(freeShortcutName(folder, shown).c_str(), TRUE);
}

} // namespace

HRESULT createShortcuts(const std::vector<std::wstring>& files, const std::wstring& folder) noexcept
{
    if (files.empty() || folder.empty())
        return E_INVALIDARG;
    return guarded("creating shortcuts", [&] {
        HRESULT result = S_OK;
        FileNames names;
        for (const std::wstring& file : files) {
            const HRESULT hr = createShortcut(file, folder, names);
            if (FAILED(hr))
                result = hr;
        }
        return result;
    });
}

} // namespace shelltree
