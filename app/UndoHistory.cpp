#include "app/UndoHistory.h"

#include "app/SourceLevels.h"
#include "app/TForm1.h"

#include "pictures/RunOperation.h"

namespace {

// A picture's pixel memory, rows padded to four bytes as TBitmap holds them.
std::int64_t BytesOf(const TBitmap& picture)
{
    return (std::int64_t{3} * picture.Width() + 3) / 4 * 4 * picture.Height();
}

}  // namespace

UndoHistory* UndoHistory::Of(TForm1* form)
{
    if (auto* history = form->findChild<UndoHistory*>(QString(), Qt::FindDirectChildrenOnly))
        return history;
    return new UndoHistory(form);
}

UndoHistory::UndoHistory(TForm1* form) : QObject(form), form_(form)
{
    entries_.push_back(PanesNow());
    connect(form->Image1, &TImage::PictureShown, this, &UndoHistory::PaneChanged);
    connect(form->Image2, &TImage::PictureShown, this, &UndoHistory::PaneChanged);
}

UndoHistory::Entry UndoHistory::PanesNow() const
{
    const TPicture& result = *form_->Image2->Picture();
    Entry entry{.Source = form_->Image1->Picture()->Bitmap(),
                .Result = result.Bitmap(),
                .ResultTransparent = form_->Image2->Transparent(),
                .OverlayColour = std::nullopt,
                .Origins = PaneOrigins::Of(form_)->Current()};
    if (PaneOrigins::Of(form_)->StepOnShownSource()) {
        entry.Result = TBitmap();
        entry.ResultMadeAgain = true;
    }
    // Its colour was set, so nothing of the picture is waited for.
    if (entry.Origins.Result.From == PictureOrigin::Start::Overlay)
        entry.OverlayColour = result.TransparentColor();
    return entry;
}

bool UndoHistory::Same(const Entry& a, const Entry& b)
{
    return a.Source.SharesPixelsWith(b.Source) && a.Result.SharesPixelsWith(b.Result)
           && a.ResultMadeAgain == b.ResultMadeAgain && a.ResultTransparent == b.ResultTransparent
           && a.OverlayColour == b.OverlayColour && a.Origins == b.Origins;
}

void UndoHistory::PaneChanged()
{
    if (settlePosted_)
        return;
    settlePosted_ = true;
    QMetaObject::invokeMethod(this, &UndoHistory::Settle, Qt::QueuedConnection);
}

// A change after an Undo drops what could have been redone. A source still
// arriving is not kept until it is whole, so that a read that fails leaves
// the history as it was.
void UndoHistory::Settle()
{
    settlePosted_ = false;
    if (form_->Image1->Picture()->Reading())
        return;
    Entry now = PanesNow();
    if (Same(entries_[at_], now))
        return;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at_) + 1, entries_.end());
    entries_.push_back(std::move(now));
    at_ = entries_.size() - 1;
    KeepWithinBound();
}

bool UndoHistory::Undo()
{
    if (settlePosted_)
        Settle();
    if (!CanUndo())
        return false;
    Show(entries_[at_ - 1]);
    --at_;
    return true;
}

bool UndoHistory::Redo()
{
    if (settlePosted_)
        Settle();
    if (!CanRedo())
        return false;
    Show(entries_[at_ + 1]);
    ++at_;
    return true;
}

// As the step's control makes it: the part the result pane shows first.
TBitmap UndoHistory::MadeAgain(const Entry& entry) const
{
    const Step& step = entry.Origins.Result.Steps.back();
    imaging::PartSetting setting{step.Value};
    if (step.Operation->MeansOf)
        setting.Means = step.Operation->MeansOf(SourceLevels::Of(form_->Image1)->LevelsOf(entry.Source));
    return RunOperationInBackground(*step.Operation, setting, entry.Source,
                                    PartOfRect(form_->Image2->visibleRegion().boundingRect()));
}

// The result is made before either pane changes, so that a failure leaves
// both as they were.
void UndoHistory::Show(const Entry& entry)
{
    const TBitmap shown = entry.ResultMadeAgain ? MadeAgain(entry) : entry.Result;
    form_->Image1->Picture()->Assign(entry.Source);
    TPicture& result = *form_->Image2->Picture();
    result.Assign(shown);
    if (entry.OverlayColour)
        result.SetTransparentColor(*entry.OverlayColour);
    form_->Image2->SetTransparent(entry.ResultTransparent);
    PaneOrigins::Of(form_)->Restore(entry.Origins);
}

void UndoHistory::SetBound(std::int64_t bytes)
{
    bound_ = bytes;
    KeepWithinBound();
}

// A picture is counted where it enters the history: an entry shares most of
// its pictures with the one before it. One that left and came back would be
// counted twice, which keeps the figure a bound.
std::int64_t UndoHistory::HeldBytes() const
{
    const Entry& shown = entries_[at_];
    std::int64_t bytes = 0;
    const Entry* before = nullptr;
    for (const Entry& entry : entries_) {
        for (const TBitmap* picture : {&entry.Source, &entry.Result}) {
            const auto among = [picture](const Entry& other) {
                return picture->SharesPixelsWith(other.Source) || picture->SharesPixelsWith(other.Result);
            };
            const bool counted = (before && among(*before)) || among(shown)
                                 || (picture == &entry.Result && picture->SharesPixelsWith(entry.Source));
            if (!picture->Empty() && !counted)
                bytes += BytesOf(*picture);
        }
        before = &entry;
    }
    return bytes;
}

// The oldest entries go first; when the panes show the oldest, the newest
// that could be redone.
void UndoHistory::KeepWithinBound()
{
    while (entries_.size() > 1 && (entries_.size() > MaxEntries || HeldBytes() > bound_)) {
        if (at_ > 0) {
            entries_.pop_front();
            --at_;
        } else {
            entries_.pop_back();
        }
    }
}
