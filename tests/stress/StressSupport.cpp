// The stress suites' shared helpers, and the run's closing summary line: an environment
// whose tear-down prints the figures, and a last-chance handler that still prints them
// (with the crash counted) when a fault takes the process down.
#include "StressSupport.h"
#include <psapi.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include "DemoTestSupport.h"
#include "FakeShellItem.h"
#include "ShellTree.h"
#include "Sylvanet.h"

namespace {

// Count of shell-tree objects alive before the first test, set in SummaryEnvironment::SetUp;
// OurLiveObjects subtracts it so that those are not reported as left behind.
LONG g_shellTreeBaseline = 0;

// A suite counts once at least one selected test was not skipped: 3 selected and 3 skipped gives 3
// > 3 and is left out, as is a suite the filter excludes (0 > 0).
int CountSuitesRun()
{
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    int suites = 0;
    for (int i = 0; i < unit.total_test_suite_count(); ++i)
        if (unit.GetTestSuite(i)->test_to_run_count() > unit.GetTestSuite(i)->skipped_test_count())
            ++suites;
    return suites;
}

// An exception that gtest caught in a test body counts as a crash: it would have left
// the program had gtest not been there.
int CountExceptionsCaught()
{
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    int crashes = 0;
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const testing::TestResult& result = *suite.GetTestInfo(j)->result();
            for (int k = 0; k < result.total_part_count(); ++k)
                if (std::strstr(result.GetTestPartResult(k).message(), "exception thrown in"))
                    ++crashes;
        }
    }
    return crashes;
}

void PrintSummary(int crashes)
{
    const StressFigures& f = Figures();
    char growth[32] = "not measured";
    if (f.growthMeasured)
        std::snprintf(growth, sizeof(growth), "%+.1f MB", f.growthMB);
    std::printf("stress: %d suites, %d masks, %d paths, %d windows, %d rebuilds, %d faults, %d re-entrant cases, %d crashes, "
                "%ld objects left, %s\n",
                CountSuitesRun(), f.masks, f.paths, f.windows, f.rebuilds, f.faults, f.reentrantCases, crashes,
                OurLiveObjects(), growth);
    std::fflush(stdout);
}

// Runs when no other handler took the exception. A fault outside a test has no current test info
// and prints "?.?". When the address lies in no module, the name stays "?" and the offset is taken
// from a null base.
LONG WINAPI LastChance(EXCEPTION_POINTERS* info)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    HMODULE module = nullptr;
    char name[MAX_PATH] = "?";
    // With FROM_ADDRESS the pointer is an address inside the module, not a name;
    // UNCHANGED_REFCOUNT means there is no handle to release. A fault at 0x00401234 in a module
    // loaded at 0x00400000 prints offset 0x1234.
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCSTR>(info->ExceptionRecord->ExceptionAddress), &module))
        GetModuleFileNameA(module, name, sizeof(name));
    std::printf("stress: CRASH 0x%08lX at %p (%s, offset 0x%lx) in %s.%s\n", info->ExceptionRecord->ExceptionCode,
                info->ExceptionRecord->ExceptionAddress, name,
                static_cast<unsigned long>(static_cast<const char*>(info->ExceptionRecord->ExceptionAddress) -
                                           reinterpret_cast<const char*>(module)),
                test ? test->test_suite_name() : "?", test ? test->name() : "?");
    // The extra 1 is the present fault, which gtest has not recorded as a test result.
    PrintSummary(CountExceptionsCaught() + 1);
    ExitProcess(3);
}

class SummaryEnvironment : public testing::Environment {
public:
    // gtest calls it before the first test, so the baseline is taken before a test can create
    // shell-tree objects.
    void SetUp() override
    {
        g_shellTreeBaseline = ShellTreeLiveObjects();
        SetUnhandledExceptionFilter(LastChance);
    }
    void TearDown() override { PrintSummary(CountExceptionsCaught()); }
};

// The initializer registers the environment before main runs the tests; gtest owns the object and
// deletes it, so nothing here may.
testing::Environment* const g_summary = testing::AddGlobalTestEnvironment(new SummaryEnvironment);

} // namespace

// One instance for the whole run, built at the first call: the tests add their figures to it and
// PrintSummary reads them at the end.
StressFigures& Figures()
{
    static StressFigures figures;
    return figures;
}

SIZE_T PrivateBytes()
{
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    // The API tells the extended structure from the shorter one by its size, hence cb and the
    // cast. The structure starts zeroed, so a failed call yields 0.
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof(counters));
    // Wine leaves PrivateUsage 0 and reports the same figure as PagefileUsage, which is
    // what Windows' PrivateUsage equals.
    return counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
}

// Sums three separate counters. Tests compare the result with the value at their own start, not
// with zero, so objects left by an earlier test are not blamed on them.
LONG OurLiveObjects()
{
    return SylvanetObjectCount() + (ShellTreeLiveObjects() - g_shellTreeBaseline) + FakeShellItemLiveObjects();
}

// The same state gives the same sequence, so a run can be repeated. State 1 becomes 8193, stays
// 8193 after the right shift, and returns 270369. The state must not be 0, as shifts and XORs
// would keep it there.
uint32_t StressRandom::Next()
{
    // xorshift32
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
}

namespace {

// Pieces a user or a damaged setting might produce; several are invalid in a
// double-byte code page (a lead byte alone, or followed by a byte that cannot trail).
const char* const kPieces[] = {
    "*.*", "*", "", "?", "*.", ".*", ".", "..", "...", "*.cpp", "*.TXT", "*.c*p", "**", "*?*", "?.??",
    "C:*.cpp", "Z:\\tmp\\*.txt", "\\\\server\\share\\*.h", "a/b/c*.h", "dir\\", "dir/", "/", "\\", "C:", "C:\\",
    "..\\..\\*.cpp", "../*", "file.txt:stream", "*.txt:$DATA", "*:*", ":", "::", "a:b:c", "<>|\"", "con", "NUL",
    "aux.txt", "COM1", "*.txt ", "  *.TXT\t", "\x81", "\x81\x20", "\x82\x7f", "\x9f", "\xe9t\xe9.txt", "\xff\xfe",
    "*.\x83\x40", "\x81*", "%s%n", "\\\\?\\C:\\*", "\\\\.\\pipe\\*", "*.*.*", ". .", "*. ", "~*",
};

// AwkwardText indexes these two strings with the literal lengths 2 and 6; a change to either
// string needs the matching number changed there.
const char kDelimiters[] = ",;";
const char kBlanks[] = " \t\r\n\v\f";

char AnyByte(StressRandom& random)
{
    return static_cast<char>(1 + random.Below(255));   // never NUL: it would end the text
}

} // namespace

// One draw picks the kind of text. Three of the eight values share the list of pieces, making it
// the most frequent kind. The result can be empty, for instance when the first kind draws length
// 0.
std::string AwkwardText(StressRandom& random)
{
    std::string text;
    switch (random.Below(8)) {
    case 0: {   // random bytes
        uint32_t n = random.Below(64);
        for (uint32_t i = 0; i < n; ++i)
            text += AnyByte(random);
        break;
    }
    case 1: {   // very long: one mask, or very many
        uint32_t n = 300 + random.Below(random.OneIn(2) ? 40000 : 2000);
        // The shorter range ends at 2299, so a single long mask comes from the 40000 range alone;
        // a small draw from that range builds a list instead. The comma after a piece guarantees
        // progress even when the piece is empty.
        if (n > 2300) {
            text.assign(n, 'a' + static_cast<char>(random.Below(26)));
            text += random.OneIn(2) ? ".txt" : "*";
        } else {
            while (text.size() < n)
                text += std::string(kPieces[random.Below(sizeof(kPieces) / sizeof(kPieces[0]))]) + ",";
        }
        break;
    }
    case 2: {   // delimiters only
        uint32_t n = random.Below(40);
        for (uint32_t i = 0; i < n; ++i)
            text += kDelimiters[random.Below(2)];
        break;
    }
    case 3: {   // blanks and delimiters only
        uint32_t n = random.Below(40);
        for (uint32_t i = 0; i < n; ++i)
            text += random.OneIn(3) ? kDelimiters[random.Below(2)] : kBlanks[random.Below(6)];
        break;
    }
    case 4:
    case 5:
    case 6: {   // a list of awkward pieces with random delimiters and blanks
        uint32_t n = 1 + random.Below(7);
        for (uint32_t i = 0; i < n; ++i) {
            // No delimiter goes before the first piece, but an empty piece can still leave one at
            // the start or two in a row.
            if (i)
                text += kDelimiters[random.Below(2)];
            if (random.OneIn(3))
                text += kBlanks[random.Below(6)];
            text += kPieces[random.Below(sizeof(kPieces) / sizeof(kPieces[0]))];
            if (random.OneIn(3))
                text += kBlanks[random.Below(6)];
            if (random.OneIn(4))
                text += AnyByte(random);
        }
        break;
    }
    default: {  // wildcards, separators, dots and colons in odd places
        static const char kOdd[] = "*?.:\\/,; \t~$ab\x81\xe9";
        uint32_t n = 1 + random.Below(30);
        // The - 1 keeps the literal's terminating NUL out of the choice.
        for (uint32_t i = 0; i < n; ++i)
            text += kOdd[random.Below(sizeof(kOdd) - 1)];
        break;
    }
    }
    return text;
}

// An empty result stands for an empty file as well as one that cannot be opened, which is why
// Checksum tests for existence first. Write sharing allows reading a file that another handle
// holds open for writing.
std::string FileBytes(const std::wstring& path)
{
    HANDLE h = CreateFileW(ExtendedPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::string();
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(h, buffer, sizeof(buffer), &read, nullptr) && read)
        bytes.append(buffer, read);
    CloseHandle(h);
    return bytes;
}

// A missing file gives an empty string, an empty one "0 bytes, fnv 811c9dc5", so deletion and
// truncation both show up in a comparison.
std::string Checksum(const std::wstring& path)
{
    if (GetFileAttributesW(ExtendedPath(path).c_str()) == INVALID_FILE_ATTRIBUTES)
        return std::string();
    std::string bytes = FileBytes(path);
    uint32_t hash = 2166136261u;
    // The bytes are taken as unsigned char, since a negative char would be sign-extended and flip
    // the upper bits. The multiplication wraps at 32 bits by design.
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 16777619u;
    char text[48];
    std::snprintf(text, sizeof(text), "%u bytes, fnv %08x", static_cast<unsigned>(bytes.size()), hash);
    return text;
}

// Replaces the contents of an existing file; the parent folder must already exist.
bool MakeFile(const std::wstring& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(ExtendedPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    return true;
}

namespace {

struct Answerer {
    std::function<bool(HWND)> match;
    std::function<void(HWND)> act;
    std::vector<int> buttons;
    bool acted = false;
    int others = 0;
};
// Points to a local of the innermost RunAnswering in progress, and is null outside one; the timer
// callback has no other way to reach it.
Answerer* g_pAnswerer = nullptr;

// Called for each top-level window of the thread; TRUE continues the enumeration. Without an act
// function, match is not consulted, so a file dialog is then answered and counted like any other.
// That is how a caller can expect 0 dialogs from a plain Save.
BOOL CALLBACK AnswerWindow(HWND hwnd, LPARAM)
{
    char cls[32] = "";
    GetClassNameA(hwnd, cls, sizeof(cls));
    if (!IsWindowVisible(hwnd) || std::strcmp(cls, "#32770") != 0)
        return TRUE;
    Answerer& a = *g_pAnswerer;
    if (!a.acted && a.act && a.match && a.match(hwnd)) {
        // Set before act runs, because act may dispatch messages and let another timer tick in,
        // which would act a second time.
        a.acted = true;
        a.act(hwnd);
        return FALSE;
    }
    if (GetPropA(hwnd, "stress.answered"))
        return TRUE;
    // The mark stays on the window, so later ticks neither count the dialog again nor post to it
    // again while it is closing.
    SetPropA(hwnd, "stress.answered", reinterpret_cast<HANDLE>(1));
    ++a.others;
    // Posted rather than sent, so that the dialog handles the buttons in its own message loop and
    // is not destroyed in the middle of the enumeration.
    for (int button : a.buttons)
        PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    return TRUE;
}

void CALLBACK AnswerTimer(HWND, UINT, UINT_PTR, DWORD)
{
    // A tick already queued can still be dispatched after KillTimer, when no answerer is set.
    if (g_pAnswerer)
        EnumThreadWindows(GetCurrentThreadId(), AnswerWindow, 0);
}

} // namespace

int RunAnswering(const std::function<void()>& command, const std::function<bool(HWND)>& match,
                 const std::function<void(HWND)>& act, bool* pActed, const std::vector<int>& buttons)
{
    Answerer answerer{match, act, buttons};
    Answerer* pOuter = g_pAnswerer;
    g_pAnswerer = &answerer;
    UINT_PTR timer = SetTimer(nullptr, 0, 40, AnswerTimer);
    command();
    KillTimer(nullptr, timer);
    g_pAnswerer = pOuter;
    PumpMessages();
    if (pActed)
        *pActed = answerer.acted;
    return answerer.others;
}
