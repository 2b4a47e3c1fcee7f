// A bare Win32 program: one top-level window that paints a line of text, closed with
// WM_CLOSE. The benchmark times it from start to first paint beside the demo. With the
// argument "shell" it first loads what the demo's start needs of the platform (OLE, the
// common controls, the shell's desktop folder and its image list), so that their share
// can be told apart.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>
#include <cstring>

namespace {

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        TextOutA(hdc, 10, 10, "bare window", 11);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// Loaded by name, so that the plain run does not load them at all.
void StartPlatform()
{
    typedef HRESULT(WINAPI * OleInitializeProc)(void*);
    typedef BOOL(WINAPI * InitCommonControlsExProc)(const INITCOMMONCONTROLSEX*);
    typedef HRESULT(WINAPI * GetDesktopFolderProc)(IShellFolder**);
    if (auto init = reinterpret_cast<OleInitializeProc>(
            reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("ole32.dll"), "OleInitialize"))))
        init(nullptr);
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    if (auto controls = reinterpret_cast<InitCommonControlsExProc>(
            reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("comctl32.dll"), "InitCommonControlsEx"))))
        controls(&icc);
    typedef DWORD_PTR(WINAPI * GetFileInfoProc)(LPCWSTR, DWORD, SHFILEINFOW*, UINT, UINT);
    HMODULE shell = LoadLibraryA("shell32.dll");
    IShellFolder* desktop = nullptr;
    if (auto folder = reinterpret_cast<GetDesktopFolderProc>(
            reinterpret_cast<void*>(GetProcAddress(shell, "SHGetDesktopFolder"))))
        if (SUCCEEDED(folder(&desktop)))
            desktop->Release();
    // The system image list, whose icons every tree row shows.
    SHFILEINFOW info = {};
    if (auto fileInfo = reinterpret_cast<GetFileInfoProc>(reinterpret_cast<void*>(GetProcAddress(shell, "SHGetFileInfoW"))))
        fileInfo(L"C:\\", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
}

} // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow)
{
    if (lpCmdLine && std::strstr(lpCmdLine, "shell"))
        StartPlatform();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "BareWindow";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "BareWindow", "BareWindow", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                640, 480, nullptr, nullptr, hInstance, nullptr);
    if (!hwnd)
        return 1;
    ShowWindow(hwnd, nCmdShow);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
