// Holds the tree view's drawing while it expands or collapses a row. It redraws its scroll bars
// at once at each of them (under Wine 11 ms each, so that expanding every folder of a deep tree
// took seconds); held from its notice of the change until the outermost message it is handling
// is done, they are drawn with the next paint instead, once for any number of rows.
// The program's redraw off is held the same way, in place of the tree view's own handling of
// WM_SETREDRAW: with that, Wine's tree view stops laying out its rows, so that the scrolling of
// expansions and EnsureVisible meanwhile was lost and a rebuild came back scrolled to its top,
// its selection out of view, drawing rows that were not to be seen.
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

    // The program's WM_SETREDRAW to the tree view: off holds the drawing until it is on again,
    // which has the tree drawn; on gives back only what off held, so a hidden tree stays hidden.
    void setRedraw(HWND tree, bool on) noexcept;

private:
    void release() noexcept;

    HWND held = nullptr;
    bool programHeld = false;  // by the program's redraw off; a hold of a message ends in it
    int depth = 0;
};

} // namespace shelltree
