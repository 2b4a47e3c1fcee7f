// Holds the tree view's drawing while it expands or collapses a row. It redraws its scroll bars
// at once at each of them (under Wine 11 ms each, so that expanding every folder of a deep tree
// took seconds); held from its notice of the change until the outermost message it is handling
// is done, they are drawn with the next paint instead, once for any number of rows.
#pragma once
#include <windows.h>

namespace shelltree {

class DrawingHold {
public:
    DrawingHold() noexcept = default;
    DrawingHold(const DrawingHold&) = delete;
    DrawingHold& operator=(const DrawingHold&) = delete;

    // Lives for one message the tree view handles; the outermost one's end ends the hold.
    class Message {
    public:
        explicit Message(DrawingHold& hold) noexcept : hold(hold) { ++hold.depth; }
        ~Message()
        {
            if (--hold.depth == 0)
                hold.release();
        }
        Message(const Message&) = delete;
        Message& operator=(const Message&) = delete;

    private:
        DrawingHold& hold;
    };

    // From the tree view's notice that a row expands or collapses, inside one of its messages.
    void hold(HWND tree) noexcept;

private:
    void release() noexcept;

    HWND held = nullptr;
    int depth = 0;
};

} // namespace shelltree
