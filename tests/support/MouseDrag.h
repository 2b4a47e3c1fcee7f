// Drags and clicks with real mouse input: for a drag the button goes down at one point, the drag
// starts, and a helper thread moves the mouse to another point in steps and lets go, while the
// drag's loop runs.
#pragma once
#include <windows.h>
#include <functional>

// Presses the left button at `from`, calls `startDrag` (which returns once the drop is done),
// and meanwhile moves to `to` and releases there.
void DragWithMouse(POINT from, POINT to, const std::function<void()>& startDrag);

// Moves to `screen` and clicks the left button there; the input is queued, not yet dispatched.
void ClickWithMouse(POINT screen);
