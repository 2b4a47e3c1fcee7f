// File names turned into the names the shell shows, with each extension's type read once.
#include "model/Names.h"
#include <shlwapi.h>

namespace shelltree {
namespace {

// The user's "hide extensions for known file types"; Wine's shell takes a missing value as off.
bool hideExtensionsSetting() noexcept
{
    DWORD value = 0, size = sizeof(value), type = 0;
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER,
                                        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced",
                                        L"HideFileExt", RRF_RT_REG_DWORD, &type, &value, &size);
    return status == ERROR_SUCCESS && value != 0;
}

// The ProgID registered for the extension, empty when there is none.
std::wstring progIdOf(const std::wstring& extension)
{
    wchar_t progId[256] = L"";
    DWORD size = sizeof(progId);
    if (RegGetValueW(HKEY_CLASSES_ROOT, extension.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, progId, &size) !=
        ERROR_SUCCESS)
        return std::wstring();
    return progId;
}

bool neverShowsExtension(const std::wstring& progId) noexcept
{
    HKEY key = nullptr;
    if (progId.empty() || RegOpenKeyExW(HKEY_CLASSES_ROOT, progId.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    const bool marked = RegQueryValueExW(key, L"NeverShowExt", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return marked;
}

} // namespace

FileNames::FileNames() noexcept : hideEveryExtension(hideExtensionsSetting()) {}

bool FileNames::hidesExtension(const wchar_t* extension)
{
    if (hideEveryExtension)
        return true;
    std::wstring key(extension);
    CharLowerBuffW(&key[0], static_cast<DWORD>(key.size()));
    const auto known = neverShown.find(key);
    if (known != neverShown.end())
        return known->second;
    const bool hide = neverShowsExtension(progIdOf(key));
    neverShown.emplace(std::move(key), hide);
    return hide;
}

std::wstring FileNames::displayName(const wchar_t* fileName, bool folder)
{
    // PathFindExtensionW's extension: the last dot, with no blank after it.
    const wchar_t* extension = PathFindExtensionW(fileName);
    if (folder || !*extension || extension == fileName || !hidesExtension(extension))
        return fileName;
    return std::wstring(fileName, extension);
}

std::wstring childPath(const std::wstring& folderPath, const std::wstring& fileName)
{
    std::wstring path;
    path.reserve(folderPath.size() + 1 + fileName.size());
    path = folderPath;
    if (!path.empty() && path.back() != L'\\')
        path += L'\\';
    path += fileName;
    return path;
}

} // namespace shelltree
