#pragma once

#include "app/PaneOrigins.h"
#include "platform/TBitmap.h"

#include <QObject>
#include <QRgb>

#include <cstdint>
#include <deque>
#include <optional>

class TForm1;

// The panes as they were after each change of either (a Laod, a paste, a
// step of a button or a slider, the result becoming the source), for Undo
// and Redo; the changes made in one turn of the event loop (the test picture
// and its result) are one. Sliders and text boxes are not part of it: the
// program never moves them itself. An entry keeps the pictures it holds,
// which it shares with the panes and with the other entries, so a picture
// kept by several costs its memory once. A result that a step made of the
// entry's source is not kept but made again when the entry is shown: the
// same bytes, at the cost of a step, so that a slider dragged over a large
// picture neither holds nor finishes every preview it passed. The history
// holds at most Bound bytes of pictures the panes no longer show, and at
// most MaxEntries entries; the oldest go first. One per window, made with
// it.
class UndoHistory : public QObject {
    Q_OBJECT
public:
    static constexpr std::int64_t DefaultBound = std::int64_t{1} << 30;
    static constexpr int MaxEntries = 1000;

    static UndoHistory* Of(TForm1* form);

    // Both return false when there is nothing to go back or forth to.
    bool Undo();
    bool Redo();
    bool CanUndo() const { return at_ > 0; }
    bool CanRedo() const { return at_ + 1 < entries_.size(); }

    // The bytes of pictures it may hold beyond those the panes show; the
    // entries beyond it are dropped at once.
    void SetBound(std::int64_t bytes);
    std::int64_t Bound() const { return bound_; }
    // The bytes of the pictures it holds that the panes do not show.
    std::int64_t HeldBytes() const;
    int Entries() const { return static_cast<int>(entries_.size()); }

private:
    explicit UndoHistory(TForm1* form);

    struct Entry {
        TBitmap Source, Result;  // Result is empty when it is made again
        bool ResultMadeAgain = false;
        bool ResultTransparent = false;
        std::optional<QRgb> OverlayColour;  // of the overlay's copy
        PaneOrigins::Record Origins;
    };
    Entry PanesNow() const;
    static bool Same(const Entry& a, const Entry& b);
    // Adds the panes as they are, once the changes of this turn are over.
    void PaneChanged();
    void Settle();
    void Show(const Entry& entry);
    // What the last step of entry's result makes of its source.
    TBitmap MadeAgain(const Entry& entry) const;
    void KeepWithinBound();

    TForm1* form_;
    std::deque<Entry> entries_;
    std::size_t at_ = 0;  // the entry the panes show
    std::int64_t bound_ = DefaultBound;
    bool settlePosted_ = false;
};
