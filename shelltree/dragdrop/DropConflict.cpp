// The question asked when a dropped item meets one of its name (see DropConflict.h).
#include "dragdrop/DropConflict.h"

namespace shelltree {
namespace {

std::wstring nameOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring folderOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring questionText(const DropConflict& conflict)
{
    const std::wstring name = L"\"" + nameOf(conflict.existing) + L"\"";
    const std::wstring destination = L"\"" + folderOf(conflict.existing) + L"\"";
    const std::wstring from = L"\"" + folderOf(conflict.source) + L"\"";
    const wchar_t* verb = conflict.effect == DROPEFFECT_MOVE ? L"moved" : L"copied";
    if (conflict.replaceable())
        return L"The destination " + destination + L" already has a file named " + name + L".\n\n" +
               L"Replace it with the file from " + from + L"?\n\n" +
               L"Yes replaces the file, No skips this file, Cancel stops.";
    const wchar_t* there = conflict.existingIsFolder ? L"a folder" : L"a file";
    return std::wstring(conflict.sourceIsFolder ? L"The folder " : L"The file ") + name + L" from " + from +
           L" cannot be " + verb + L": the destination " + destination + L" already has " + there +
           L" of that name, which is kept as it is.\n\nOK skips this item, Cancel stops.";
}

} // namespace

ConflictAnswer askAboutConflict(HWND owner, const DropConflict& conflict) noexcept
{
    try {
        const std::wstring text = questionText(conflict);
        const UINT buttons = conflict.replaceable() ? MB_YESNOCANCEL | MB_DEFBUTTON2 : MB_OKCANCEL;
        switch (MessageBoxW(owner, text.c_str(), L"Replace or Skip Files", buttons | MB_ICONWARNING)) {
        case IDYES:
            return conflict.replaceable() ? ConflictAnswer::replace : ConflictAnswer::skip;
        case IDCANCEL:
            return ConflictAnswer::cancel;
        default:
            return ConflictAnswer::skip;
        }
    } catch (...) {
        return ConflictAnswer::skip;
    }
}

} // namespace shelltree
