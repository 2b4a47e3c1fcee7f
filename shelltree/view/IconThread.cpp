// One worker thread for the whole process answers the icon requests in the order they came.
// It holds copies of ID lists only, never an interface of the requesting thread, and
// SHGetFileInfo is made for such threads. The queue lives as long as the process: the worker
// may still be inside a slow lookup when the last window goes.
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
    HANDLE wake = nullptr;
    bool started = false;
    bool failed = false;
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

DWORD WINAPI lookUpIcons(void* parameter)
{
    Queue& queue = *static_cast<Queue*>(parameter);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SHFILEINFOW folder = {};
    SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &folder, sizeof(folder),
                   SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    for (;;) {
        WaitForSingleObject(queue.wake, INFINITE);
        for (;;) {
            EnterCriticalSection(&queue.lock);
            const bool any = !queue.requests.empty();
            Request request = {};
            if (any) {
                request = queue.requests.front();
                queue.requests.pop_front();
            }
            LeaveCriticalSection(&queue.lock);
            if (!any)
                break;
            const WORD normal = answer(systemIcon(request.list));
            const WORD open = request.folder ? answer(systemIcon(request.list, SHGFI_OPENICON)) : normal;
            ILFree(request.list);
            PostMessageW(request.window, iconMessage(), request.ticket, MAKELPARAM(normal, open));
        }
    }
}

// Starts the worker the first time; false when it could not be started.
bool startWorker(Queue& queue) noexcept
{
    if (queue.started)
        return true;
    if (queue.failed)
        return false;
    queue.wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE thread = queue.wake ? CreateThread(nullptr, 0, lookUpIcons, &queue, 0, nullptr) : nullptr;
    if (!thread) {
        if (queue.wake)
            CloseHandle(queue.wake);
        queue.wake = nullptr;
        queue.failed = true;
        return false;
    }
    CloseHandle(thread);
    queue.started = true;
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
