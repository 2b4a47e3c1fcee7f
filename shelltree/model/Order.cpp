// Sort keys of file names in the shell's order.
#include "model/Order.h"

namespace shelltree {

std::string sortKey(const wchar_t* fileName)
{
    // lstrcmpiA compares as CompareStringA with NORM_IGNORECASE in the user's locale; the sort
    // key of the same string under the same flags orders alike (LCMapString's documented pact).
    char ansi[MAX_PATH * 2];
    if (!WideCharToMultiByte(CP_ACP, 0, fileName, -1, ansi, sizeof(ansi), nullptr, nullptr))
        return std::string();
    char key[MAX_PATH * 8];
    const int length = LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, ansi, -1, key, sizeof(key));
    // The key ends with a zero byte, which std::string's order need not see.
    return length > 1 ? std::string(key, length - 1) : std::string();
}

} // namespace shelltree
