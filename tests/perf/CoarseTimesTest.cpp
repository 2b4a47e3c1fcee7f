// The mask filter on a file system whose time stamps have whole seconds (an ext4 file
// system with 128-byte inodes; FAT has two seconds, many network shares more), mounted by
// coarse-times.sh: a file made in the same second as the folder's searches were read is
// shown, by the filter that read them, by the next rebuild's and in a real tree.
#include "ControlTestSupport.h"
#include "FakeShellItem.h"
#include "TreeWalk.h"
#include <shlobj.h>
#include <cstdlib>
#include <vector>

namespace {

// The folder on the mounted file system, or empty when the suite runs without one.
std::wstring CoarseFolder()
{
    const char* psz = std::getenv("SYLVANET_COARSE_FOLDER");
    return psz ? std::wstring(CA2W(psz, CP_UTF8)) : std::wstring();
}

// Waits until the clock is nFrom to nFrom + 100 milliseconds into a second.
void WaitIntoSecond(unsigned nFrom)
{
    for (;;) {
        FILETIME ft;
        GetSystemTimeAsFileTime(&ft);
        const ULONGLONG nMs = ((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime) / 10000) % 1000;
        if (nMs >= nFrom && nMs < nFrom + 100)
            return;
        Sleep(5);
    }
}

bool MakeFile(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
}

// A fresh folder on the mounted file system whose first file is made at the start of a
// second, so that the folder's stamp lies well before a read made later in that second.
std::wstring FolderChangedAtASecondsStart(const std::wstring& name)
{
    const std::wstring folder = CoarseFolder() + L"\\" + name;
    RemoveTree(folder);
    CreateDirectoryW(folder.c_str(), nullptr);
    WaitIntoSecond(0);
    MakeFile(folder + L"\\a.txt");
    WaitIntoSecond(300);
    return folder;
}

HRESULT Decide(CNameSpaceTreeControlFilter* pFilter, const std::wstring& path)
{
    return pFilter->IncludeItem(MakeFakeFileItem(path).p);
}

bool Has(const std::vector<std::wstring>& names, const wchar_t* name)
{
    for (const std::wstring& s : names)
        if (lstrcmpiW(s.c_str(), name) == 0)
            return true;
    return false;
}

} // namespace

TEST(CoarseTimes, FileMadeInTheSameSecondAsTheReadIsFound)
{
    if (CoarseFolder().empty())
        GTEST_SKIP() << "run by coarse-times.sh on a file system with one-second time stamps";
    CSylvanet ctrl;
    ctrl.SetFilenameMasks("*.txt;*.h");
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::wstring folder = FolderChangedAtASecondsStart(L"round" + std::to_wstring(round));
        auto* pFirst = new CNameSpaceTreeControlFilter(&ctrl);
        ASSERT_EQ(S_OK, Decide(pFirst, folder + L"\\a.txt"));
        const std::wstring b = folder + L"\\b.txt";
        ASSERT_TRUE(MakeFile(b));
        EXPECT_EQ(S_OK, Decide(pFirst, b)) << "asked of the filter that read the folder";
        pFirst->Release();
        auto* pNext = new CNameSpaceTreeControlFilter(&ctrl);
        EXPECT_EQ(S_OK, Decide(pNext, b)) << "after a rebuild";
        pNext->Release();
        RemoveTree(folder);
    }
}

// As the demo's Refresh does: every rebuild removes the root and appends it again with a
// new filter. A file made after the first rebuild shows at the next, however close together
// the rebuilds come.
TEST(CoarseTimes, RebuildsShowAFileMadeInTheSameSecond)
{
    if (CoarseFolder().empty())
        GTEST_SKIP() << "run by coarse-times.sh on a file system with one-second time stamps";
    const std::wstring folder = FolderChangedAtASecondsStart(L"tree");
    TestWindow parent(320, 240);
    CProbeSylvanet ctrl;
    ctrl.SetFilenameMasks("*.txt;*.h");
    RECT rc = {0, 0, 320, 240};
    ASSERT_TRUE(ctrl.Create(rc, parent.Wnd(), NSTCS_HASEXPANDOS, NSTCS2_DEFAULT)) << HrText(GetLastError());
    CComPtr<IShellItem> pRoot;
    ASSERT_EQ(S_OK, SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_PPV_ARGS(&pRoot)));
    auto rebuild = [&] {
        ctrl.GetTreeControl()->RemoveAllRoots();
        auto* pFilter = new CNameSpaceTreeControlFilter(&ctrl);
        ctrl.GetTreeControl()->AppendRoot(pRoot, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, NSTCRS_EXPANDED, pFilter);
        pFilter->Release();
        PumpMessages();
        return ChildNames(ctrl.GetTreeControl(), pRoot);
    };
    std::vector<std::wstring> shown = rebuild();
    ASSERT_TRUE(Has(shown, L"a.txt"));
    ASSERT_FALSE(Has(shown, L"late.txt"));
    ASSERT_TRUE(MakeFile(folder + L"\\late.txt"));
    for (int n = 1; n <= 4; ++n) {
        Sleep(800);
        EXPECT_TRUE(Has(rebuild(), L"late.txt")) << "rebuild " << n;
    }
    ctrl.GetTreeControl()->RemoveAllRoots();
    parent.Destroy();
    RemoveTree(folder);
}
