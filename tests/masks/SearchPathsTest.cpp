// The mask searches' path functions on their own: the search a mask makes for a file, and
// the literal and ordinary forms of a path. Pure text; nothing touches the file system.
#include "SearchPaths.h"
#include "TestFiles.h"
#include <gtest/gtest.h>

TEST(SearchPaths, SearchPatternIsTheItemsFolderWithTheMasksName)
{
    struct Case {
        const wchar_t* item;
        const wchar_t* mask;
        const wchar_t* pattern;
    } cases[] = {
        {L"C:\\src\\main.cpp", L"*.h", L"C:\\src\\*.h"},
        {L"C:\\src\\main.cpp", L"*.*", L"C:\\src\\*.*"},
        {L"C:\\src\\main.cpp", L"*", L"C:\\src\\*"},
        {L"C:\\src\\main.cpp", L"sub\\*.h", L"C:\\src\\*.h"},          // the mask's folder part is dropped
        {L"C:\\src\\main.cpp", L"D:\\x/y/*.txt", L"C:\\src\\*.txt"},
        {L"C:\\src\\main.cpp", L"Q:*.md", L"C:\\src\\*.md"},            // a drive prefix is no name
        {L"C:\\src\\main.cpp", L"*.txt:stream", L"C:\\src\\*.txt"},     // the stream goes with the extension
        {L"C:\\src\\main.cpp", L".*", L"C:\\src\\.*"},                  // a leading dot is no extension
        {L"C:\\src\\main.cpp", L"*.", L"C:\\src\\*."},                  // a lone dot is the extension
        {L"C:\\src\\main.cpp", L"*.a.b", L"C:\\src\\*.a.b"},
        {L"C:\\src\\main.cpp", L"Makefile", L"C:\\src\\Makefile"},
        {L"C:\\src\\main.cpp", L"", L""},
        {L"C:\\src\\main.cpp", L"sub\\", L""},                          // no file name: no search
        {L"C:\\dir.\\a.txt", L"*.txt", L"C:\\dir.\\*.txt"},             // the folder is kept as written
        {L"\\\\server\\share\\a.txt", L"*.h", L"\\\\server\\share\\*.h"},
        {L"a.txt", L"*.h", L"*.h"},
        {L"C:a.txt", L"*.h", L"C:*.h"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(c.pattern), Utf8(SylvanetSearchPattern(c.item, c.mask))) << Utf8(c.item) << " with " << Utf8(c.mask);
}

// The literal form where the file functions take the path as written, and the ordinary
// form that undoes it.
TEST(SearchPaths, LiteralFormOnlyForPathsItTakesAsWrittenAndBack)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* literal;
        const wchar_t* ordinary;   // of the literal form
    } cases[] = {
        {L"C:\\dir.\\*.txt", L"\\\\?\\C:\\dir.\\*.txt", L"C:\\dir.\\*.txt"},
        {L"Z:\\tmp\\secret.", L"\\\\?\\Z:\\tmp\\secret.", L"Z:\\tmp\\secret."},
        {L"C:\\", L"\\\\?\\C:\\", L"C:\\"},
        {L"\\\\server\\share\\x", L"\\\\?\\UNC\\server\\share\\x", L"\\\\server\\share\\x"},
        {L"\\\\?\\C:\\x", L"\\\\?\\C:\\x", L"C:\\x"},                      // already literal
        {L"\\\\?\\unc\\s\\x", L"\\\\?\\unc\\s\\x", L"\\\\s\\x"},                // its prefix in any case
        {L"\\\\.\\pipe\\x", L"\\\\.\\pipe\\x", L"\\\\.\\pipe\\x"},              // a device path
        {L"C:/dir/x", L"C:/dir/x", L"C:/dir/x"},                       // '/' is no separator in the literal form
        {L"C:\\a\\..\\b", L"C:\\a\\..\\b", L"C:\\a\\..\\b"},               // components to resolve
        {L"C:\\a\\.\\b", L"C:\\a\\.\\b", L"C:\\a\\.\\b"},
        {L"C:\\a\\\\b", L"C:\\a\\\\b", L"C:\\a\\\\b"},
        {L"C:\\a\\..", L"C:\\a\\..", L"C:\\a\\.."},                     // at the end too
        {L"C:\\a\\...\\.b\\c..", L"\\\\?\\C:\\a\\...\\.b\\c..", L"C:\\a\\...\\.b\\c.."},  // names of dots
        {L"C:x", L"C:x", L"C:x"},                                      // relative to a drive
        {L"dir\\x", L"dir\\x", L"dir\\x"},
        {L"", L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8(c.literal), Utf8(SylvanetLiteralPath(c.path))) << Utf8(c.path);
        EXPECT_EQ(Utf8(c.ordinary), Utf8(SylvanetOrdinaryPath(c.literal))) << Utf8(c.literal);
    }
    const std::wstring longPath = L"C:\\" + std::wstring(300, L'n') + L"\\x.txt";
    EXPECT_EQ(L"\\\\?\\" + longPath, SylvanetLiteralPath(longPath)) << "no MAX_PATH limit";
}

TEST(SearchPaths, FolderOfAPathKeepsItsLastSeparator)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* folder;
    } cases[] = {
        {L"\\\\?\\C:\\dir.\\*.txt", L"\\\\?\\C:\\dir.\\"},
        {L"C:\\x/y", L"C:\\x/"},
        {L"C:x", L""},
        {L"x", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(c.folder), Utf8(SylvanetFolderOf(c.path))) << Utf8(c.path);
}
