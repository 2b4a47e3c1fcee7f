// What a client of a namespace tree control sees, as lines of text in the order they happen:
// its calls' answers, the events its sink receives, and the messages that change the tree view.
// The same script run against two controls gives two transcripts to compare.
#pragma once
#include "ShellTreeFixtures.h"
#include <string>
#include <utility>
#include <vector>

// Which namespace tree control a client gets from CoCreateInstance.
enum class Implementation { Ours, Wines };
const char* implementationName(Implementation which);

// Creates the control `which` names: ours from our class object, Wine's with ours revoked for
// the one creation.
HRESULT createControl(Implementation which, INameSpaceTreeControl2** control);

// Records into `lines` the tree view messages that change rows, selection, expansion or state,
// from whoever sends them, until the window goes.
void recordTreeMessages(HWND tree, std::vector<std::string>* lines);

// Every row of a tree view, depth first, with its depth (0 for a top-level row).
std::vector<std::pair<HTREEITEM, int>> allRows(HWND tree);

// The text of a tree view row, or "(none)".
std::string rowText(HWND tree, HTREEITEM row);

// A client script's view of one control: every call it makes is written to the sink's log
// (which the sink's events and the tree view's messages share) with its answer.
class Client {
public:
    Client(INameSpaceTreeControl2* control, HWND tree, RecordingSink& sink, RecordingFilter& filter,
           const TempTree& files);

    INameSpaceTreeControl2* control;
    HWND tree;
    RecordingSink& sink;
    RecordingFilter& filter;
    const TempTree& files;
    DWORD cookie = 0;

    // ---- Writing the transcript
    void say(const std::string& line);
    void answer(const std::string& call, HRESULT hr);
    // Dispatches what the call left queued and drops the custom-draw calls and the default
    // icon questions, which painting makes at times of its own; whether any drawing call came
    // is kept for `paint`.
    void settle();

    // ---- Calls, each written with its answer and out values
    ComRef<IShellItem> item(const std::wstring& relative = L"") const { return files.item(relative); }
    void advise();
    void unadvise(DWORD which);
    void append(const std::wstring& relative, NSTCROOTSTYLE style, bool filtered = false);
    void insert(int index, const std::wstring& relative, NSTCROOTSTYLE style);
    void remove(const std::wstring& relative);
    void removeAll();
    void setState(const std::wstring& relative, NSTCITEMSTATE mask, NSTCITEMSTATE flags);
    void state(const std::wstring& relative);
    void roots();
    void selection();
    void next(const std::wstring& relative, NSTCGNI how);
    void hitTestCentreOf(const std::wstring& relative);
    void hitTestAt(POINT client, const char* where);
    void rect(const std::wstring& relative);
    void paint();

    // ---- What a client sends the tree view
    // The row of a path under the files ("" for the first root), found by its last name.
    HTREEITEM row(const std::wstring& text) const;
    void treeExpand(const std::wstring& text, UINT code);
    void treeSelect(const std::wstring& text);
    void key(UINT vk);
    void clickLabel(const std::wstring& text);
    void clickExpando(const std::wstring& text);
    void rows();

    // How the transcript names a path under the files: "(root)" for the folder itself.
    static std::string label(const std::wstring& relative);

private:
    std::string nameOf(IShellItem* found) const;
    std::string namesIn(IShellItemArray* items) const;
    void click(POINT client);
    bool drawn = false;
};

std::string hex(unsigned long value);
