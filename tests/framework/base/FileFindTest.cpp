// CFileFind and CFileFindW on a real temporary folder: the FindNextFile loop,
// paths joined from the searched folder, attributes, dots, long paths.
#include <afx.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include "TestFiles.h"

namespace {

class FileFindTest : public testing::Test {
protected:
    void SetUp() override
    {
        MakeFile(L"a.cpp", 5);
        MakeFile(L"b.CPP", 0);
        MakeFile(L"c.h", 1);
        MakeFile(L"h.cpp", 0);
        ASSERT_TRUE(SetFileAttributesW((m_dir + L"\\h.cpp").c_str(), FILE_ATTRIBUTE_HIDDEN));
        ASSERT_TRUE(CreateDirectoryW((m_dir + L"\\sub").c_str(), nullptr));
    }

    // A failed ASSERT returns from this helper only; SetUp goes on, with the test already marked
    // as failed.
    void MakeFile(const std::wstring& name, DWORD size)
    {
        HANDLE h = CreateFileW((m_dir + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        std::string bytes(size, 'x');
        DWORD written = 0;
        WriteFile(h, bytes.data(), size, &written, nullptr);
        CloseHandle(h);
    }
    CString Dir() const { return CString(m_dir.c_str()); }

    TempFolder m_temp{L"fwfind"};
    const std::wstring m_dir = m_temp.Path();
};

TEST_F(FileFindTest, LoopYieldsEveryMatchWithItsFolderPath)
{
    CFileFind ff;
    std::set<std::string> names;
    BOOL more = ff.FindFile(Dir() + "\\*.cpp");
    ASSERT_TRUE(more);
    EXPECT_STREQ(ff.GetRoot(), Dir());
    while (more) {
        // The last match is loaded by a call that returns FALSE, so more is tested only after the
        // entry has been used.
        more = ff.FindNextFile();
        names.insert(ff.GetFileName().GetString());
        EXPECT_STREQ(ff.GetFilePath(), Dir() + "\\" + ff.GetFileName());
        EXPECT_EQ(ff.IsHidden() != FALSE, ff.GetFileName() == "h.cpp") << ff.GetFileName().GetString();
        // One matching bit is enough: h.cpp is hidden but not a system file, and still matches.
        EXPECT_EQ(ff.MatchesMask(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), ff.IsHidden());
        if (ff.GetFileName() == "a.cpp") {
            EXPECT_EQ(ff.GetLength(), 5u);
            EXPECT_STREQ(ff.GetFileTitle(), "a");
            EXPECT_FALSE(ff.IsDirectory());
        }
    }
    // b.CPP is found by "*.cpp" because the file system search ignores case.
    EXPECT_EQ(names, (std::set<std::string>{"a.cpp", "b.CPP", "h.cpp"}));
    EXPECT_FALSE(ff.FindNextFile());
    ff.Close();
    EXPECT_FALSE(ff.FindNextFile());
    EXPECT_TRUE(ff.GetFileName().IsEmpty());
}

TEST_F(FileFindTest, AllEntriesWithDotsAndFolders)
{
    CFileFindW ff;
    std::set<std::wstring> dots, folders, files;
    // "*.*" also matches names without a dot, which is how sub is found.
    BOOL more = ff.FindFile((m_dir + L"\\*.*").c_str());
    while (more) {
        more = ff.FindNextFile();
        std::wstring name = ff.GetFileName().GetString();
        if (ff.IsDots())
            dots.insert(name);
        else if (ff.IsDirectory())
            folders.insert(name);
        else
            files.insert(name);
    }
    EXPECT_EQ(dots, (std::set<std::wstring>{L".", L".."}));
    EXPECT_EQ(folders, (std::set<std::wstring>{L"sub"}));
    EXPECT_EQ(files.size(), 4u);
}

TEST_F(FileFindTest, NothingFoundAndNoCurrentEntry)
{
    CFileFind ff;
    EXPECT_FALSE(ff.FindFile(Dir() + "\\*.none"));
    EXPECT_FALSE(ff.FindNextFile());
    EXPECT_FALSE(ff.FindFile(Dir() + "\\"));
    EXPECT_FALSE(ff.FindFile(""));
    ASSERT_TRUE(ff.FindFile(Dir() + "\\c.h"));
    // Before the first FindNextFile there is no current entry.
    EXPECT_TRUE(ff.GetFileName().IsEmpty());
    EXPECT_TRUE(ff.GetFilePath().IsEmpty());
    EXPECT_FALSE(ff.MatchesMask(0xFFFFFFFF));
    EXPECT_EQ(ff.GetLength(), 0u);
    // With a single match the first call already returns FALSE, yet c.h has become the current
    // entry.
    EXPECT_FALSE(ff.FindNextFile());
    EXPECT_STREQ(ff.GetFileName(), "c.h");
}

TEST_F(FileFindTest, NoNameSearchesTheCurrentFolder)
{
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW((m_dir + L"\\sub").c_str()));
    CFileFind ff;
    BOOL found = ff.FindFile();
    // The current folder belongs to the whole process, so it is restored before anything is
    // asserted; a folder in use as the current one could not be removed either.
    SetCurrentDirectoryW(previous);
    ASSERT_TRUE(found);
    EXPECT_STREQ(ff.GetRoot(), Dir() + "\\sub");
    ff.FindNextFile();
    // The subfolder is empty, so its first entry is a dot entry.
    EXPECT_TRUE(ff.IsDots());
}

TEST_F(FileFindTest, PrefixedWidePathsLongerThanMaxPath)
{
    // The prefix lifts the MAX_PATH limit for the wide functions, for creating the folders as well
    // as for searching.
    std::wstring dir = L"\\\\?\\" + m_dir;
    // Each turn adds a separator and 40 letters: a start of 60 characters reaches 306 after six
    // turns.
    while (dir.size() < 300) {
        dir += L"\\" + std::wstring(40, L'd');
        ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr)) << GetLastError();
    }
    HANDLE h = CreateFileW((dir + L"\\deep.cpp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    CFileFindW ff;
    ASSERT_TRUE(ff.FindFile((dir + L"\\*.cpp").c_str()));
    ff.FindNextFile();
    EXPECT_STREQ(ff.GetFilePath(), (dir + L"\\deep.cpp").c_str());
    EXPECT_STREQ(ff.GetRoot(), dir.c_str());
}

} // namespace
