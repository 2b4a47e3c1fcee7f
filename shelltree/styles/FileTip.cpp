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

std::wstring byteSize(ULONGLONG bytes)
{
    wchar_t text[32] = L"";
    StrFormatByteSizeW(static_cast<LONGLONG>(bytes), text, ARRAYSIZE(text));
    return text;
}

// A drive's tip is its space, under the labels of the shell's System.FreeSpace and
// System.Capacity properties, as Explorer shows it; empty when the drive cannot say (no disc).
std::wstring driveTip(const std::wstring& root)
{
    ULARGE_INTEGER available = {}, total = {}, free = {};
    if (!GetDiskFreeSpaceExW(root.c_str(), &available, &total, &free))
        return std::wstring();
    return L"Free space: " + byteSize(free.QuadPart) + L"\r\nTotal size: " + byteSize(total.QuadPart);
}

} // namespace

std::wstring fileTip(IShellItem* item)
{
    const std::wstring file = fileSystemPath(item);
    if (file.empty())
        return std::wstring();
    if (PathIsRootW(file.c_str()))
        return driveTip(file);
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    SHFILEINFOW info = {};
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data) ||
        !SHGetFileInfoW(file.c_str(), 0, &info, sizeof(info), SHGFI_TYPENAME))
        return std::wstring();
    std::wstring tip = std::wstring(L"Type: ") + info.szTypeName;
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        const ULONGLONG bytes = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        tip += L"\r\nSize: " + byteSize(bytes);
    }
    const std::wstring changed = whenChanged(data.ftLastWriteTime);
    if (!changed.empty())
        tip += L"\r\nDate modified: " + changed;
    return tip;
}

} // namespace shelltree
