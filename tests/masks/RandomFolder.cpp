// RandomFolder: random real folders, mask lists and hide rules, and their random changes.
#include "RandomFolder.h"
#include "SearchPaths.h"
#include <cwchar>
#include <cwctype>
#include <iterator>

namespace {

const wchar_t* const kStemChars = L"abcXYZ01 _-.\u00e9\u00c9\u03c3\u03a3";
const wchar_t* const kExtensions[] = {L"",     L".txt",  L".TXT", L".Txt", L".cpp", L".h",   L".H",
                                      L".hpp", L".c",    L".tx",  L".txtx", L".a.b", L"..txt", L".markdown"};
const char* const kMasks[] = {"*.txt", "*.TXT", "*.h",   "*.cpp",   "*.*",     "*",
                              "*.c*",  "?.h",   "a*",    "*.tx?",   "sub\\*.h", "C:\\elsewhere\\*.cpp",
                              "/x/*.txt", "*.", "",      "dir\\",   "*.txt:s", ".*",
                              "*.a.b", "*.b",   "A?c.*", "*.markdown"};
const DWORD kHideSets[] = {0x1106, 0, FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY,
                           FILE_ATTRIBUTE_ARCHIVE};
const DWORD kAttributeBits[] = {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM,
                                FILE_ATTRIBUTE_ARCHIVE};

} // namespace

RandomFolder::RandomFolder(unsigned seed) : m_random(seed)
{
    m_folders = {m_temp.Path(), m_temp.Folder(L"sub"), m_temp.Folder(std::wstring(230, L'l'))};
    for (int i = 0; i < 60; ++i)
        Create();
}

int RandomFolder::Pick(int n)
{
    return std::uniform_int_distribution<int>(0, n - 1)(m_random);
}

std::vector<std::string> RandomFolder::PickMasks()
{
    std::vector<std::string> masks;
    for (int n = Pick(4); n >= 0; --n)
        masks.push_back(kMasks[Pick(static_cast<int>(std::size(kMasks)))]);
    return masks;
}

DWORD RandomFolder::PickAttributesToHide()
{
    return kHideSets[Pick(static_cast<int>(std::size(kHideSets)))];
}

std::vector<std::wstring> RandomFolder::Queries()
{
    std::vector<std::wstring> paths;
    for (const std::wstring& folder : m_folders) {
        for (const std::wstring& path : Entries(folder)) {
            paths.push_back(path);
            paths.push_back(OtherCase(path));
        }
        paths.push_back(folder + L"\\missing" + kExtensions[Pick(14)]);
    }
    return paths;
}

void RandomFolder::Change(bool bNamesToo)
{
    for (int n = 3 + Pick(8); n > 0; --n) {
        std::vector<std::wstring> entries = Entries(m_folders[Pick(3)]);
        const std::wstring victim = entries.empty() ? std::wstring() : entries[Pick(static_cast<int>(entries.size()))];
        switch (bNamesToo ? Pick(5) : 4) {
        case 0:
            Create();
            break;
        case 1:
            if (!victim.empty())
                DeleteFileW(SylvanetLiteralPath(victim).c_str());
            break;
        case 2:
            if (!victim.empty())
                MoveFileW(SylvanetLiteralPath(victim).c_str(),
                          SylvanetLiteralPath(victim.substr(0, victim.rfind(L'\\') + 1) + Name()).c_str());
            break;
        case 3:
            if (!victim.empty())
                MoveFileW(SylvanetLiteralPath(victim).c_str(), SylvanetLiteralPath(OtherCase(victim)).c_str());
            break;
        default:
            if (!victim.empty())
                SetFileAttributesW(SylvanetLiteralPath(victim).c_str(), Attributes());
            break;
        }
    }
}

std::wstring RandomFolder::Name()
{
    std::wstring stem;
    for (int n = 1 + Pick(6); n > 0; --n)
        stem += kStemChars[Pick(static_cast<int>(wcslen(kStemChars)))];
    return stem + kExtensions[Pick(14)];
}

DWORD RandomFolder::Attributes()
{
    DWORD dw = 0;
    for (DWORD bit : kAttributeBits)
        if (Pick(3) == 0)
            dw |= bit;
    return dw ? dw : FILE_ATTRIBUTE_NORMAL;
}

void RandomFolder::Create()
{
    const std::wstring path = m_folders[Pick(3)] + L"\\" + Name();
    HANDLE h = CreateFileW(SylvanetLiteralPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    SetFileAttributesW(SylvanetLiteralPath(path).c_str(), Attributes());
}

std::wstring RandomFolder::OtherCase(std::wstring path)
{
    for (size_t i = path.rfind(L'\\') + 1; i < path.size(); ++i)
        if (Pick(2) == 0)
            path[i] = static_cast<wchar_t>(iswupper(path[i]) ? towlower(path[i]) : towupper(path[i]));
    return path;
}

std::vector<std::wstring> RandomFolder::Entries(const std::wstring& folder)
{
    std::vector<std::wstring> paths;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(SylvanetLiteralPath(folder + L"\\*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE)
        return paths;
    do {
        if (wcscmp(data.cFileName, L".") != 0 && wcscmp(data.cFileName, L"..") != 0)
            paths.push_back(folder + L"\\" + data.cFileName);
    } while (FindNextFileW(h, &data));
    FindClose(h);
    return paths;
}
