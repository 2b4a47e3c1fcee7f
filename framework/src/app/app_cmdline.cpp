// The command line: splitting it into parameters (the C runtime's quoting
// rules), CCommandLineInfo's reading of flags and names, ParseCommandLine.
#include <afxwin.h>
#include <string>
#include <vector>

namespace {

// Backslashes are literal unless they precede a quote: 2n of them and a quote
// give n backslashes and toggle quoting, 2n+1 give n and a literal quote.
// Inside quotes, "" is a literal quote.
std::vector<std::string> SplitCommandLine(const char* line)
{
    std::vector<std::string> args;
    // A null line is read as an empty one and gives no parameters.
    const char* p = line ? line : "";
    for (;;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            return args;
        std::string arg;
        bool quoted = false;
        // Blanks end a parameter only outside quotes, so a quote that is never closed takes in the
        // rest of the line.
        while (*p && (quoted || (*p != ' ' && *p != '\t'))) {
            if (*p == '\\') {
                size_t count = 0;
                while (*p == '\\') {
                    ++count;
                    ++p;
                }
                // Three backslashes and a quote append one backslash and a literal quote. With
                // four, two backslashes are appended and the quote stays at p, so that the next
                // pass treats it as a delimiter.
                if (*p == '"') {
                    arg.append(count / 2, '\\');
                    if (count % 2) {
                        arg += '"';
                        ++p;
                    }
                } else {
                    arg.append(count, '\\');
                }
            } else if (*p == '"') {
                if (quoted && p[1] == '"') {
                    arg += '"';
                    p += 2;
                } else {
                    quoted = !quoted;
                    ++p;
                }
            } else {
                arg += *p++;
            }
        }
        // Pushed even when empty, so a pair of quotes with nothing between them counts as a
        // parameter.
        args.push_back(arg);
    }
}

}  // namespace

CCommandLineInfo::CCommandLineInfo()
    : m_bShowSplash(TRUE), m_bRunEmbedded(FALSE), m_bRunAutomated(FALSE), m_bRegisterPerUser(FALSE),
      m_nShellCommand(FileNew)
{
}

void CCommandLineInfo::ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast)
{
    if (!pszParam)
        pszParam = "";
    if (bFlag)
        ParseParamFlag(pszParam);
    else
        ParseParamNotFlag(pszParam);
    ParseLast(bLast);
}

void CCommandLineInfo::ParseParamFlag(const char* pszParam)
{
    const struct {
        const char* flag;
        int command;    // -2: leaves the command as it is
        BOOL perUser;
    } kFlags[] = {
        {"pt", FilePrintTo, FALSE},
        {"p", FilePrint, FALSE},
        {"dde", FileDDE, FALSE},
        {"Register", AppRegister, FALSE},
        {"Regserver", AppRegister, FALSE},
        {"RegisterPerUser", AppRegister, TRUE},
        {"RegserverPerUser", AppRegister, TRUE},
        {"Unregister", AppUnregister, FALSE},
        {"Unregserver", AppUnregister, FALSE},
        {"UnregisterPerUser", AppUnregister, TRUE},
        {"UnregserverPerUser", AppUnregister, TRUE},
        {"Embedding", -2, FALSE},
        {"Automation", -2, FALSE},
    };
    // Whole names are compared without regard to case, so "p" cannot match "pt" and the table
    // order does not matter. A flag found nowhere in the table is ignored.
    for (const auto& f : kFlags) {
        if (lstrcmpiA(pszParam, f.flag) != 0)
            continue;
        if (f.command != -2) {
            m_nShellCommand = static_cast<decltype(m_nShellCommand)>(f.command);
            m_bRegisterPerUser = f.perUser;
        } else if (lstrcmpiA(f.flag, "Embedding") == 0) {
            m_bRunEmbedded = TRUE;
            m_bShowSplash = FALSE;
        } else {
            m_bRunAutomated = TRUE;
            m_bShowSplash = FALSE;
        }
        return;
    }
}

// Names are taken by position: "/pt a.txt Laser drv port" fills file, printer, driver and port in
// turn. The flag must come before the second name, because without FilePrintTo in force further
// names are dropped.
void CCommandLineInfo::ParseParamNotFlag(const char* pszParam)
{
    if (m_strFileName.IsEmpty())
        m_strFileName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast)
{
    if (!bLast)
        return;
    // Only the untouched default turns into FileOpen: "a.txt" alone opens the file, while "/p
    // a.txt" stays FilePrint. An empty command line never gets here and keeps FileNew.
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
    m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
}

void CWinApp::SetCommandLine(LPCTSTR lpszCmdLine)
{
    size_t n = lpszCmdLine ? strlen(lpszCmdLine) : 0;
    m_cmdLine.assign(lpszCmdLine ? lpszCmdLine : "", (lpszCmdLine ? lpszCmdLine : "") + n);
    m_cmdLine.push_back('\0');
    // Points into the object's own copy, so it has to be set again after each assignment, which
    // may move the buffer.
    m_lpCmdLine = m_cmdLine.data();
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    // The first parameter gets no special treatment, so the stored line must not begin with the
    // program's name, which would be taken for the file name.
    std::vector<std::string> args = SplitCommandLine(m_lpCmdLine);
    for (size_t i = 0; i < args.size(); ++i) {
        const char* param = args[i].c_str();
        BOOL flag = (param[0] == '-' || param[0] == '/');
        if (flag)
            ++param;
        rCmdInfo.ParseParam(param, flag, i + 1 == args.size());
    }
}
