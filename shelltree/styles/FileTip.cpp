// Composing a file-system item's info tip.
#include "styles/FileTip.h"
#include "model/Item.h"
#include <shellapi.h>
#include <shlwapi.h>

namespace shelltree {
namespace {

std::wstring whenChanged(const FILETIME& written)
{
    FILETIME local = {};
    SYSTEMTIME time = {};
    wchar_t date[64] = L"", clock[64] = L"";
    if (!FileTimeToLocalFileTime(&written, &local) || !FileTimeToSystemTime(&local, &time))
        return std::wstring();
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, ARRAYSIZE(date));
    GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &time, nullptr, clock, ARRAYSIZE(clock));
    return std::wstring(date) + L" " + clock;
}

} // namespace

std::wstring fileTip(IShellItem* item)
{
    const std::wstring file = fileSystemPath(item);
    if (file.empty())
        return std::wstring();
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    SHFILEINFOW info = {};
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data) ||
        !SHGetFileInfoW(file.c_str(), 0, &info, sizeof(info), SHGFI_TYPENAME))
        return std::wstring();
    std::wstring tip = std::wstring(L"Type: ") + info.szTypeName;
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        wchar_t size[32] = L"";
        const LONGLONG bytes = (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        StrFormatByteSizeW(bytes, size, ARRAYSIZE(size));
        tip += std::wstring(L"\r\nSize: ") + size;
    }
    const std::wstring changed = whenChanged(data.ftLastWriteTime);
    if (!changed.empty())
        tip += L"\r\nDate modified: " + changed;
    return tip;
}

} // namespace shelltree
