// Names of file-system items made from their file names, as the shell shows them in their
// folder (IShellFolder::GetDisplayNameOf with SHGDN_INFOLDER | SHGDN_NORMAL) without asking it:
// under Wine that call costs several server round trips a name.
#pragma once
#include <windows.h>
#include <string>
#include <unordered_map>

namespace shelltree {

// One enumeration's names. The shell's rule, as Wine's shell applies it: a folder keeps its
// name; a file loses its last extension when the user's "hide extensions" setting is on, or
// when its type's ProgID carries NeverShowExt. AlwaysShowExt changes nothing there. The setting
// is read when the object is made, each extension's type once.
class FileNames {
public:
    FileNames() noexcept;
    FileNames(const FileNames&) = delete;
    FileNames& operator=(const FileNames&) = delete;

    // The name shown for the file or folder called `fileName`.
    std::wstring displayName(const wchar_t* fileName, bool folder);

private:
    bool hidesExtension(const wchar_t* extension);

    bool hideEveryExtension = false;
    std::unordered_map<std::wstring, bool> neverShown;  // lower-case extension -> its type says hide
};

// The file-system path of the entry `fileName` (its in-folder parsing name) of the folder at
// `folderPath`, as the shell spells it (GetDisplayNameOf with SHGDN_FORPARSING): one separator
// between them, none added after a drive root's.
std::wstring childPath(const std::wstring& folderPath, const std::wstring& fileName);

} // namespace shelltree
