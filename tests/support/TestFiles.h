// File helpers every suite shares, on Win32 alone: the extended form of a path, removing a
// test's folder with everything under it, a fresh temporary folder of real files, and paths as
// narrow text.
#pragma once
#include <windows.h>
#include <string>

// The extended form (\\?\) of an absolute drive path, which the wide file
// functions take at any length and literally; other paths come back unchanged.
std::wstring ExtendedPath(const std::wstring& path);

// Removes a folder and everything under it, read-only and hidden entries and
// paths longer than MAX_PATH included.
void RemoveTree(const std::wstring& path);
void RemoveTree(const std::string& path);

// A fresh folder under the system's temporary folder (GetTempPath), named after `tag`, the
// process and a serial number; removed with everything in it by the destructor.
class TempFolder {
public:
    explicit TempFolder(const wchar_t* tag = L"test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path with no trailing separator.
    const std::wstring& Path() const { return m_path; }
    // Full path of a relative name.
    std::wstring operator/(const std::wstring& name) const { return m_path + L"\\" + name; }
    // Creates a file, or a folder when the name ends with '\', with the folders above it, and
    // sets its attributes (0: leaves them); answers its full path (no trailing separator).
    std::wstring File(const std::wstring& name, DWORD attributes = 0);
    std::wstring Folder(const std::wstring& name, DWORD attributes = 0);

private:
    std::wstring m_path;
};

// Text for messages and ANSI calls: ASCII as it is, every other character as '?'.
std::string Narrow(const std::wstring& text);
// The exact UTF-8 form of a text, for comparing text that is not ASCII.
std::string Utf8(const std::wstring& text);
