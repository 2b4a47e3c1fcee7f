// The paths the filename-mask decision works with: the search a mask makes for a file, and
// the forms in which the wide file functions take and report long paths.
#pragma once
#include <afx.h>
#include <string>

// The search pattern for a mask: the item's folder with the mask's file name, whose
// extension then replaces the result's (dropping any stream name). Empty when the mask has
// no file name (empty, or ending in a separator).
std::wstring SylvanetSearchPattern(const std::wstring& sItemPath, const std::wstring& sMask);

// Paths of MAX_PATH characters or more reach the wide file functions only in their extended
// form; shorter ones are passed as they are.
std::wstring SylvanetFileApiPath(const std::wstring& sPath);

// The ordinary form of a path the search reports under an extended pattern.
CStringW SylvanetOrdinaryPath(const CStringW& sPath);
