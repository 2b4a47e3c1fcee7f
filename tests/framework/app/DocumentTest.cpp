// Documents, templates and their windows in a running test application: titles,
// frame numbers, opening and saving files (whose bytes never change), closing
// without questions, and a view that fails to be created.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include "TestApp.h"

namespace {

// Drives a running CTestApp with menu commands, window messages and direct calls, then checks its
// windows, documents, files and message boxes. The fixture starts the application on an empty
// registry key, gives each test a temporary folder, and takes all of it down afterwards. Command
// sends a command and pumps the messages it leaves behind, so the checks after it see a settled
// state. A DialogWatcher collects the dialogs that appear while it lives, and its list keeps
// growing through the test. CTestDoc::s_nLive is shared by all tests and must be back at zero when
// each one ends.
const char kBytes[] = "int main() { return 0; }\r\n\x01\x02\xff trailing";

// What the system says about an error code.
std::string SystemText(DWORD error)
{
    char text[512] = "";
    // Without IGNORE_INSERTS, a message with %1 in it would ask for arguments that are not given.
    // If the call fails, the buffer keeps its initial empty string.
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                   sizeof(text), nullptr);
    std::string s = text;
    // System messages end in a line break, which has to go before the text can be compared with
    // the end of a message box.
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
}

class DocumentTest : public testing::Test {
protected:
    void SetUp() override
    {
        DeleteTestRegistryKey();
        CTestView::s_bFailCreate = false;
        app_ = new CTestApp;
        ASSERT_TRUE(app_->InitInstance());
        fw::PumpMessages();
        folder_ = Narrow(temp_.Path());
    }

    void TearDown() override
    {
        fw::EndApplication();
        delete app_;
        EXPECT_EQ(0, CTestDoc::s_nLive);
        DeleteTestRegistryKey();
    }

    void Command(UINT id)
    {
        // A failed assertion leaves just this helper, not the test that called it.
        ASSERT_NE(nullptr, app_->m_pMainWnd);
        app_->m_pMainWnd->SendMessage(WM_COMMAND, id, 0);
        fw::PumpMessages();
    }

    CMDIChildWnd* ActiveChild()
    {
        auto* frame = static_cast<CMDIFrameWnd*>(app_->m_pMainWnd);
        return frame ? frame->MDIGetActive() : nullptr;
    }

    // GetWindow walks the children in z-order, which changes with activation. A multiset makes the
    // comparison independent of that order and still counts equal titles.
    std::multiset<std::string> ChildTitles()
    {
        std::multiset<std::string> titles;
        HWND client = FindWindowExA(app_->m_pMainWnd->m_hWnd, nullptr, "MDIClient", nullptr);
        for (HWND child = GetWindow(client, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            titles.insert(WindowText(child));
        return titles;
    }

    // With create false this only builds a path, for files that must be missing or that a save
    // will make.
    std::string File(const char* name, bool create)
    {
        std::string path = folder_ + "\\" + name;
        // sizeof counts the literal's terminator, so 1 is taken off; the explicit length keeps the
        // file to exactly the bytes before it.
        if (create)
            WriteFileBytes(path, std::string(kBytes, sizeof(kBytes) - 1));
        return path;
    }

    CTestApp* app_ = nullptr;
    TempFolder temp_{L"fwapp"};
    std::string folder_;
};

TEST_F(DocumentTest, FileNewOpensWindowsTitledWithRunningNumbers)
{
    DialogWatcher watcher;
    Command(ID_FILE_NEW);
    ASSERT_NE(nullptr, ActiveChild());
    EXPECT_EQ("Document1", WindowText(ActiveChild()->m_hWnd));
    Command(ID_FILE_NEW);
    EXPECT_EQ("Document2", WindowText(ActiveChild()->m_hWnd));
    EXPECT_EQ((std::multiset<std::string>{"Document1", "Document2"}), ChildTitles());
    CDocument* pDoc = ActiveChild()->GetActiveDocument();
    ASSERT_NE(nullptr, pDoc);
    EXPECT_STREQ("Document2", (LPCTSTR)pDoc->GetTitle());
    EXPECT_EQ(app_->m_pTemplate, pDoc->GetDocTemplate());
    EXPECT_TRUE(watcher.Seen().empty());
}

TEST_F(DocumentTest, NewWindowNumbersTheFramesOfOneDocument)
{
    DialogWatcher watcher;
    Command(ID_FILE_NEW);
    Command(ID_WINDOW_NEW);
    // The suffix appears once a document has two frames, and the first window is renamed along
    // with the new one.
    EXPECT_EQ((std::multiset<std::string>{"Document1:1", "Document1:2"}), ChildTitles());
    CDocument* pDoc = ActiveChild()->GetActiveDocument();
    int views = 0;
    // GetNextView moves pos forward and sets it to null after the last view, which ends the loop.
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos; pDoc->GetNextView(pos))
        ++views;
    EXPECT_EQ(2, views);

    // Closing one of two frames must leave the document alive, and the remaining title loses its
    // number.
    ActiveChild()->SendMessage(WM_CLOSE);
    fw::PumpMessages();
    EXPECT_EQ((std::multiset<std::string>{"Document1"}), ChildTitles());
    EXPECT_EQ(1, CTestDoc::s_nLive);
    EXPECT_TRUE(watcher.Seen().empty());
}

TEST_F(DocumentTest, OpeningAndSavingAFileNeverChangesItsBytes)
{
    DialogWatcher watcher;
    const std::string path = File("sample.cpp", true);
    CDocument* pDoc = app_->OpenDocumentFile(path.c_str());
    fw::PumpMessages();
    ASSERT_NE(nullptr, pDoc);
    EXPECT_STREQ("sample.cpp", (LPCTSTR)pDoc->GetTitle());
    EXPECT_EQ(0, pDoc->GetPathName().CompareNoCase(path.c_str()));
    EXPECT_EQ("sample.cpp", WindowText(ActiveChild()->m_hWnd));
    // Opening puts the file at the front of the recent list, index 0.
    EXPECT_EQ(0, (*app_->m_pRecentFileList)[0].CompareNoCase(path.c_str()));

    Command(ID_FILE_SAVE);
    EXPECT_EQ(std::string(kBytes, sizeof(kBytes) - 1), ReadFileBytes(path));
    // The save command and this direct call are checked separately, since either path could
    // truncate an existing file.
    EXPECT_TRUE(pDoc->OnSaveDocument(path.c_str()));
    EXPECT_EQ(std::string(kBytes, sizeof(kBytes) - 1), ReadFileBytes(path));

    // Save As to a new name makes an empty file and renames the document.
    const std::string copy = File("copy.cpp", false);
    EXPECT_TRUE(pDoc->DoSave(copy.c_str()));
    EXPECT_EQ("", ReadFileBytes(copy));
    EXPECT_STREQ("copy.cpp", (LPCTSTR)pDoc->GetTitle());
    EXPECT_EQ(std::string(kBytes, sizeof(kBytes) - 1), ReadFileBytes(path));

    // The same file again activates the window it is open in.
    EXPECT_EQ(pDoc, app_->OpenDocumentFile(copy.c_str()));
    EXPECT_EQ(1, CountMdiChildren());
    EXPECT_TRUE(watcher.Seen().empty());
}

TEST_F(DocumentTest, MissingFilesOpenNothingAndSaySoWithTheSystemsReason)
{
    DialogWatcher watcher;
    const std::string missing = File("missing.cpp", false);
    EXPECT_EQ(nullptr, app_->OpenDocumentFile(missing.c_str()));
    CCommandLineInfo info;
    info.m_nShellCommand = CCommandLineInfo::FileOpen;
    info.m_strFileName = missing.c_str();
    EXPECT_FALSE(app_->ProcessShellCommand(info));
    EXPECT_EQ(0, CountMdiChildren());
    EXPECT_EQ(0, CTestDoc::s_nLive);

    // A recent file that went away leaves the list when it is chosen, after the message.
    app_->AddToRecentFileList(missing.c_str());
    app_->AddToRecentFileList(File("there.cpp", true).c_str());
    // there.cpp was added last and is entry 1, so missing.cpp is entry 2, at index 1. Failing to
    // open it must empty that index and leave entry 1 usable.
    Command(ID_FILE_MRU_FILE2);
    EXPECT_TRUE((*app_->m_pRecentFileList)[1].IsEmpty());
    Command(ID_FILE_MRU_FILE1);
    EXPECT_EQ("there.cpp", WindowText(ActiveChild()->m_hWnd));

    const std::string expected = "FwAppTest: Failed to open document.\n\n" + SystemText(ERROR_FILE_NOT_FOUND);
    // One message for each failure: the direct call, the shell command and the recent file.
    // Opening there.cpp adds none.
    EXPECT_EQ((std::vector<std::string>{expected, expected, expected}), watcher.Seen());
}

TEST_F(DocumentTest, SavingAFileThatVanishedAsksForANameAndAFailedSaveSaysWhy)
{
    DialogWatcher watcher;
    const std::string path = File("gone.cpp", true);
    CDocument* pDoc = app_->OpenDocumentFile(path.c_str());
    ASSERT_NE(nullptr, pDoc);
    // The file is deleted while its document is open, so the save command finds nothing at the
    // stored path.
    DeleteFileA(path.c_str());
    Command(ID_FILE_SAVE);
    EXPECT_EQ("<missing>", ReadFileBytes(path)) << "no empty file in its place";
    std::vector<std::string> seen = watcher.Seen();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(0u, seen[0].find("Save As:")) << seen[0];

    // A folder in the middle of the path is missing, so the reason is "path not found" and not
    // "file not found".
    const std::string nowhere = folder_ + "\\no such folder\\x.cpp";
    EXPECT_FALSE(pDoc->OnSaveDocument(nowhere.c_str()));
    seen = watcher.Seen();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ("FwAppTest: Failed to save document.\n\n" + SystemText(ERROR_PATH_NOT_FOUND), seen[1]);
    EXPECT_EQ(0, pDoc->GetPathName().CompareNoCase(path.c_str())) << "the document keeps its name";
}

TEST_F(DocumentTest, AViewThatFailsGivesTheFrameworkMessageAndNoWindow)
{
    DialogWatcher watcher;
    CTestView::s_bFailCreate = true;
    // A default CCommandLineInfo asks for File New.
    CCommandLineInfo info;
    EXPECT_TRUE(app_->ProcessShellCommand(info)) << "the main window stays, with no document";
    fw::PumpMessages();
    EXPECT_EQ((std::vector<std::string>{"FwAppTest: Failed to create empty document."}), watcher.Seen());
    EXPECT_EQ(0, CountMdiChildren());
    EXPECT_EQ(0, CTestDoc::s_nLive);
    // A null position shows that the template dropped the failed document from its list too.
    EXPECT_EQ(nullptr, app_->m_pTemplate->GetFirstDocPosition());

    // The failed attempt used no number.
    CTestView::s_bFailCreate = false;
    EXPECT_TRUE(app_->ProcessShellCommand(info));
    EXPECT_EQ("Document1", WindowText(ActiveChild()->m_hWnd));

    // New Window whose view fails: the command says it failed.
    CTestView::s_bFailCreate = true;
    Command(ID_WINDOW_NEW);
    EXPECT_EQ(1, CountMdiChildren());
    // The list still starts with the message from the first failure, so only the last entry is
    // compared.
    EXPECT_EQ("FwAppTest: Command failed.", watcher.Seen().back());
}

TEST_F(DocumentTest, StartingWithoutAMainWindowFailsTheNewDocumentCommand)
{
    DialogWatcher watcher;
    // The pointer is taken away for one call and put back before TearDown; the window itself stays
    // alive throughout.
    CWnd* pMain = app_->m_pMainWnd;
    app_->m_pMainWnd = nullptr;
    CCommandLineInfo info;
    EXPECT_FALSE(app_->ProcessShellCommand(info));
    app_->m_pMainWnd = pMain;
    EXPECT_EQ(0, CountMdiChildren());
    EXPECT_EQ(0, CTestDoc::s_nLive);
}

TEST_F(DocumentTest, EndingTheSessionClosesTheDocumentsAndSavesTheRecentFiles)
{
    DialogWatcher watcher;
    const std::string path = File("session.cpp", true);
    ASSERT_NE(nullptr, app_->OpenDocumentFile(path.c_str()));
    CDocument* pDoc = ActiveChild()->GetActiveDocument();
    // A modified document makes the query ask, and the cancelled question turns into a zero
    // answer, which refuses the end of the session. Clearing the flag lets the second query pass
    // without asking.
    pDoc->SetModifiedFlag(TRUE);
    EXPECT_FALSE(app_->m_pMainWnd->SendMessage(WM_QUERYENDSESSION, 0, 0)) << "Cancel keeps the session";
    EXPECT_EQ((std::vector<std::string>{"FwAppTest: Save changes to session.cpp?"}), watcher.Seen());
    pDoc->SetModifiedFlag(FALSE);
    EXPECT_TRUE(app_->m_pMainWnd->SendMessage(WM_QUERYENDSESSION, 0, 0));

    // TRUE in wParam says the session really ends. Windows may stop the process once this message
    // returns, so documents must be closed and the recent files stored inside the handler.
    app_->m_pMainWnd->SendMessage(WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(0, CTestDoc::s_nLive);
    EXPECT_EQ(0, CountMdiChildren());
    char stored[MAX_PATH] = "";
    DWORD cb = sizeof(stored);
    const std::string key = std::string("Software\\") + kTestRegistryKey + "\\FwAppTest\\Recent File List";
    ASSERT_EQ(ERROR_SUCCESS, RegGetValueA(HKEY_CURRENT_USER, key.c_str(), "File1", RRF_RT_REG_SZ, nullptr,
                                          stored, &cb));
    EXPECT_EQ(0, lstrcmpiA(path.c_str(), stored));
    EXPECT_EQ(1u, watcher.Seen().size());
}

TEST_F(DocumentTest, ClosingAndExitingNeverAskWhileUnmodified)
{
    DialogWatcher watcher;
    Command(ID_FILE_NEW);
    Command(ID_FILE_NEW);
    // Close acts on the active window, Document2, so Document1 stays.
    Command(ID_FILE_CLOSE);
    EXPECT_EQ((std::multiset<std::string>{"Document1"}), ChildTitles());
    EXPECT_EQ(1, CTestDoc::s_nLive);

    // A modified document is asked about; Cancel keeps everything open.
    ASSERT_NE(nullptr, ActiveChild());
    CDocument* pDoc = ActiveChild()->GetActiveDocument();
    ASSERT_NE(nullptr, pDoc);
    pDoc->SetModifiedFlag(TRUE);
    EXPECT_FALSE(app_->SaveAllModified());
    EXPECT_EQ((std::vector<std::string>{"FwAppTest: Save changes to Document1?"}), watcher.Seen());
    // Exit would ask again if the flag were still set, and a cancelled question would keep the
    // window open.
    pDoc->SetModifiedFlag(FALSE);

    Command(ID_APP_EXIT);
    EXPECT_EQ(nullptr, app_->m_pMainWnd);
    EXPECT_EQ(0, CTestDoc::s_nLive);
    MSG msg;
    // Exit must leave WM_QUIT for the message loop; PM_NOREMOVE looks at it without taking it from
    // the queue.
    EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    EXPECT_EQ(1u, watcher.Seen().size());
}

TEST_F(DocumentTest, RecentFilesSurviveTheEndOfTheApplication)
{
    const std::string path = File("kept.cpp", true);
    ASSERT_NE(nullptr, app_->OpenDocumentFile(path.c_str()));
    // The first application is ended and deleted before the second exists, so the path can come
    // back only through the registry. The fixture then takes down the second one.
    EXPECT_EQ(0, fw::EndApplication());
    delete app_;
    app_ = new CTestApp;
    ASSERT_TRUE(app_->InitInstance());
    ASSERT_NE(nullptr, app_->m_pRecentFileList);
    EXPECT_EQ(0, (*app_->m_pRecentFileList)[0].CompareNoCase(path.c_str()));
}

}  // namespace
