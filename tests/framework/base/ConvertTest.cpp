// The conversion classes: round trips, the code page argument, invalid byte
// sequences, unrepresentable characters, null input, long text, no memory.
#include <afx.h>
#include <gtest/gtest.h>
#include <string>
#include "FailAlloc.h"

namespace {

// Checks the narrow and wide conversion classes against fixed tables, against the Windows
// conversion functions and under forced allocation failure. Most tests convert in a temporary,
// which lives until the end of the full expression, long enough for the comparison to read its
// buffer. Failures arrive as exceptions thrown by pointer. Texts of 3000 characters are used to
// get past any small internal buffer and reach the allocating path.
TEST(Convert, RoundTripInEachCodePage)
{
    struct Case {
        UINT codePage;
        const char* bytes;
        const wchar_t* wide;
    } cases[] = {
        {CP_UTF8, "caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80", L"caf\x00e9 \x2014 \xD83D\xDE00"},
        {1252, "caf\xE9 \x97", L"caf\x00e9 \x2014"},
        {437, "caf\x82", L"caf\x00e9"},
        {CP_UTF8, "", L""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(CA2W(c.bytes, c.codePage), c.wide) << "code page " << c.codePage;
        EXPECT_STREQ(CW2A(c.wide, c.codePage), c.bytes) << "code page " << c.codePage;
    }
    EXPECT_STREQ(CW2A(CA2W("plain ascii")), "plain ascii");
    EXPECT_STREQ(CT2W("t"), L"t");
    EXPECT_STREQ(CW2T(L"t"), "t");
    EXPECT_STREQ(CT2CA("t"), "t");
}

TEST(Convert, DefaultIsTheThreadCodePage)
{
    // In UTF-8 the first two bytes are one character, but in a single-byte code page they are two,
    // so the choice of code page shows in the result.
    const char bytes[] = "\xC3\xA9\x41";
    wchar_t expected[8] = {};
    MultiByteToWideChar(CP_THREAD_ACP, 0, bytes, -1, expected, 8);
    EXPECT_STREQ(CA2W(bytes), expected);
    EXPECT_STREQ(CA2W(bytes, CP_THREAD_ACP), expected);
    if (GetACP() != CP_UTF8) {
        EXPECT_STRNE(CA2W(bytes, CP_UTF8), expected);
    }
}

TEST(Convert, InvalidSequenceRaisesOleException)
{
    // In turn: a byte that never occurs in UTF-8, a sequence cut off by the end, one broken by a
    // plain letter, and an overlong form of the slash.
    for (const char* bad : {"\xFF", "ok\xC3", "\xE2\x80x", "\xC0\xAF"}) {
        HRESULT sc = S_OK;
        try {
            CA2W w(bad, CP_UTF8);
        } catch (COleException* e) {
            sc = e->m_sc;
            e->Delete();
        }
        EXPECT_EQ(sc, HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION)) << "bytes " << bad;
    }
    std::string longBad(1000, 'a');
    longBad += '\xFF';
    EXPECT_THROW(CA2W(longBad.c_str(), CP_UTF8), COleException*);
}

TEST(Convert, UnrepresentableCharactersAreReplaced)
{
    // The literal is split because the hex escape would otherwise take the following b as another
    // digit. Code page 1252 lacks the character, so the default "?" replaces it.
    CW2A a(L"a\x4E2D" L"b", 1252);
    EXPECT_STREQ(a, "a?b");
}

TEST(Convert, NullGivesNullAndLongTextGoesToTheHeap)
{
    EXPECT_EQ(static_cast<LPWSTR>(CA2W(nullptr)), nullptr);
    EXPECT_EQ(static_cast<LPSTR>(CW2A(nullptr)), nullptr);
    EXPECT_EQ(static_cast<LPSTR>(CA2T(nullptr)), nullptr);
    std::string text(3000, 'q');
    CA2W w(text.c_str());
    EXPECT_EQ(wcslen(w), 3000u);
    EXPECT_STREQ(CW2A(w), text.c_str());
    EXPECT_STREQ(CA2T(text.c_str()), text.c_str());
}

TEST(Convert, NoMemoryRaisesMemoryException)
{
    std::string text(3000, 'q');
    // The size includes the terminator: 3001 wide characters of 2 bytes are 6002 bytes.
    FailNextNothrowNew(3001 * sizeof(wchar_t));
    EXPECT_THROW(CA2W(text.c_str()), CMemoryException*);
    EXPECT_EQ(DisarmNothrowNew(), 1);
    std::wstring wide(3000, L'q');
    FailNextNothrowNew(3001);
    EXPECT_THROW(CW2A(wide.c_str()), CMemoryException*);
    EXPECT_EQ(DisarmNothrowNew(), 1);
}

} // namespace
