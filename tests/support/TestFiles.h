// File helpers every suite shares, on Win32 alone: the extended form of a path, a test's
// own folder, removing a folder with everything under it, and a path's text for messages.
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

// A fresh folder under Z:\tmp with files and folders of chosen attributes;
// removed with everything in it at the end of the test.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path with no trailing separator.
    const std::wstring& Path() const { return m_path; }
    // Full path of a relative name.
    std::wstring operator/(const std::wstring& name) const { return m_path + L"\\" + name; }
    // Creates a file or folder (relative name) and sets its attributes (0: leave them).
    std::wstring File(const std::wstring& name, DWORD attributes = 0);
    std::wstring Folder(const std::wstring& name, DWORD attributes = 0);

private:
    std::wstring m_path;
};

// A path (or any UTF-16 text) in UTF-8, for assertion messages.
std::string Utf8(const std::wstring& text);
