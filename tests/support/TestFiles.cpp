// File helpers shared by the suites.
#include "TestFiles.h"
#include <windows.h>

std::wstring ExtendedPath(const std::wstring& path)
{
    // Relative, UNC and already extended paths pass through; C:\a becomes \\?\C:\a.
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
            // Following ".." would climb out of the folder and delete its siblings.
            if (name == L"." || name == L"..")
                continue;
            const std::wstring child = ext + L"\\" + name;
            // DeleteFileW refuses read-only files, so the attributes go first; data still holds
            // the old ones for the directory test below.
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(child);
            else
                DeleteFileW(child.c_str());
        } while (FindNextFileW(find, &data));
        // The search handle must be closed before RemoveDirectoryW, since an open one keeps the
        // folder from going away.
        FindClose(find);
    }
    SetFileAttributesW(ext.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(ext.c_str());
}

void RemoveTree(const std::string& path)
{
    // With -1 the length includes the terminating null: "abc" in a single-byte code page gives 4,
    // and the string gets 3 characters.
    const int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
    if (length > 1)
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &wide[0], length);
    RemoveTree(wide);
}
