// The paths the mask searches work with, as pure functions of their text: the search a filename
// mask makes for a file, the literal form in which the wide file functions take a path as it
// is written, and the ordinary form of a path that a search reports in the literal form.
#pragma once
#include <cstddef>
#include <string>

// The search pattern for a mask: the item's folder with the mask's file name, whose
// extension then replaces the result's (dropping any stream name). Empty when the mask has
// no file name (empty, or ending in a separator).
std::wstring SylvanetSearchPattern(const std::wstring& sItemPath, const std::wstring& sMask);

// Where the last component of a path starts: after its last separator, or after a drive
// prefix of a letter and ':'. The search pattern depends on the item's path up to there alone.
size_t SylvanetFileNameStart(const std::wstring& sPath);

// The folder part of a path or pattern, up to and with its last separator; empty when it
// has none.
std::wstring SylvanetFolderOf(const std::wstring& sPath);

// The literal ("\\?\") form of an absolute path written with '\' alone and without "." or
// ".." components: the file functions then neither cut trailing dots and blanks off its
// components ("dir.\*.txt" stays in "dir.") nor stop at MAX_PATH. Any other path, and one
// already in that form, is returned as it is.
std::wstring SylvanetLiteralPath(const std::wstring& sPath);

// True for a path in the literal form.
bool SylvanetIsLiteralPath(const std::wstring& sPath);

// The ordinary form of a path in the literal form ("\\?\C:\x" is "C:\x", "\\?\UNC\s\x" is
// "\\s\x"); any other path as it is.
std::wstring SylvanetOrdinaryPath(const std::wstring& sPath);
