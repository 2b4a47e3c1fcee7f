// File helpers every suite shares: the extended form of a path, and removing a
// test's folder with everything under it.
#pragma once
#include <string>

// The extended form (\\?\) of an absolute drive path, which the wide file
// functions take at any length and literally; other paths come back unchanged.
std::wstring ExtendedPath(const std::wstring& path);

// Removes a folder and everything under it, read-only and hidden entries and
// paths longer than MAX_PATH included.
void RemoveTree(const std::wstring& path);
void RemoveTree(const std::string& path);
