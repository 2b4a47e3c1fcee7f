// Command-line parsing: quoting, flags and the shell command they select.
#include <gtest/gtest.h>
#include <string>
#include "TestApp.h"

namespace {

// Feeds command lines to AfxWinInit and ParseCommandLine, then compares the command, names and
// flags left in CCommandLineInfo. Each row of the table gets its own CTestApp and its own info
// object, so nothing parsed from one row reaches the next. The second test skips parsing: it hands
// prepared commands to ProcessShellCommand and checks whether each one reports success.
TEST(CommandLine, ParsesTheShellCommandFileNamesAndFlags)
{
    using Info = CCommandLineInfo;
    // A backslash before a quote makes the quote literal, so C:\dir\"quoted" becomes
    // C:\dir"quoted, while a doubled backslash before a closing quote gives one backslash. The
    // first plain argument is the file and, after /pt, the second is the printer; in "a.cpp b.cpp"
    // the second changes nothing. Unknown flags are skipped.
    const struct {
        const char* line;
        int command;
        const char* file;
        const char* printer;
        BOOL embedded;
        BOOL automated;
    } cases[] = {
        {"", Info::FileNew, "", "", FALSE, FALSE},
        {"   ", Info::FileNew, "", "", FALSE, FALSE},
        {"a.cpp", Info::FileOpen, "a.cpp", "", FALSE, FALSE},
        {"\"C:\\my files\\a b.cpp\"", Info::FileOpen, "C:\\my files\\a b.cpp", "", FALSE, FALSE},
        {"C:\\dir\\\"quoted\"", Info::FileOpen, "C:\\dir\"quoted", "", FALSE, FALSE},
        {"\"C:\\dir\\\\\"", Info::FileOpen, "C:\\dir\\", "", FALSE, FALSE},
        {"a.cpp b.cpp", Info::FileOpen, "a.cpp", "", FALSE, FALSE},
        {"/p a.cpp", Info::FilePrint, "a.cpp", "", FALSE, FALSE},
        {"/pt a.cpp \"Laser 1\" drv port", Info::FilePrintTo, "a.cpp", "Laser 1", FALSE, FALSE},
        {"/dde", Info::FileDDE, "", "", FALSE, FALSE},
        {"-DDE", Info::FileDDE, "", "", FALSE, FALSE},
        {"/Embedding", Info::FileNew, "", "", TRUE, FALSE},
        {"-Automation", Info::FileNew, "", "", FALSE, TRUE},
        {"/Register", Info::AppRegister, "", "", FALSE, FALSE},
        {"/regserver", Info::AppRegister, "", "", FALSE, FALSE},
        {"/Unregister", Info::AppUnregister, "", "", FALSE, FALSE},
        {"/Unregserver", Info::AppUnregister, "", "", FALSE, FALSE},
        {"/unknown a.cpp", Info::FileOpen, "a.cpp", "", FALSE, FALSE},
        {"/", Info::FileNew, "", "", FALSE, FALSE},
    };
    for (const auto& c : cases) {
        CTestApp app;
        char line[256];
        // The case is copied because AfxWinInit takes a writable string; lstrcpynA cuts at 255
        // characters and adds the terminator.
        lstrcpynA(line, c.line, sizeof(line));
        // This must come before ParseCommandLine, since the text reaches the application through
        // this call alone.
        ASSERT_TRUE(AfxWinInit(GetModuleHandle(nullptr), nullptr, line, SW_SHOW));
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(c.command, (int)info.m_nShellCommand) << "[" << c.line << "]";
        EXPECT_STREQ(c.file, (LPCTSTR)info.m_strFileName) << "[" << c.line << "]";
        EXPECT_STREQ(c.printer, (LPCTSTR)info.m_strPrinterName) << "[" << c.line << "]";
        EXPECT_EQ(c.embedded, info.m_bRunEmbedded) << "[" << c.line << "]";
        EXPECT_EQ(c.automated, info.m_bRunAutomated) << "[" << c.line << "]";
        // The splash screen is expected unless the run is embedded or automated; the /dde rows
        // still expect it.
        EXPECT_EQ(!c.embedded && !c.automated, info.m_bShowSplash) << "[" << c.line << "]";
    }
}

TEST(CommandLine, ProcessShellCommandWithoutAnythingToOpen)
{
    CTestApp app;
    CCommandLineInfo nothing;
    nothing.m_nShellCommand = CCommandLineInfo::FileNothing;
    EXPECT_TRUE(app.ProcessShellCommand(nothing));
    CCommandLineInfo registerOnly;
    registerOnly.m_nShellCommand = CCommandLineInfo::AppRegister;
    // A registration run reports FALSE, which tells start-up code to end instead of opening the
    // main window.
    EXPECT_FALSE(app.ProcessShellCommand(registerOnly));
    // No template: File New cannot make a document window.
    CCommandLineInfo fileNew;
    EXPECT_FALSE(app.ProcessShellCommand(fileNew));
}

}  // namespace
