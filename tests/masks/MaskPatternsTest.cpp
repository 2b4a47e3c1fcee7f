// A mask list's search patterns: one per mask, in order, in the literal form, read in the
// thread's ANSI code page, and made again whenever the folder, the list or the locale changes.
#include "MaskPatterns.h"
#include "TestFiles.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const LCID kEnglish = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);   // code page 1252
const LCID kJapanese = MAKELCID(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), SORT_DEFAULT);    // code page 932

std::string Text(const std::vector<std::wstring>& patterns)
{
    std::string text;
    for (const std::wstring& pattern : patterns)
        text += "[" + Utf8(pattern) + "]";
    return text;
}

// Switches the thread's locale, and with it its ANSI code page, for a scope.
class ThreadLocale {
public:
    explicit ThreadLocale(LCID lcid) : m_old(GetThreadLocale()) { m_bSet = SetThreadLocale(lcid) != FALSE; }
    ~ThreadLocale() { SetThreadLocale(m_old); }
    ThreadLocale(const ThreadLocale&) = delete;
    ThreadLocale& operator=(const ThreadLocale&) = delete;
    bool Set() const { return m_bSet; }

private:
    LCID m_old;
    bool m_bSet = false;
};

} // namespace

TEST(MaskPatterns, OnePerMaskInOrderAndMadeAgainForEachChange)
{
    ThreadLocale english(kEnglish);
    ASSERT_TRUE(english.Set());
    CMaskPatterns patterns;
    std::vector<std::string> masks = {"*.h", "", "sub\\", "*.\x82\xa0", "Makefile"};
    const char* const kInDir = "[\\\\?\\Z:\\dir\\*.h][][][\\\\?\\Z:\\dir\\*.\u201a\u00a0][\\\\?\\Z:\\dir\\Makefile]";
    EXPECT_EQ(kInDir, Text(patterns.For(L"Z:\\dir\\a.txt", masks)));
    EXPECT_EQ(kInDir, Text(patterns.For(L"Z:\\dir\\other.cpp", masks))) << "another file of the folder";
    EXPECT_EQ("[\\\\?\\Z:\\dir.\\*.h][][][\\\\?\\Z:\\dir.\\*.\u201a\u00a0][\\\\?\\Z:\\dir.\\Makefile]",
              Text(patterns.For(L"Z:\\dir.\\a.txt", masks)))
        << "a folder whose name only starts like the last one";
    EXPECT_EQ("[Z:\\x\\..\\*.h][][][Z:\\x\\..\\*.\u201a\u00a0][Z:\\x\\..\\Makefile]",
              Text(patterns.For(L"Z:\\x\\..\\a.txt", masks)))
        << "a path the literal form would change stays as it is";
    EXPECT_EQ(kInDir, Text(patterns.For(L"Z:\\dir\\a.txt", masks))) << "the first folder again";

    masks[0] = "*.c";
    EXPECT_EQ("[\\\\?\\Z:\\dir\\*.c][][][\\\\?\\Z:\\dir\\*.\u201a\u00a0][\\\\?\\Z:\\dir\\Makefile]",
              Text(patterns.For(L"Z:\\dir\\a.txt", masks)))
        << "a mask of the list changed";
    ThreadLocale japanese(kJapanese);
    ASSERT_TRUE(japanese.Set());
    EXPECT_EQ("[\\\\?\\Z:\\dir\\*.c][][][\\\\?\\Z:\\dir\\*.\u3042][\\\\?\\Z:\\dir\\Makefile]",
              Text(patterns.For(L"Z:\\dir\\a.txt", masks)))
        << "the locale changed";
    masks.push_back("*.cpp\x81");   // in code page 932 a lead byte with nothing after it
    EXPECT_EQ("[\\\\?\\Z:\\dir\\*.c][][][\\\\?\\Z:\\dir\\*.\u3042][\\\\?\\Z:\\dir\\Makefile][]",
              Text(patterns.For(L"Z:\\dir\\a.txt", masks)))
        << "a mask invalid in the code page finds nothing";
}
