// The filename-mask list: its text form, its edits, and IncludeFile's search
// of the file's own folder on real files under Wine.
#include "ControlTestSupport.h"

namespace {

// The brackets make empty entries and stray blanks visible: *.a, an empty entry and *.b give
// "[*.a][][*.b]".
std::string Entries(CProbeSylvanet& ctrl)
{
    std::string text;
    for (const CString& s : ctrl.m_FilenameMasks)
        text += "[" + std::string(s.GetString()) + "]";
    return text;
}

} // namespace

// Commas and semicolons both separate, and a run of them yields no entry. Blanks between two
// separators do yield one, trimmed to empty. So "*.a,  ,*.b" gives 3 entries and is written as
// "*.a,,*.b", which reads back as 2.
TEST(FilenameMasks, TextFormReadsAndWritesBack)
{
    struct Case {
        const char* text;
        int count;
        const char* entries;
        const char* written;
    } cases[] = {
        {" *.cpp ,  *.h,,*.txt;", 3, "[*.cpp][*.h][*.txt]", "*.cpp,*.h,*.txt"},
        {"*.a;*.b", 2, "[*.a][*.b]", "*.a,*.b"},
        {",;,,;", 0, "", ""},
        {"", 0, "", ""},
        {"*.a,  ,*.b", 3, "[*.a][][*.b]", "*.a,,*.b"},
        {"*.a,,*.b", 2, "[*.a][*.b]", "*.a,*.b"},
        {"\t*.c \t", 1, "[*.c]", "*.c"},
        {"*.*", 1, "[*.*]", "*.*"},
        {"a b.txt", 1, "[a b.txt]", "a b.txt"},
    };
    for (const Case& c : cases) {
        CProbeSylvanet ctrl;
        EXPECT_EQ(c.count, ctrl.SetFilenameMasks(c.text)) << c.text;
        EXPECT_EQ(c.entries, Entries(ctrl)) << c.text;
        EXPECT_EQ(CString(c.written), ctrl.GetFilenameMasks()) << c.text;
    }
}

TEST(FilenameMasks, EditsKeepOrderAndIgnoreBadIndexes)
{
    CProbeSylvanet ctrl;
    // A new control starts with the all-files mask, and the additions go after it.
    EXPECT_EQ("[*.*]", Entries(ctrl));
    ctrl.AddFilenameMask("*.h");
    ctrl.AddFilenameMask("*.h");
    // Unlike the text form, which skips empty pieces, adding an empty mask keeps it as an entry.
    ctrl.AddFilenameMask("");
    EXPECT_EQ("[*.*][*.h][*.h][]", Entries(ctrl));
    ctrl.SetFilenameMask(0, "*.cpp");
    ctrl.SetFilenameMask(3, "*.rc");
    // With four entries the valid indexes are 0 to 3, so 4 is the first one past the end. Bad
    // indexes neither change nor extend the list.
    for (int bad : {-1, 4, 1000})
        ctrl.SetFilenameMask(bad, "bad");
    EXPECT_EQ("[*.cpp][*.h][*.h][*.rc]", Entries(ctrl));
    EXPECT_EQ(CString("*.cpp,*.h,*.h,*.rc"), ctrl.GetFilenameMasks());
}

TEST(FilenameMasks, IncludeFileSearchesTheFilesOwnFolder)
{
    TempFolder dir;
    std::wstring cpp = dir.File(L"main.cpp"), md = dir.File(L"notes.md"), txt = dir.File(L"readme.TXT");
    std::wstring bare = dir.File(L"Makefile"), hidden = dir.File(L"secret.cpp", FILE_ATTRIBUTE_HIDDEN);
    std::wstring other = dir.File(L"\u0416\u4E2D\u00E9.cpp");   // outside any single ANSI code page
    dir.Folder(L"sub");
    std::wstring upper = dir.Path();
    // Folder and file name are both put in upper case, so the search has to ignore case along the
    // whole path.
    CharUpperW(&upper[0]);
    upper += L"\\MAIN.CPP";

    struct Case {
        // A folder or drive before the name is ignored: C:\elsewhere\*.md searches the file's own
        // folder for *.md. "sub\" leaves no name and finds nothing, but a later mask in the list
        // is still tried.
        const char* masks;
        std::wstring path;
        bool expected;
    } cases[] = {
        {"*.h,*.cpp", cpp, true},
        {"*.h,*.cpp", md, false},
        {"*.cpp,*.h", cpp, true},
        {"C:\\elsewhere\\*.md", md, true},
        {"elsewhere/*.md", md, true},
        {"Q:*.md", md, true},
        {"*.txt", txt, true},
        {"*.cpp", upper, true},
        {"*.cpp", hidden, false},
        {"*.cpp", other, true},
        {"main.*", cpp, true},
        {"Makefile", bare, true},
        {"Makefile", cpp, false},
        {"*.cpp:stream", cpp, true},
        {"", cpp, false},
        {",", cpp, false},
        {"sub\\", cpp, false},
        {"sub\\,*.cpp", cpp, true},
        {"  ,*.cpp", cpp, true},
        {"*.*", md, true},
        {"*", bare, true},
    };
    for (const Case& c : cases) {
        CSylvanet ctrl;
        ctrl.SetFilenameMasks(c.masks);
        EXPECT_EQ(c.expected, ctrl.IncludeFile(c.path.c_str())) << c.masks << " on " << CW2A(c.path.c_str());
    }

    CSylvanet ctrl;
    ctrl.SetFilenameMasks("*.cpp");
    // The name fitted before too; it was the attribute mask that kept the hidden file from being
    // found.
    ctrl.SetFileAttributesToHide(0);
    EXPECT_TRUE(ctrl.IncludeFile(hidden.c_str())) << "found once the attribute no longer hides";
    ctrl.SetFilenameMasks("");
    EXPECT_FALSE(ctrl.IncludeFile(cpp.c_str())) << "an empty list finds nothing";
}

TEST(FilenameMasks, MaskInvalidInTheCodePageFindsNothing)
{
    TempFolder dir;
    std::wstring cpp = dir.File(L"main.cpp");
    LCID lcidBefore = GetThreadLocale();
    // CP_THREAD_ACP follows the thread's locale, so this makes the conversions below use code page
    // 932.
    ASSERT_TRUE(SetThreadLocale(MAKELCID(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), SORT_DEFAULT)));
    const char kInvalid[] = "*.cpp\x81";   // a lead byte of code page 932 with nothing after it
    bool bThrows = false;
    try {
        // Checks the premise first: if this conversion accepted the bytes, the results below would
        // prove nothing about invalid masks.
        CA2W probe(kInvalid, CP_THREAD_ACP);
    } catch (CException* e) {
        // MFC exceptions caught by pointer are freed through Delete.
        e->Delete();
        bThrows = true;
    }
    CSylvanet ctrl;
    ctrl.SetFilenameMasks(CString(kInvalid));
    // The answers are stored while the Japanese locale is in force and checked after it is
    // restored, so a failed expectation cannot leave the thread changed.
    bool bAlone = ctrl.IncludeFile(cpp.c_str());
    ctrl.AddFilenameMask("*.cpp");
    bool bWithOther = ctrl.IncludeFile(cpp.c_str());
    SetThreadLocale(lcidBefore);

    EXPECT_TRUE(bThrows) << "the conversion of the thread's code page rejects the mask";
    EXPECT_FALSE(bAlone);
    EXPECT_TRUE(bWithOther) << "the other masks are still tried";
}
