// RandomFolder: random real folders for comparing the shared mask searches with one search per
// file: files and subfolders of random names and attributes, changed at random between checks,
// with random mask lists and hide rules to ask about them.
#pragma once
#include "TestFiles.h"
#include <random>
#include <string>
#include <vector>

class RandomFolder {
public:
    // Files and a few subfolders, one of them with a name long enough to take its files past
    // MAX_PATH; the same ones for the same seed.
    explicit RandomFolder(unsigned seed);
    RandomFolder(const RandomFolder&) = delete;
    RandomFolder& operator=(const RandomFolder&) = delete;

    int Pick(int n);
    // One to four masks (ASCII), then a set of attributes to hide: picked in that order.
    std::vector<std::string> PickMasks();
    DWORD PickAttributesToHide();

    // Every entry of every folder, a variant of each in other case, and names that do not exist.
    std::vector<std::wstring> Queries();
    // Creates, deletes, renames (in case alone, too) and re-attributes entries; with
    // bNamesToo false it only re-attributes them, which leaves the folders' stamps as they were.
    void Change(bool bNamesToo);

private:
    std::wstring Name();
    DWORD Attributes();
    void Create();
    std::wstring OtherCase(std::wstring path);
    static std::vector<std::wstring> Entries(const std::wstring& folder);

    TempFolder m_temp;
    std::mt19937 m_random;
    std::vector<std::wstring> m_folders;
};
