// One worker thread for the whole process answers the icon requests in the order they came.
// It holds copies of ID lists only, never an interface of the requesting thread. It is a
// single-threaded apartment, as SHGetFileInfo asks (COM initialised with CoInitialize or
// OleInitialize) and as the shell's icon handlers are registered (ThreadingModel=Apartment):
// in a multithreaded apartment COM would make each such handler in a host apartment of its
// own and marshal every call to it. An apartment's calls and a handler's windows need a
// message pump, so the worker dispatches messages while it waits. It runs while a control
// holds it or a request waits, and ends after that; the next control starts another. The
// queue lives as long as the process: a worker may still be inside a slow lookup when the
// last window goes.
#include "view/IconThread.h"
#include <deque>
#include <new>

namespace shelltree {

namespace {

struct Request {
    HWND window;
    UINT ticket;
    PIDLIST_ABSOLUTE list;
    bool folder;
};

struct Queue {
    CRITICAL_SECTION lock;
    HANDLE wake = nullptr;  // made once, kept with the queue
    bool running = false;   // a worker takes the requests
    DWORD worker = 0;       // its thread's id
    LONG holders = 0;       // controls that may ask
    std::deque<Request> requests;
};

Queue* theQueue() noexcept
{
    static Queue* queue = [] {
        Queue* made = new (std::nothrow) Queue;
        if (made)
            InitializeCriticalSection(&made->lock);
        return made;
    }();
    return queue;
}

LONG lastTicket = 0;
LONG awaited = 0;

WORD answer(int icon) noexcept
{
    return icon < 0 || icon >= noIcon ? noIcon : static_cast<WORD>(icon);
}

// Waits until `wake` is set, dispatching the messages that reach the thread meanwhile.
void waitPumping(HANDLE wake) noexcept
{
    while (MsgWaitForMultipleObjectsEx(1, &wake, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) != WAIT_OBJECT_0) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

// The next request, or false when none waits; a worker that no control holds then ends.
bool nextRequest(Queue& queue, Request& request, bool& end) noexcept
{
    EnterCriticalSection(&queue.lock);
    const bool any = !queue.requests.empty();
    if (any) {
        request = queue.requests.front();
        queue.requests.pop_front();
    }
    end = !any && queue.holders == 0;
    if (end) {
        queue.running = false;
        queue.worker = 0;
    }
    LeaveCriticalSection(&queue.lock);
    return any;
}

DWORD WINAPI lookUpIcons(void* parameter)
{
    Queue& queue = *static_cast<Queue*>(parameter);
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SHFILEINFOW folder = {};
    SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &folder, sizeof(folder),
                   SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    for (;;) {
        Request request = {};
        bool end = false;
        if (!nextRequest(queue, request, end)) {
            if (end)
                break;
            waitPumping(queue.wake);
            continue;
        }
        const WORD normal = answer(systemIcon(request.list));
        const WORD open = request.folder ? answer(systemIcon(request.list, SHGFI_OPENICON)) : normal;
        ILFree(request.list);
        PostMessageW(request.window, iconMessage(), request.ticket, MAKELPARAM(normal, open));
    }
    if (SUCCEEDED(com))
        CoUninitialize();
    return 0;
}

// Starts a worker unless one runs; false when none could be started. Under the queue's lock.
bool startWorker(Queue& queue) noexcept
{
    if (queue.running)
        return true;
    if (!queue.wake && !(queue.wake = CreateEventW(nullptr, FALSE, FALSE, nullptr)))
        return false;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, lookUpIcons, &queue, 0, &id);
    if (!thread)
        return false;
    CloseHandle(thread);
    queue.running = true;
    queue.worker = id;
    return true;
}

} // namespace

int systemIcon(PCIDLIST_ABSOLUTE list, UINT extra) noexcept
{
    SHFILEINFOW info = {};
    if (!SHGetFileInfoW(reinterpret_cast<LPCWSTR>(list), 0, &info, sizeof(info),
                        SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | extra))
        return -1;
    return info.iIcon;
}

UINT iconMessage() noexcept
{
    static const UINT message = RegisterWindowMessageW(L"SylvanetShellTreeIcon");
    return message;
}

UINT requestIcon(HWND window, PCIDLIST_ABSOLUTE list, bool folder) noexcept
{
    Queue* queue = theQueue();
    if (!queue || !window || !list || !iconMessage())
        return 0;
    PIDLIST_ABSOLUTE copy = ILCloneFull(list);
    if (!copy)
        return 0;
    UINT ticket = static_cast<UINT>(InterlockedIncrement(&lastTicket));
    if (ticket == 0)
        ticket = static_cast<UINT>(InterlockedIncrement(&lastTicket));
    bool queued = false;
    EnterCriticalSection(&queue->lock);
    if (startWorker(*queue)) {
        try {
            queue->requests.push_back({window, ticket, copy, folder});
            queued = true;
        } catch (...) {
            // Out of memory: not queued, so the caller looks the icon up itself.
        }
    }
    LeaveCriticalSection(&queue->lock);
    if (!queued) {
        ILFree(copy);
        return 0;
    }
    SetEvent(queue->wake);
    return ticket;
}

void prepareIcons() noexcept
{
    if (Queue* queue = theQueue()) {
        EnterCriticalSection(&queue->lock);
        startWorker(*queue);
        LeaveCriticalSection(&queue->lock);
    }
}

void holdIcons() noexcept
{
    if (Queue* queue = theQueue()) {
        EnterCriticalSection(&queue->lock);
        ++queue->holders;
        LeaveCriticalSection(&queue->lock);
    }
}

void releaseIcons() noexcept
{
    Queue* queue = theQueue();
    if (!queue)
        return;
    EnterCriticalSection(&queue->lock);
    const bool last = queue->holders > 0 && --queue->holders == 0;
    LeaveCriticalSection(&queue->lock);
    if (last && queue->wake)
        SetEvent(queue->wake);  // the worker ends once the requests left are answered
}

DWORD iconThreadId() noexcept
{
    Queue* queue = theQueue();
    if (!queue)
        return 0;
    EnterCriticalSection(&queue->lock);
    const DWORD id = queue->worker;
    LeaveCriticalSection(&queue->lock);
    return id;
}

void forgetIcons(HWND window) noexcept
{
    Queue* queue = theQueue();
    if (!queue)
        return;
    EnterCriticalSection(&queue->lock);
    for (auto it = queue->requests.begin(); it != queue->requests.end();) {
        if (it->window == window) {
            ILFree(it->list);
            it = queue->requests.erase(it);
        } else {
            ++it;
        }
    }
    LeaveCriticalSection(&queue->lock);
}

void iconsAwaited(LONG change) noexcept
{
    InterlockedExchangeAdd(&awaited, change);
}

LONG iconsAwaited() noexcept
{
    return InterlockedCompareExchange(&awaited, 0, 0);
}

} // namespace shelltree
