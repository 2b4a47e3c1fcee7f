// Files: a damaged recent-file list in the profile does not stop start-up, and Save,
// Save As and closing never change the bytes of a file that exists.
#include <afxwin.h>
#include <gtest/gtest.h>
#include "DemoTestSupport.h"
#include "StressSupport.h"

namespace {

const char kRecentKey[] = "Software\\Quenwick\\SylvanetDemo\\Recent File List";

void SetValue(HKEY key, const char* name, DWORD type, const void* data, DWORD size)
{
    RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
}

// The recent-file entries as the profile holds them after the application ended.
std::vector<std::string> RecentEntries()
{
    std::vector<std::string> entries;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kRecentKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return entries;
    for (int i = 1; i <= 4; ++i) {
        char name[16], value[4096] = "";
        wsprintfA(name, "File%d", i);
        DWORD type = 0, size = sizeof(value) - 1;
        if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS)
            entries.push_back(type == REG_SZ ? value : "(type " + std::to_string(type) + ")");
    }
    RegCloseKey(key);
    return entries;
}

// Missing files, an overlong entry, values of the wrong type, a string without its end, a
// hole in the numbering: the application starts, shows its menu, tries the entries, and
// writes a list back that it can read at the next start.
TEST(StressFiles, DamagedRecentFileListDoesNotStopStartUp)
{
    TempFolder folder(L"recent");
    const std::wstring present = folder / L"present.cpp";
    ASSERT_TRUE(MakeFile(present, "int main() { return 0; }\n"));
    const std::string before = Checksum(present);

    RegDeleteTreeA(HKEY_CURRENT_USER, kRecentKey);
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, kRecentKey, 0, nullptr, 0, KEY_WRITE, nullptr,
                                             &key, nullptr));
    const std::string missing = "C:\\no such folder\\gone.cpp";
    const std::string overlong = "C:\\" + std::string(5000, 'x') + ".cpp";
    const DWORD number = 7;
    const std::string unterminated(700, 'u');
    const std::string presentA = Narrow(present);
    SetValue(key, "File1", REG_SZ, missing.c_str(), static_cast<DWORD>(missing.size() + 1));
    SetValue(key, "File2", REG_SZ, overlong.c_str(), static_cast<DWORD>(overlong.size() + 1));
    SetValue(key, "File3", REG_DWORD, &number, sizeof(number));
    SetValue(key, "File4", REG_SZ, unterminated.data(), static_cast<DWORD>(unterminated.size()));
    SetValue(key, "File6", REG_SZ, presentA.c_str(), static_cast<DWORD>(presentA.size() + 1));
    SetValue(key, "File0", REG_BINARY, "\xff\xfe\x00\x01", 4);
    RegCloseKey(key);

    {
        DemoApp app;
        ASSERT_TRUE(app.Started()) << "a damaged profile must not stop start-up";
        EXPECT_EQ(1, app.ChildCount());
        for (UINT id = ID_FILE_MRU_FILE1; id < ID_FILE_MRU_FILE1 + 4; ++id) {
            OpenedMenuState(app.Frame(), {"&File"}, id);
            RunAnswering([&] { app.Command(id); });
        }
        EXPECT_GE(app.ChildCount(), 1);
        EXPECT_EQ(0, app.End());
    }
    for (const std::string& entry : RecentEntries())
        EXPECT_LT(entry.size(), static_cast<size_t>(MAX_PATH)) << "an entry the next start cannot take";
    {
        DemoApp again;
        EXPECT_TRUE(again.Started()) << "the list written back must read again";
    }
    EXPECT_EQ(before, Checksum(present));
    RegDeleteTreeA(HKEY_CURRENT_USER, kRecentKey);
}

bool IsFileDialog(HWND hDlg)
{
    return GetDlgItem(hDlg, 0x480) || GetDlgItem(hDlg, 0x47C);
}

// Types a name into the file dialog and confirms; a question about replacing is answered Yes.
void ChooseFile(HWND hDlg, const std::wstring& path)
{
    HWND name = GetDlgItem(hDlg, 0x480);
    if (!name)
        name = GetDlgItem(hDlg, 0x47C);
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// Save, Save As onto the same file, onto another existing file and onto a read-only one,
// and closing: the bytes of every file that existed stay as they were.
TEST(StressFiles, SaveSaveAsAndCloseNeverChangeAnExistingFile)
{
    TempFolder folder(L"save");
    std::string content;
    for (int i = 0; i < 5000; ++i)
        content += static_cast<char>(i * 7 + 3);
    const std::wstring opened = folder / L"opened.cpp";
    const std::wstring other = folder / L"other.h";
    const std::wstring locked = folder / L"locked.cpp";
    ASSERT_TRUE(MakeFile(opened, content));
    ASSERT_TRUE(MakeFile(other, "#pragma once\n"));
    ASSERT_TRUE(MakeFile(locked, content.substr(100)));
    SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY);
    const std::wstring files[] = {opened, other, locked};
    std::vector<std::string> sums;
    for (const std::wstring& f : files)
        sums.push_back(Checksum(f));
    auto unchanged = [&](const char* step) {
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(sums[i], Checksum(files[i])) << Narrow(files[i]) << " after " << step;
    };

    const std::vector<int> yes = {IDYES, IDOK};
    std::string commandLine = "\"" + Narrow(opened) + "\"";
    {
        DemoApp app(commandLine.c_str());
        ASSERT_TRUE(app.Started());
        ASSERT_EQ(1, app.ChildCount()) << "the file opens a window";
        EXPECT_EQ(0, RunAnswering([&] { app.Command(ID_FILE_SAVE); }, IsFileDialog, nullptr, nullptr, yes));
        unchanged("Save");
        for (const std::wstring& target : {opened, other, locked}) {
            bool acted = false;
            RunAnswering([&] { app.Command(ID_FILE_SAVE_AS); }, IsFileDialog,
                         [&](HWND hDlg) { ChooseFile(hDlg, target); }, &acted, yes);
            EXPECT_TRUE(acted) << "Save As shows the file dialog";
            CView* pView = app.ActiveView();
            ASSERT_NE(nullptr, pView);
            if (target != locked) {
                EXPECT_EQ(0, pView->GetDocument()->GetPathName().CompareNoCase(Narrow(target).c_str()))
                    << "Save As went through to " << Narrow(target);
            }
            unchanged(("Save As " + Narrow(target)).c_str());
            RunAnswering([&] { app.Command(ID_FILE_SAVE); }, IsFileDialog, nullptr, nullptr, {IDCANCEL});
            unchanged("Save after Save As");
        }
        app.Command(ID_WINDOW_NEW);
        RunAnswering([&] { app.Command(ID_FILE_CLOSE); }, nullptr, nullptr, nullptr, yes);
        unchanged("Close");
        EXPECT_EQ(0, app.End());
    }
    unchanged("the end of the application");
    SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
}

} // namespace
