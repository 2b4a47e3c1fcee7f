// The application profile in the registry and the recent-file list kept in it:
// round trips, damaged values, the list across two runs, and its menu entries.
#include <gtest/gtest.h>
#include <climits>
#include <string>
#include <vector>
#include "TestApp.h"

namespace {

// Stores profile values and recent files through a CTestApp and checks them against the registry,
// an INI file and a popup menu. The fixture points its application at a test registry key and
// deletes that key before and after each test; InitInstance is never called, so there is no main
// window. SetRaw goes round the application to plant values of the wrong type or size. RecentFiles
// and MenuTexts turn a list or a menu into strings, so that order and content are compared in one
// step.
const char kSection[] = "Tests";
// The path is made of the registry key, the application name and the section, and must match where
// the application keeps its list, or the planted entries would not be read.
const char kMruKey[] = "Software\\FwAppTestSuite\\FwAppTest\\Recent File List";

class ProfileTest : public testing::Test {
protected:
    void SetUp() override
    {
        DeleteTestRegistryKey();
        // This switches the profile to the registry; without it the values would go to an INI
        // file, as in ProfileWithoutRegistryKey.
        app_.SetRegistryKey(kTestRegistryKey);
    }
    void TearDown() override { DeleteTestRegistryKey(); }

    void SetRaw(const char* subKey, const char* entry, DWORD type, const void* data, DWORD size)
    {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, subKey, 0, nullptr, 0, KEY_WRITE, nullptr,
                                                 &key, nullptr));
        // The size is passed on unchanged, so a caller can store a string without its terminator
        // or a number that is too short.
        RegSetValueExA(key, entry, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }

    std::vector<std::string> RecentFiles(CWinApp& app)
    {
        std::vector<std::string> names;
        // The list pointer is tested because there is no list until the settings are loaded. Empty
        // slots are left out, and the order is kept.
        for (int i = 0; app.m_pRecentFileList && i < app.m_pRecentFileList->GetSize(); ++i) {
            CString name = (*app.m_pRecentFileList)[i];
            if (!name.IsEmpty())
                names.push_back((LPCTSTR)name);
        }
        return names;
    }

    CTestApp app_;
};

TEST_F(ProfileTest, NamesComeFromTheStringTableAndTheRegistryKey)
{
    EXPECT_STREQ("FwAppTest", app_.m_pszAppName);
    EXPECT_STREQ("FwAppTest", AfxGetAppName());
    EXPECT_STREQ(kTestRegistryKey, app_.m_pszRegistryKey);
    EXPECT_STREQ("FwAppTest", app_.m_pszProfileName);
    EXPECT_EQ(&app_, AfxGetApp());

    // GetSectionKey creates the key if needed, so it can be opened below by its full path; the
    // caller closes the handle.
    HKEY key = app_.GetSectionKey(kSection);
    ASSERT_NE(nullptr, key);
    RegCloseKey(key);
    HKEY check = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\FwAppTestSuite\\FwAppTest\\Tests", 0,
                                           KEY_READ, &check));
    RegCloseKey(check);
}

TEST_F(ProfileTest, ValuesRoundTripAndDelete)
{
    const std::string longText(2000, 'x');
    // The empty string must come back as empty and not as the default, and the 2000-character one
    // must come back whole.
    for (const char* text : {"", "plain", "with spaces and \\ backslash", longText.c_str()}) {
        ASSERT_TRUE(app_.WriteProfileString(kSection, "S", text));
        EXPECT_STREQ(text, (LPCTSTR)app_.GetProfileString(kSection, "S", "default"));
    }
    for (int value : {0, 1, -1, INT_MAX, INT_MIN}) {
        ASSERT_TRUE(app_.WriteProfileInt(kSection, "I", value));
        // GetProfileInt returns an unsigned value, so -1 is compared as 4294967295.
        EXPECT_EQ((UINT)value, app_.GetProfileInt(kSection, "I", 42));
    }
    BYTE bytes[] = {0, 1, 2, 255, 0};
    ASSERT_TRUE(app_.WriteProfileBinary(kSection, "B", bytes, sizeof(bytes)));
    LPBYTE data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(app_.GetProfileBinary(kSection, "B", &data, &size));
    // The lengths are given explicitly because the data starts with a zero byte; as a C string it
    // would be empty.
    EXPECT_EQ(std::string((char*)bytes, sizeof(bytes)), std::string((char*)data, size));
    // The buffer belongs to the caller and was allocated as an array.
    delete[] data;

    // A null value deletes one entry; a null entry name, below, deletes the whole section with "I"
    // and "B" in it.
    EXPECT_TRUE(app_.WriteProfileString(kSection, "S", nullptr));
    EXPECT_STREQ("gone", (LPCTSTR)app_.GetProfileString(kSection, "S", "gone"));
    EXPECT_TRUE(app_.WriteProfileString(kSection, nullptr, nullptr));
    EXPECT_EQ(42u, app_.GetProfileInt(kSection, "I", 42));
    // data still holds the freed address here, so the failed call itself must set it to null.
    EXPECT_FALSE(app_.GetProfileBinary(kSection, "B", &data, &size));
    EXPECT_EQ(nullptr, data);
}

TEST_F(ProfileTest, DamagedValuesReadAsDefaultOrAsTheirText)
{
    const char* key = "Software\\FwAppTestSuite\\FwAppTest\\Tests";
    DWORD dword = 5;
    SetRaw(key, "dwordAsString", REG_DWORD, &dword, sizeof(dword));
    SetRaw(key, "stringAsInt", REG_SZ, "12", 3);
    // Two bytes where a REG_DWORD has four: the type is right but the size is not, and the default
    // must win.
    SetRaw(key, "shortDword", REG_DWORD, "ab", 2);
    SetRaw(key, "binaryAsString", REG_BINARY, "ab", 2);
    // The registry keeps these 3 bytes as they are, so the reader has to add the terminator
    // itself.
    SetRaw(key, "noTerminator", REG_SZ, "abc", 3);
    SetRaw(key, "emptyData", REG_SZ, "", 0);

    EXPECT_STREQ("dflt", (LPCTSTR)app_.GetProfileString(kSection, "dwordAsString", "dflt"));
    EXPECT_STREQ("dflt", (LPCTSTR)app_.GetProfileString(kSection, "binaryAsString", "dflt"));
    EXPECT_STREQ("abc", (LPCTSTR)app_.GetProfileString(kSection, "noTerminator", "dflt"));
    // No data under the right type counts as an empty string, while a wrong type gives the
    // default.
    EXPECT_STREQ("", (LPCTSTR)app_.GetProfileString(kSection, "emptyData", "dflt"));
    EXPECT_EQ(7u, app_.GetProfileInt(kSection, "stringAsInt", 7));
    EXPECT_EQ(7u, app_.GetProfileInt(kSection, "shortDword", 7));
    EXPECT_EQ(7u, app_.GetProfileInt(kSection, "missing", 7));
    LPBYTE data = nullptr;
    UINT size = 0;
    // The value exists, but as text, and is refused as binary.
    EXPECT_FALSE(app_.GetProfileBinary(kSection, "noTerminator", &data, &size));
}

TEST_F(ProfileTest, RecentFilesAreWrittenAtExitAndReadAtTheNextStart)
{
    app_.LoadStdProfileSettings(4);
    // The list holds four, newest first. ONE.cpp replaces one.cpp because case is ignored, giving
    // ONE, three, two; four.c fills the list and five.hpp pushes out two.cpp.
    for (const char* path : {"C:\\a\\one.cpp", "C:\\a\\two.cpp", "C:\\a\\three.h", "C:\\a\\ONE.cpp",
                             "C:\\b\\four.c", "C:\\b\\five.hpp"})
        app_.AddToRecentFileList(path);
    const std::vector<std::string> expected = {"C:\\b\\five.hpp", "C:\\b\\four.c", "C:\\a\\ONE.cpp",
                                               "C:\\a\\three.h"};
    EXPECT_EQ(expected, RecentFiles(app_));
    EXPECT_EQ(0, app_.ExitInstance());
    // Entry names count from 1, so index 0 is stored as File1 and index 3 as File4.
    EXPECT_STREQ("C:\\b\\five.hpp", (LPCTSTR)app_.GetProfileString("Recent File List", "File1"));
    EXPECT_STREQ("C:\\a\\three.h", (LPCTSTR)app_.GetProfileString("Recent File List", "File4"));

    // Loading again reads back what ExitInstance wrote, as the next start would.
    app_.LoadStdProfileSettings(4);
    EXPECT_EQ(expected, RecentFiles(app_));
}

TEST_F(ProfileTest, DamagedRecentFileEntriesAreSkipped)
{
    DWORD dword = 1;
    const std::string overlong = "C:\\" + std::string(5000, 'z') + ".cpp";
    SetRaw(kMruKey, "File1", REG_DWORD, &dword, sizeof(dword));
    // The path has 3 + 5000 + 4 = 5007 characters, far above MAX_PATH, and must be dropped rather
    // than cut.
    SetRaw(kMruKey, "File2", REG_SZ, overlong.c_str(), (DWORD)overlong.size() + 1);
    const char gone[] = "C:\\nowhere\\gone.cpp";
    SetRaw(kMruKey, "File3", REG_SZ, gone, sizeof(gone));
    SetRaw(kMruKey, "File4", REG_SZ, "C:\\x.cpp", 8);    // stored without its NUL

    app_.LoadStdProfileSettings(4);
    // The wrong type and the overlong path are gone. Files that do not exist stay, since loading
    // does not look for them.
    EXPECT_EQ((std::vector<std::string>{"C:\\nowhere\\gone.cpp", "C:\\x.cpp"}), RecentFiles(app_));
    EXPECT_FALSE(app_.OnOpenRecentFile(ID_FILE_MRU_FILE1 + 3));
}

TEST_F(ProfileTest, DisplayNamesAreShortenedToTheirFolderOrLength)
{
    // The limit is 30 characters. The path ending in eeeee\file.cpp has 31, so leading folders
    // give way to "..." until it fits, here at exactly 30. A file in the current folder is shown
    // by name alone, with or without a final backslash in that folder. A file name that is too
    // long by itself, 44 characters in the last row, is shown whole without its folder.
    const struct {
        const char* path;
        const char* curDir;
        const char* shown;
    } cases[] = {
        {"C:\\a\\one.cpp", "C:\\b", "C:\\a\\one.cpp"},
        {"C:\\a\\one.cpp", "C:\\a", "one.cpp"},
        {"C:\\a\\one.cpp", "C:\\a\\", "one.cpp"},
        {"C:\\a\\bb\\ccc\\dddd\\eeeee\\file.cpp", "C:\\b", "C:\\...\\ccc\\dddd\\eeeee\\file.cpp"},
        {"C:\\a very long folder name\\file.cpp", "C:\\b", "C:\\...\\file.cpp"},
        {"C:\\a\\a-file-name-that-is-far-too-long-to-show.cpp", "C:\\b",
         "a-file-name-that-is-far-too-long-to-show.cpp"},
    };
    for (const auto& c : cases) {
        CRecentFileList list(0, "Recent File List", "File%d", 4, 30);
        list.Add(c.path);
        CString shown;
        ASSERT_TRUE(list.GetDisplayName(shown, 0, c.curDir, (int)strlen(c.curDir)));
        EXPECT_STREQ(c.shown, (LPCTSTR)shown) << c.path << " from " << c.curDir;
    }
}

TEST(ProfileWithoutRegistryKey, UsesTheIniFileNamedAfterTheProgram)
{
    CTestApp app;
    ASSERT_EQ(nullptr, app.m_pszRegistryKey);
    EXPECT_STREQ("framework_app_test.INI", app.m_pszProfileName);
    char ini[MAX_PATH];
    // Windows looks for an INI file given without a path in its own directory, so that is where
    // the file must turn up.
    GetWindowsDirectoryA(ini, MAX_PATH);
    std::string path = std::string(ini) + "\\" + app.m_pszProfileName;

    EXPECT_TRUE(app.WriteProfileString(kSection, "S", "text"));
    EXPECT_TRUE(app.WriteProfileInt(kSection, "I", 12));
    EXPECT_STREQ("text", (LPCTSTR)app.GetProfileString(kSection, "S", "dflt"));
    EXPECT_EQ(12u, app.GetProfileInt(kSection, "I", 7));
    EXPECT_EQ(7u, app.GetProfileInt(kSection, "missing", 7));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str())) << path;
    // The file lies outside the test registry key, so no fixture would remove it.
    DeleteFileA(path.c_str());
}

std::vector<std::string> MenuTexts(HMENU menu, std::vector<bool>* grayed = nullptr)
{
    std::vector<std::string> texts;
    // Items are read by position because separators have no command of their own; they appear as
    // empty strings.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[256] = "";
        GetMenuStringA(menu, i, text, sizeof(text), MF_BYPOSITION);
        texts.push_back(text);
        if (grayed)
            grayed->push_back((GetMenuState(menu, i, MF_BYPOSITION) & MF_GRAYED) != 0);
    }
    return texts;
}

TEST_F(ProfileTest, RecentFileMenuShowsTheEntriesOrTheGreyedPlaceholder)
{
    app_.LoadStdProfileSettings(4);
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, ID_FILE_NEW, "&New");
    AppendMenuA(popup, MF_STRING | MF_GRAYED, ID_FILE_MRU_FILE1, "Recent File");
    AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(popup, MF_STRING, ID_APP_EXIT, "E&xit");
    // The wrapper does not own the menu, so the handle is destroyed at the end of the test.
    CMenu* menu = CMenu::FromHandle(popup);

    AfxUpdateMenuItems(menu, &app_, TRUE);
    std::vector<bool> grayed;
    // With no recent files the placeholder stays in place, greyed, so the menu keeps its shape.
    EXPECT_EQ((std::vector<std::string>{"&New", "Recent File", "", "E&xit"}), MenuTexts(popup, &grayed));
    EXPECT_TRUE(grayed[1]);

    // The ampersand must come out doubled in the menu, or it would vanish and underline the D.
    app_.AddToRecentFileList("C:\\a\\R&D.cpp");
    app_.AddToRecentFileList("C:\\a\\two.cpp");
    AfxUpdateMenuItems(menu, &app_, TRUE);
    grayed.clear();
    // two.cpp was added last and gets number 1. The second entry is inserted before the separator,
    // so the items after it move down by one.
    EXPECT_EQ((std::vector<std::string>{"&New", "&1 C:\\a\\two.cpp", "&2 C:\\a\\R&&D.cpp", "", "E&xit"}),
              MenuTexts(popup, &grayed));
    EXPECT_FALSE(grayed[1]);
    EXPECT_FALSE(grayed[2]);
    // Entries carry consecutive command IDs, which tie a chosen item to its place in the list.
    EXPECT_EQ((UINT)ID_FILE_MRU_FILE2, GetMenuItemID(popup, 2));

    app_.m_pRecentFileList->Remove(0);
    // Index 0 again, because the first removal moved the other entry up.
    app_.m_pRecentFileList->Remove(0);
    AfxUpdateMenuItems(menu, &app_, TRUE);
    grayed.clear();
    // The placeholder's text was replaced by a file name earlier, so the update has to bring it
    // back and drop the extra item.
    EXPECT_EQ((std::vector<std::string>{"&New", "Recent File", "", "E&xit"}), MenuTexts(popup, &grayed));
    EXPECT_TRUE(grayed[1]);
    DestroyMenu(popup);
}

}  // namespace
