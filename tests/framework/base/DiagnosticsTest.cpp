// TRACE and ASSERT as a Debug build has them (this unit is compiled with _DEBUG, the one next to
// it without): TRACE's text and a failed assertion's file and line reach the debugger, the
// assertion's report decides what happens next, and a console program without a report of
// its own says so on its standard error and ends instead of waiting for a click.
#include <afx.h>
#include "DebuggerOutput.h"
#include <gtest/gtest.h>
#include <string>

// In ReleaseDiagnostics.cpp, built without _DEBUG.
int ReleaseDiagnosticsEvaluations();

namespace {

// Records each failed assertion and lets the program go on.
struct RecordedAssertions {
    static std::string s_text;
    RecordedAssertions() { m_pfnBefore = fw::SetAssertReport(Record); }
    ~RecordedAssertions() { fw::SetAssertReport(m_pfnBefore); }
    static BOOL AFXAPI Record(LPCSTR lpszFileName, int nLine)
    {
        s_text += std::string(lpszFileName) + ":" + std::to_string(nLine) + "\n";
        return FALSE;
    }
    fw::AssertReport m_pfnBefore = nullptr;
};
std::string RecordedAssertions::s_text;

std::string At(int nLine)
{
    return std::string(__FILE__) + ":" + std::to_string(nLine) + "\n";
}

std::string FailedAt(int nLine)
{
    return "assertion failed in file " + std::string(__FILE__) + " in line " + std::to_string(nLine) + "\n";
}

} // namespace

TEST(Trace, FormatsAsPrintfAndSendsTheTextToTheDebugger)
{
    DebuggerOutput output;
    TRACE("plain text\n");
    EXPECT_EQ("plain text\n", output.Take());
    TRACE("%d and %s, %04x\n", 42, "words", 0xBEEF);
    EXPECT_EQ("42 and words, beef\n", output.Take());
    TRACE0("taken as it is: %d\n");
    EXPECT_EQ("taken as it is: %d\n", output.Take());
    TRACE1("%s", "one");
    TRACE2(" %s %d", "two", 2);
    TRACE3(" %c%c%c", 't', 'r', 'i');
    EXPECT_EQ("one two 2 tri", output.Take());
    const std::string long_text(3000, 'x');
    TRACE("%s", long_text.c_str());
    EXPECT_EQ(long_text, output.Take()) << "a text longer than a line arrives whole";
}

TEST(Assert, AFailureSendsItsFileAndLineToTheDebuggerAndAsksTheReport)
{
    DebuggerOutput output;
    RecordedAssertions recorded;
    RecordedAssertions::s_text.clear();
    int nEvaluated = 0;
    ASSERT(++nEvaluated == 1);
    VERIFY(++nEvaluated == 2);
    EXPECT_EQ(2, nEvaluated) << "each expression is evaluated once";
    EXPECT_EQ("", RecordedAssertions::s_text) << "true assertions report nothing";
    EXPECT_EQ("", output.Take());

    const int nLine = __LINE__ + 1;
    ASSERT(nEvaluated == 0);
    EXPECT_EQ(At(nLine), RecordedAssertions::s_text);
    EXPECT_EQ(FailedAt(nLine), output.Take());

    RecordedAssertions::s_text.clear();
    CObject* pNone = nullptr;
    const int nValidLine = __LINE__ + 1;
    ASSERT_VALID(pNone);
    const int nVerifyLine = __LINE__ + 1;
    VERIFY(nEvaluated == 0);
    EXPECT_EQ(At(nValidLine) + At(nVerifyLine), RecordedAssertions::s_text);
}

TEST(AssertDeathTest, AConsoleProgramWithNoReportOfItsOwnWritesTheFailureAndEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            fw::SetAssertReport(nullptr);
            ASSERT(false);
        },
        testing::ExitedWithCode(3), "Debug Assertion Failed!");
}

TEST(ReleaseDiagnostics, CompileToNothingButVerifysExpression)
{
    DebuggerOutput output;
    RecordedAssertions recorded;
    RecordedAssertions::s_text.clear();
    EXPECT_EQ(1, ReleaseDiagnosticsEvaluations()) << "only VERIFY's expression is evaluated";
    EXPECT_EQ("", RecordedAssertions::s_text);
    EXPECT_EQ("", output.Take());
}
