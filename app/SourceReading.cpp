// A picture file read into the source pane in the background, and the steps
// that wait for it: a failed read brings the panes, the record of the steps
// and the undo history back as they were (the picture itself comes back
// with its pane), then is reported as a read at once would be.
#include "app/BusyCursor.h"
#include "app/TForm1.h"

#include "platform/TApplication.h"

#include <utility>

void TForm1::LoadSource(const QString& fileName)
{
    BusyCursor busy;
    TPicture& source = *Image1->Picture();
    if (!source.Reading())
        originsBeforeRead_ = PaneOrigins::Of(this)->Current();
    source.LoadInBackground(fileName, [this](std::exception_ptr failure) { SourceReadEnded(failure); });
}

void TForm1::SourceReadEnded(std::exception_ptr failure)
{
    if (failure) {
        PaneOrigins::Of(this)->Restore(originsBeforeRead_);
        Application->Handle([&] { std::rethrow_exception(failure); });
    }
    // Later, so that a read that gave way to another one has the waiting
    // steps wait for that one.
    QMetaObject::invokeMethod(this, &TForm1::RunWaitingSteps, Qt::QueuedConnection);
}

void TForm1::WhenSourceRead(const std::function<void()>& step)
{
    if (Image1->Picture()->Reading())
        waitingSteps_.push_back(step);
    else
        step();
}

void TForm1::RunWaitingSteps()
{
    for (const std::function<void()>& step : std::exchange(waitingSteps_, {}))
        Application->Handle([&] { WhenSourceRead(step); });
}
