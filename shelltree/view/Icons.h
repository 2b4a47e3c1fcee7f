// The icons of the tree's rows: which icon a row shows, when it is looked up during the paint
// and when it is left to the icon thread, and taking the thread's answers. Every decision about
// an item's icon is made here.
#pragma once
#include "model/Model.h"
#include <unordered_map>

namespace shelltree {

class Icons final : public NodeWatcher {
public:
    Icons() noexcept = default;
    ~Icons() { detach(); }
    Icons(const Icons&) = delete;
    Icons& operator=(const Icons&) = delete;

    // The windows the answers go to and the rows they change; while attached, the icon thread
    // is held.
    void attach(HWND host, HWND tree) noexcept;
    // Drops the lookups not made yet; later answers find no one waiting.
    void detach() noexcept;

    // Held while the tree view paints: icons asked for then are drawn, so they are looked up.
    class Painting {
    public:
        explicit Painting(Icons& icons) noexcept;
        ~Painting() { --icons.paintDepth; }
        Painting(const Painting&) = delete;
        Painting& operator=(const Painting&) = delete;

    private:
        Icons& icons;
    };
    bool painting() const noexcept { return paintDepth > 0; }

    // The icons of a row, the sink's when it gives one; true when they are the item's own and
    // the tree view may keep them.
    bool rowIcons(Node* node, INameSpaceTreeControlEvents* events, int& image, int& selected) noexcept;
    // Whether `msg` brings an answer of the icon thread, and taking it.
    static bool isAnswer(UINT msg) noexcept;
    void onAnswer(UINT ticket, LPARAM icons) noexcept;
    void nodeGone(Node* node) noexcept override;

private:
    bool lookUp(Node* node, int& normal, int& open) noexcept;
    bool await(Node* node) noexcept;
    void stopAwaiting(Node* node) noexcept;

    HWND host = nullptr;
    HWND tree = nullptr;
    std::unordered_map<UINT, Node*> awaiting;
    int paintDepth = 0;
    LONGLONG paintIconTime = 0;  // microseconds this paint has spent looking up icons
};

} // namespace shelltree
