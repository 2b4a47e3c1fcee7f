// The table of one folder's names that the mask searches look files up in: every name that
// _wcsicmp calls equal to the one asked is found, whatever the table's size.
#include "FoldedNames.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

namespace {

// Names whose case forms the comparison may or may not call equal: Latin-1 and Greek letters
// (with the final sigma), the Turkish i's, the sharp s, full-width letters, dots and blanks.
const wchar_t* const kNames[] = {
    L"Mixed.TXT", L"mixed.txt", L"MIXED.txt", L"\u00c9t\u00e9.h", L"\u00e9T\u00c9.H", L"\u03c3\u03c2.c",
    L"\u03a3\u03a3.C", L"\u0130ndex", L"\u0131ndex", L"index", L"stra\u00dfe", L"STRASSE", L"\uff21.txt",
    L"\uff41.TXT", L"a.", L"a..", L"a ", L" a", L"\u00ff", L"\u0178"};

std::vector<size_t> BruteForce(const CFoldedNames& names, const std::wstring& probe)
{
    std::vector<size_t> found;
    for (size_t i = 0; i < names.Size(); ++i)
        if (_wcsicmp(names.Name(i), probe.c_str()) == 0)
            found.push_back(i);
    return found;
}

std::wstring Changed(std::wstring name, bool upper)
{
    for (wchar_t& c : name)
        c = static_cast<wchar_t>(upper ? std::towupper(c) : std::towlower(c));
    return name;
}

} // namespace

TEST(FoldedNames, FindsEveryNameTheComparisonCallsEqual)
{
    CFoldedNames names;
    for (int i = 0; i < 300; ++i)  // past several growths of the table
        names.Add((L"file-" + std::to_wstring(i) + (i % 2 ? L".txt" : L".TXT")).c_str());
    for (const wchar_t* name : kNames)
        names.Add(name);
    ASSERT_EQ(300u + std::size(kNames), names.Size()) << "every name differs from the others character for character";

    std::vector<std::wstring> probes;
    for (size_t i = 0; i < names.Size(); ++i) {
        probes.push_back(names.Name(i));
        probes.push_back(Changed(names.Name(i), true));
        probes.push_back(Changed(names.Name(i), false));
    }
    probes.push_back(L"absent.txt");
    probes.push_back(L"");
    for (const std::wstring& probe : probes) {
        std::vector<size_t> found;
        names.FindNoCase(probe.c_str(), found);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(BruteForce(names, probe), found) << "probe of " << probe.size() << " characters, first U+"
                                                   << std::hex << (probe.empty() ? 0 : static_cast<int>(probe[0]));
    }
}

TEST(FoldedNames, KeepsEachExactNameOnce)
{
    CFoldedNames names;
    const size_t first = names.Add(L"a.txt");
    EXPECT_EQ(first, names.Add(L"a.txt"));
    const size_t upper = names.Add(L"A.TXT");
    EXPECT_NE(first, upper);
    EXPECT_EQ(upper, names.Find(L"A.TXT"));
    EXPECT_EQ(CFoldedNames::npos, names.Find(L"A.txt"));
    EXPECT_STREQ(L"a.txt", names.Name(first));
    names.Clear();
    EXPECT_EQ(0u, names.Size());
    EXPECT_EQ(CFoldedNames::npos, names.Find(L"a.txt"));
    std::vector<size_t> found{7};
    names.FindNoCase(L"a.txt", found);
    EXPECT_TRUE(found.empty());
}
