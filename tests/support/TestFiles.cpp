// File helpers shared by the suites.
#include "TestFiles.h"
#include <cwchar>

std::wstring ExtendedPath(const std::wstring& path)
{
    if (path.compare(0, 4, L"\\\\?\\") == 0 || path.size() < 2 || path[1] != L':')
        return path;
    return L"\\\\?\\" + path;
}

void RemoveTree(const std::wstring& path)
{
    const std::wstring ext = ExtendedPath(path);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((ext + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring child = ext + L"\\" + name;
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(child);
            else
                DeleteFileW(child.c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    SetFileAttributesW(ext.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(ext.c_str());
}

void RemoveTree(const std::string& path)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
    if (length > 1)
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &wide[0], length);
    RemoveTree(wide);
}

TempFolder::TempFolder()
{
    static int s_counter = 0;
    wchar_t name[64];
    swprintf(name, 64, L"Z:\\tmp\\sylvanet-control-%lu-%d", GetCurrentProcessId(), ++s_counter);
    m_path = name;
    RemoveTree(ExtendedPath(m_path));
    CreateDirectoryW(m_path.c_str(), nullptr);
}

TempFolder::~TempFolder()
{
    RemoveTree(ExtendedPath(m_path));
}

std::wstring TempFolder::File(const std::wstring& name, DWORD attributes)
{
    std::wstring path = *this / name;
    HANDLE h = CreateFileW(ExtendedPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    if (attributes)
        SetFileAttributesW(ExtendedPath(path).c_str(), attributes);
    return path;
}

std::wstring TempFolder::Folder(const std::wstring& name, DWORD attributes)
{
    std::wstring path = *this / name;
    CreateDirectoryW(ExtendedPath(path).c_str(), nullptr);
    if (attributes)
        SetFileAttributesW(ExtendedPath(path).c_str(), attributes);
    return path;
}

std::string Utf8(const std::wstring& text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(length > 0 ? length - 1 : 0, '\0');
    if (length > 1)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &narrow[0], length, nullptr, nullptr);
    return narrow;
}
