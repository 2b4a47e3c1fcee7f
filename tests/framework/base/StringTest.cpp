// CStringT: tokenizing, trimming, comparing, searching, extracting, editing,
// formatting, buffers, the string table and running out of memory.
#include <afx.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "FailAlloc.h"

namespace {

// Runs the string class through tables of inputs and expected results, with single checks for what
// a table does not fit. This helper supports the tokenizing tests: it calls Tokenize with one
// running position until an empty token comes back, then reports the tokens and the final
// position. Other tests change one string step by step, so each expectation there depends on the
// steps before it. The last test forces allocations to fail and checks that the old text survives.
std::vector<std::string> Tokens(const CString& text, const char* delimiters, int* endPosition)
{
    std::vector<std::string> result;
    int pos = 0;
    for (CString token = text.Tokenize(delimiters, pos); !token.IsEmpty(); token = text.Tokenize(delimiters, pos))
        result.emplace_back(token.GetString());
    *endPosition = pos;
    return result;
}

// Runs of delimiters give no empty tokens: ",;a;;b," yields just "a" and "b". Spaces are kept
// unless listed, so "a, ,b" has a token of one space, and an empty delimiter set returns the whole
// text.
TEST(StringTokenize, SkipsDelimiterRunsAndEndsWithMinusOne)
{
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    } cases[] = {
        {" *.cpp , *.h,,*.txt;", ",;", {" *.cpp ", " *.h", "*.txt"}},
        {",;a;;b,", ",;", {"a", "b"}},
        {"a, ,b", ",;", {"a", " ", "b"}},
        {",;;,", ",;", {}},
        {"", ",;", {}},
        {"*.*", ",;", {"*.*"}},
        {"one two", "", {"one two"}},
    };
    for (const Case& c : cases) {
        int end = 0;
        EXPECT_EQ(Tokens(c.text, c.delimiters, &end), c.tokens) << "text \"" << c.text << "\"";
        EXPECT_EQ(end, -1) << "text \"" << c.text << "\"";
    }
}

TEST(StringTokenize, PositionMovesPastEachDelimiter)
{
    CString text("ab,,cd");
    int pos = 0;
    EXPECT_STREQ(text.Tokenize(",", pos), "ab");
    // "ab" ends at index 2 and the position moves past that one comma, to 3. The second comma is
    // skipped by the next call.
    EXPECT_EQ(pos, 3);
    EXPECT_STREQ(text.Tokenize(",", pos), "cd");
    // "cd" runs to the end at index 6, and the position still moves one further, to 7. Only the
    // following call, which finds nothing, sets -1.
    EXPECT_EQ(pos, 7);
    EXPECT_STREQ(text.Tokenize(",", pos), "");
    EXPECT_EQ(pos, -1);
    // A position of -1 is not a valid start, so a loop that goes on after the end gets an
    // exception.
    pos = -1;
    EXPECT_THROW(text.Tokenize(",", pos), CInvalidArgException*);
}

TEST(StringTrim, WhitespaceAndGivenCharacters)
{
    // Selects the overload under test: no argument trims whitespace, a set trims any of its
    // characters, and LeftChar passes only the first character of targets.
    enum Op { Both, Left, Right, BothSet, LeftChar, RightSet };
    struct Case {
        const char* text;
        Op op;
        const char* targets;
        const char* expected;
    } cases[] = {
        {"  *.cpp \t", Both, nullptr, "*.cpp"},
        {" \r\n\t ", Both, nullptr, ""},
        {"", Both, nullptr, ""},
        {"a b", Both, nullptr, "a b"},
        {"  x  ", Left, nullptr, "x  "},
        {"  x  ", Right, nullptr, "  x"},
        {"xyHixy", BothSet, "xy", "Hi"},
        {"..a.", LeftChar, ".", "a."},
        {"a\\\\", RightSet, "\\/", "a"},
        {"abc", BothSet, "", "abc"},
    };
    for (const Case& c : cases) {
        CString s(c.text);
        switch (c.op) {
        case Both: s.Trim(); break;
        case Left: s.TrimLeft(); break;
        case Right: s.TrimRight(); break;
        case BothSet: s.Trim(c.targets); break;
        case LeftChar: s.TrimLeft(c.targets[0]); break;
        case RightSet: s.TrimRight(c.targets); break;
        }
        EXPECT_STREQ(s, c.expected) << "text \"" << c.text << "\" op " << c.op;
        // The stored length is checked apart from the text, since a trim that moved only the
        // terminator would leave it stale.
        EXPECT_EQ(s.GetLength(), static_cast<int>(strlen(c.expected)));
    }
    CStringW w(L"\t wide \n");
    EXPECT_STREQ(w.Trim(), L"wide");
}

// Reduces a comparison result to -1, 0 or 1, as only its sign matters: 32 gives 1 - 0 = 1 and -32
// gives 0 - 1 = -1.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(StringCompare, ExactAndWithoutCase)
{
    // Exact comparison goes by character code, so lower case "abc" is greater than "ABC", and a
    // prefix is less than the longer text.
    struct Case {
        const char* a;
        const char* b;
        int compare;
        int compareNoCase;
    } cases[] = {
        {"*.*", "*.*", 0, 0},
        {"abc", "ABC", 1, 0},
        {"Z:\\Tmp\\File.TXT", "z:\\tmp\\file.txt", -1, 0},
        {"abc", "abd", -1, -1},
        {"abc", "ab", 1, 1},
        {"", "", 0, 0},
        {"", "a", -1, -1},
        {"*", "*.*", -1, -1},
    };
    for (const Case& c : cases) {
        CString a(c.a);
        EXPECT_EQ(Sign(a.Compare(c.b)), c.compare) << c.a << " vs " << c.b;
        EXPECT_EQ(Sign(a.CompareNoCase(c.b)), c.compareNoCase) << c.a << " vs " << c.b;
        EXPECT_EQ(a == CString(c.b), c.compare == 0);
        EXPECT_EQ(a != c.b, c.compare != 0);
        EXPECT_EQ(a < CString(c.b), c.compare < 0);
    }
    EXPECT_EQ(CStringW(L"Abc").CompareNoCase(L"aBC"), 0);
    // Null is compared as an empty string.
    EXPECT_GT(CString("a").Compare(nullptr), 0);
}

TEST(StringFind, CharactersSubstringsAndStart)
{
    // The dots are at 1 and 3, "cpp" starts at 4 and the length is 7. An empty search text is
    // found at the end itself, while a negative start or one past the end finds nothing.
    CString s("a.b.cpp");
    struct Case {
        const char* sub;
        int start;
        int expected;
    } cases[] = {
        {".", 0, 1}, {".", 2, 3}, {".", 4, -1}, {"cpp", 0, 4}, {"x", 0, -1},
        {".", -1, -1}, {"", 7, 7}, {"p", 8, -1}, {"b.c", 1, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.Find(c.sub, c.start), c.expected) << c.sub << " from " << c.start;
    EXPECT_EQ(s.Find('.'), 1);
    EXPECT_EQ(s.Find('.', 2), 3);
    EXPECT_EQ(s.Find('.', 7), -1);
    EXPECT_EQ(s.ReverseFind('.'), 3);
    EXPECT_EQ(s.ReverseFind('x'), -1);
    // The result is the first position holding any listed character, so "pc" finds the c at 4
    // before the p at 5.
    EXPECT_EQ(s.FindOneOf("pc"), 4);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
}

TEST(StringExtract, CountsAreClampedToTheString)
{
    CString s("abcdef");
    // A negative start becomes 0 without shortening the count, so -3 and 2 give "ab". A count past
    // the end is cut, and a negative count or a start past the end gives an empty string.
    struct Case {
        int first;
        int count;
        const char* mid;
    } cases[] = {
        {0, 6, "abcdef"}, {2, 2, "cd"}, {4, 10, "ef"}, {-3, 2, "ab"},
        {3, -1, ""}, {6, 1, ""}, {9, 2, ""}, {0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(s.Mid(c.first, c.count), c.mid) << c.first << "," << c.count;
    EXPECT_STREQ(s.Mid(2), "cdef");
    EXPECT_STREQ(s.Mid(7), "");
    EXPECT_STREQ(s.Left(2), "ab");
    EXPECT_STREQ(s.Left(-1), "");
    EXPECT_STREQ(s.Left(99), "abcdef");
    EXPECT_STREQ(s.Right(2), "ef");
    EXPECT_STREQ(s.Right(99), "abcdef");
    // Takes the leading run of characters in the set, whose order does not matter; SpanExcluding
    // instead stops at the first character in its set.
    EXPECT_STREQ(s.SpanIncluding("cba"), "abc");
    EXPECT_STREQ(s.SpanExcluding("dx"), "abc");
}

TEST(StringEdit, InsertDeleteReplaceRemoveAndCase)
{
    CString s("a,b,,c");
    EXPECT_EQ(s.Replace(",", ";;"), 3);
    EXPECT_STREQ(s, "a;;b;;;;c");
    // An empty search text replaces nothing, which avoids a match at every position.
    EXPECT_EQ(s.Replace("", "x"), 0);
    // Matches do not overlap: ";;" counts once and ";;;;" twice, three in all.
    EXPECT_EQ(s.Replace(";;", ""), 3);
    EXPECT_STREQ(s, "abc");
    EXPECT_EQ(s.Replace('b', 'B'), 1);
    // Insert returns the new length, here 3 + 2. An index past the end appends, and a negative one
    // inserts at the start.
    EXPECT_EQ(s.Insert(1, "--"), 5);
    EXPECT_STREQ(s, "a--Bc");
    EXPECT_EQ(s.Insert(99, 'z'), 6);
    EXPECT_EQ(s.Insert(-5, "<"), 7);
    EXPECT_STREQ(s, "<a--Bcz");
    EXPECT_EQ(s.Remove('-'), 2);
    // Delete also returns the new length: "<aBcz" loses its first character and 4 remain. The next
    // call asks for 99 characters, gets the two there are, and leaves "aB".
    EXPECT_EQ(s.Delete(0), 4);
    EXPECT_EQ(s.Delete(2, 99), 2);
    EXPECT_EQ(s.Delete(9, 1), 2);
    EXPECT_STREQ(s, "aB");
    EXPECT_STREQ(s.MakeUpper(), "AB");
    EXPECT_STREQ(s.MakeLower(), "ab");
    EXPECT_STREQ(s.MakeReverse(), "ba");
    s += 'c';
    s += "de";
    // The source is the string's own buffer, which may have to grow, so the text must not be lost
    // while it is being copied.
    s.Append(s);
    EXPECT_STREQ(s, "bacdebacde");
    EXPECT_STREQ(CString("x") + s.Left(2) + "y" + 'z', "xbayz");
    s.SetAt(0, 'B');
    EXPECT_EQ(s[0], 'B');
    // Reading at the length gives the terminator, but writing there is refused, since it would
    // break the termination.
    EXPECT_EQ(s.GetAt(s.GetLength()), '\0');
    EXPECT_THROW(s.SetAt(s.GetLength(), 'x'), CInvalidArgException*);
    EXPECT_THROW(s.GetAt(-1), CInvalidArgException*);
}

TEST(StringFormat, PrintfStyle)
{
    CString s;
    s.Format("%d|%5s|%-3c|%04X|%.2f", -12, "ab", 'q', 0xbeef, 2.5);
    EXPECT_STREQ(s, "-12|   ab|q  |BEEF|2.50");
    s.AppendFormat(" %s", "more");
    EXPECT_STREQ(s, "-12|   ab|q  |BEEF|2.50 more");
    // The result is 5000 characters plus two brackets, far more than a small fixed buffer would
    // hold.
    std::string big(5000, 'x');
    s.Format("[%s]", big.c_str());
    EXPECT_EQ(s.GetLength(), 5002);
    CStringW w;
    w.Format(L"%s=%d", L"wide", 7);
    EXPECT_STREQ(w, L"wide=7");
    // Strings given as they are, the way MFC code passes them.
    const CString name("name");
    // A variadic call does no conversion, so "%s" works here only if the object itself is laid out
    // as a pointer to its characters.
    s.Format("<%s|%ls>", name, CStringW(L"w"));
    EXPECT_STREQ(s, "<name|w>");
    w.Format(L"%s", CStringW(L"self"));
    // w is both target and argument, so its old text must last until the new text has been
    // formatted.
    w.AppendFormat(L"%s", w);
    EXPECT_STREQ(w, L"selfself");
    s.Format("%s", "");
    EXPECT_TRUE(s.IsEmpty());
}

TEST(StringBuffer, GetBufferAndReleaseBuffer)
{
    CString s("abc");
    char* p = s.GetBuffer(10);
    // The requested size excludes the terminator, so the ten digits and their null fit.
    ASSERT_GE(s.GetAllocLength(), 10);
    strcpy(p, "0123456789");
    s.ReleaseBuffer();
    EXPECT_STREQ(s, "0123456789");
    p = s.GetBuffer();
    p[3] = '\0';
    // Without an argument the length is found by looking for the null, so the one just written at
    // index 3 gives 3.
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);
    p = s.GetBufferSetLength(2);
    EXPECT_EQ(s.GetLength(), 2);
    // An explicit length is taken as given and cuts "01" to "0".
    s.ReleaseBuffer(1);
    EXPECT_STREQ(s, "0");
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_STREQ(s.GetString(), "");
    CString empty;
    // Even an empty string must give a buffer of its own with room for the terminator.
    empty.GetBuffer()[0] = '\0';
    empty.ReleaseBuffer();
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(StringConstruct, CharacterTypesCopiesAndMoves)
{
    EXPECT_STREQ(CStringW("plain"), L"plain");
    EXPECT_STREQ(CStringA(L"plain"), "plain");
    CStringW fromNarrow = CStringA("other type");
    CStringA fromWide = fromNarrow;
    EXPECT_STREQ(fromNarrow, L"other type");
    EXPECT_STREQ(fromWide, "other type");
    EXPECT_STREQ(CString("abcdef", 3), "abc");
    EXPECT_STREQ(CString('x', 3), "xxx");
    EXPECT_TRUE(CString(static_cast<const char*>(nullptr)).IsEmpty());
    char expected[8] = {};
    // The code page differs between machines, so the expected bytes come from Windows and not from
    // a literal.
    WideCharToMultiByte(CP_THREAD_ACP, 0, L"\x00e9", -1, expected, sizeof(expected), nullptr, nullptr);
    EXPECT_STREQ(CStringA(L"\x00e9"), expected);
    CString a("moved");
    CString b(std::move(a));
    EXPECT_STREQ(b, "moved");
    EXPECT_TRUE(a.IsEmpty());
    a = b;
    // Self-assignment must not release the text before copying it.
    a = a;
    EXPECT_STREQ(a, "moved");
    a = a.Mid(2);
    EXPECT_STREQ(a, "ved");
    BSTR bstr = CString("bstr").AllocSysString();
    EXPECT_STREQ(bstr, L"bstr");
    EXPECT_EQ(SysStringLen(bstr), 4u);
    // AllocSysString gives the caller a separate BSTR, which the caller has to free.
    SysFreeString(bstr);
}

TEST(StringResource, LoadsFromTheStringTable)
{
    CString s;
    // String tables are stored in blocks of 16 ids: 101 lies in the block from 96 to 111, and 117
    // in the next, from 112 to 127. Loading both checks the way to the right block and the place
    // within it.
    ASSERT_TRUE(s.LoadString(117));
    EXPECT_STREQ(s, "Second block");
    EXPECT_FALSE(s.LoadString(999));
    // The pointer holds only an id in its low word, so the constructor must recognise it and load
    // the string instead of reading from that address.
    EXPECT_STREQ(CString(MAKEINTRESOURCEA(117)), "Second block");
    CStringW w;
    ASSERT_TRUE(w.LoadString(118));
    EXPECT_STREQ(w, L"Em\x2014" L"dash");
    // This overload takes its format from string 101 of the table.
    s.Format(101, "you", 3);
    EXPECT_STREQ(s, "Hello you, 3");
}

TEST(StringMemory, FailedAllocationRaisesMemoryException)
{
    CString s("kept");
    // 100000 characters and the terminator make 100001 bytes.
    FailNextNothrowNew(100001);
    bool caught = false;
    try {
        s.GetBuffer(100000);
    } catch (CMemoryException* e) {
        caught = true;
        e->Delete();
    }
    EXPECT_EQ(DisarmNothrowNew(), 1);
    EXPECT_TRUE(caught);
    // The old text must still be there, so the old buffer may be given up only after the new one
    // has been obtained.
    EXPECT_STREQ(s, "kept");
    // Wide characters take 2 bytes each: 70001 of them, with the terminator, make 140002 bytes.
    FailNextNothrowNew(2 * 70001);
    EXPECT_THROW(CStringW(L'w', 70000), CMemoryException*);
    DisarmNothrowNew();
}

} // namespace
