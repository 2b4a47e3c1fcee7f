// A burst of files created in a shown folder by another process: how long after the last file
// the tree shows them all, and the UI thread's longest stall meanwhile.
#pragma once
#include <windows.h>
#include <string>

struct BurstTimes {
    double complete = -1;      // s from the last file created to a tree that shows every file
    double longestStall = -1;  // s of the longest single message the UI thread handled
};

// The benchmark's own program started with these arguments makes the burst (see RunBurstMaker).
constexpr char burstMakerSwitch[] = "--make-burst";

// Makes `files` empty files in `folder`, one after the other, as another program would; then
// signals the event named `done`. Returns the process's exit code.
int RunBurstMaker(const char* folder, int files, const char* done);

// Shows the folder `folder` (made with one file) expanded in our control in `parent`, has another process
// create `files` files in it, and times the tree until it shows them all. The folder stays full.
BurstTimes MeasureBurst(HWND parent, const std::wstring& folder, int files);

// Empties and removes a folder made for a burst.
void RemoveBurstFolder(const std::wstring& folder);
