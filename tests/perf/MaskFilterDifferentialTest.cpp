// The item filter sharing its mask searches against the filter that searches once per file,
// on random real folders before and after random changes: every item decided alike.
#include "ControlTestSupport.h"
#include "FakeShellItem.h"
#include "RandomFolder.h"
#include <string>
#include <vector>

namespace {

// A control's filter asked about every query, sharing searches or not.
class FilterUnderTest {
public:
    FilterUnderTest(const std::vector<CString>& masks, DWORD dwHide, bool bShare)
    {
        m_ctrl.m_FilenameMasks = masks;
        m_ctrl.m_dwFileAttributesToHide = dwHide;
        m_ctrl.SetShareMaskSearches(bShare);
        m_pFilter = new CNameSpaceTreeControlFilter(&m_ctrl);
    }
    ~FilterUnderTest() { m_pFilter->Release(); }
    FilterUnderTest(const FilterUnderTest&) = delete;
    FilterUnderTest& operator=(const FilterUnderTest&) = delete;

    HRESULT Decide(const std::wstring& path) { return m_pFilter->IncludeItem(MakeFakeFileItem(path).p); }

private:
    CProbeSylvanet m_ctrl;
    CNameSpaceTreeControlFilter* m_pFilter;
};

// Every query decided by the sharing filter as by the plain one; the mismatches.
std::string Mismatches(FilterUnderTest& shared, FilterUnderTest& plain, RandomFolder& folder)
{
    std::string report;
    for (const std::wstring& path : folder.Queries()) {
        const HRESULT expected = plain.Decide(path);
        if (shared.Decide(path) != expected)
            report += (expected == S_OK ? "  hid " : "  showed ") + Utf8(path) + "\n";
    }
    return report;
}

} // namespace

// Random folders, mask lists and hide rules; each checked at once after a change
// of names, whatever the folder's stamp says of it, and after attribute changes
// alone, which leave the stamp as it was.
TEST(MaskFilter, SharedSearchesDecideAsOneSearchPerFile)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        RandomFolder folder(seed);
        std::vector<CString> masks;
        std::string text;
        for (const std::string& mask : folder.PickMasks()) {
            masks.push_back(mask.c_str());
            text += mask + ";";
        }
        const DWORD dwHide = folder.PickAttributesToHide();
        FilterUnderTest shared(masks, dwHide, true), plain(masks, dwHide, false);
        for (int round = 0; round < 4; ++round) {
            EXPECT_EQ("", Mismatches(shared, plain, folder)) << "seed " << seed << ", masks " << text << ", round " << round;
            folder.Change(true);
            EXPECT_EQ("", Mismatches(shared, plain, folder)) << "seed " << seed << ", right after a change";
            folder.Change(false);
            EXPECT_EQ("", Mismatches(shared, plain, folder)) << "seed " << seed << ", after attribute changes";
        }
    }
}
