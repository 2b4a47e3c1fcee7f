// File helpers shared by the suites (see TestFiles.h).
#include "TestFiles.h"
#include <cwchar>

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

TempFolder::TempFolder(const wchar_t* tag)
{
    static LONG s_serial = 0;
    wchar_t temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
    wchar_t name[96];
    swprintf(name, 96, L"sylvanet-%ls-%lu-%ld", tag, GetCurrentProcessId(), InterlockedIncrement(&s_serial));
    m_path = std::wstring(temp) + name;
    RemoveTree(m_path);
    CreateDirectoryW(ExtendedPath(m_path).c_str(), nullptr);
}

TempFolder::~TempFolder()
{
    RemoveTree(m_path);
}

std::wstring TempFolder::File(const std::wstring& name, DWORD attributes)
{
    std::wstring path = *this / name;
    const bool folder = path.back() == L'\\';
    if (folder)
        path.pop_back();
    for (size_t slash = path.find(L'\\', m_path.size() + 1); slash != std::wstring::npos;
         slash = path.find(L'\\', slash + 1))
        CreateDirectoryW(ExtendedPath(path.substr(0, slash)).c_str(), nullptr);
    const std::wstring ext = ExtendedPath(path);
    if (folder) {
        CreateDirectoryW(ext.c_str(), nullptr);
    } else {
        HANDLE h = CreateFileW(ext.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    if (attributes)
        SetFileAttributesW(ext.c_str(), attributes);
    return path;
}

std::wstring TempFolder::Folder(const std::wstring& name, DWORD attributes)
{
    return File(name + L"\\", attributes);
}

std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

std::string Utf8(const std::wstring& text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(length > 0 ? length - 1 : 0, '\0');
    if (length > 1)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &bytes[0], length, nullptr, nullptr);
    return bytes;
}
