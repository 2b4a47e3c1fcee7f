// What the stress suites share: the figures they report and the closing summary line,
// the process's private memory, a seeded generator of awkward text, and file checksums.
#pragma once
#include <windows.h>
#include <cstdint>
#include <functional>
#include <string>
#include "TestFiles.h"
#include <vector>

// Figures the suites fill in; the summary line at the end of the run prints them.
struct StressFigures {
    int masks = 0;              // mask texts put through the list and the filter
    int paths = 0;              // typed paths put through Set Selected Path
    int windows = 0;            // document windows opened and closed
    int rebuilds = 0;           // tree rebuilds
    int faults = 0;             // injected failures
    int reentrantCases = 0;     // events whose handler closed or emptied the tree
    double growthMB = 0;        // private memory growth over the load runs
    bool growthMeasured = false;
};
StressFigures& Figures();

// The process's private bytes (PROCESS_MEMORY_COUNTERS_EX.PrivateUsage, or PagefileUsage
// where the system leaves that empty).
SIZE_T PrivateBytes();

// Our COM objects still alive: event sinks and filters, our shell control's objects
// (beyond those alive when the run started) and fake shell items.
LONG OurLiveObjects();

// A small deterministic generator, so that a failing case can be replayed from its seed.
class StressRandom {
public:
    explicit StressRandom(uint32_t seed) : m_state(seed ? seed : 1) {}
    uint32_t Next();
    // 0 .. n-1
    uint32_t Below(uint32_t n) { return n ? Next() % n : 0; }
    bool OneIn(uint32_t n) { return Below(n) == 0; }

private:
    uint32_t m_state;
};

// An awkward text of the kind a user might type as a mask list or a path: random bytes
// (including bytes and sequences the code page does not define), very long runs,
// delimiters or blanks only, folder parts, drive prefixes, stream names, "..", and
// wildcards in odd places.
std::string AwkwardText(StressRandom& random);

// Bytes of a file and a checksum of them (size and FNV-1a); "" when it cannot be read.
std::string FileBytes(const std::wstring& path);
std::string Checksum(const std::wstring& path);

// Makes an empty file (any length of path); false when the system refuses the name.
bool MakeFile(const std::wstring& path, const std::string& bytes = std::string());

// Runs `command` (which may open modal windows on this thread) and answers them: the first
// visible dialog that `match` accepts gets `act`, which must close it; every other dialog or
// message box is counted and answered by posting `buttons` in turn. Returns that count.
int RunAnswering(const std::function<void()>& command, const std::function<bool(HWND)>& match = nullptr,
                 const std::function<void(HWND)>& act = nullptr, bool* pActed = nullptr,
                 const std::vector<int>& buttons = {IDCANCEL, IDOK});
