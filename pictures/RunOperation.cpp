#include "pictures/RunOperation.h"

#include "imaging/Threads.h"
#include "pictures/EndingSignals.h"
#include "pictures/PixelsInProgress.h"

#include <exception>
#include <thread>

namespace {

// Room for the picture a fill makes from picture; empty when a side is 0.
// The fill writes every pixel, so the memory is not whitened first, and its
// pages are backed band by band as the fill comes to them.
PixelBuffer RoomForResult(const imaging::Operation& operation, int value, const pictures::Picture& picture)
{
    const imaging::PictureSize size = operation.SizeOf(value, picture.Width(), picture.Height());
    if (size.Width <= 0 || size.Height <= 0)
        return {};
    return PixelBuffer(size.Width, size.Height, Backing::Later);
}

// Fills result from picture. Each band's pages are backed as it begins, on
// the band's thread; once its pixels are in place its padding is cleared,
// and then filled is told.
void FillResult(const imaging::Operation& operation, int value, const pictures::Picture& picture, PixelBuffer& result,
                const imaging::RowsCallback& filled)
{
    const imaging::FillSteps steps{
        .Begun = [&](int first, int last) { result.BackRows(first, last); },
        .Filled =
            [&](int first, int last) {
                result.ClearPadding(first, last);
                if (filled)
                    filled(first, last);
            },
    };
    operation.Fill(value, picture.SourceRows(), result.Rows(), steps);
}

}  // namespace

pictures::Picture RunOperation(const imaging::Operation& operation, int value, pictures::Picture picture)
{
    if (operation.Rewrite) {
        operation.Rewrite(picture.Rows(), value);
        return picture;
    }
    PixelBuffer result = RoomForResult(operation, value, picture);
    if (result.Height() == 0)
        return {};
    FillResult(operation, value, picture, result, {});
    pictures::Picture made(std::move(result));
    made.SetColourProfile(picture.ColourProfile());
    return made;
}

pictures::Picture RunOperationInBackground(const imaging::Operation& operation, const imaging::PartSetting& setting,
                                 const pictures::Picture& picture, const imaging::PicturePart& first)
{
    if (picture.Empty())
        return {};
    const imaging::PictureSize size = operation.SizeOf ? operation.SizeOf(setting.Value, picture.Width(), picture.Height())
                                                       : imaging::PictureSize{picture.Width(), picture.Height()};
    if (size.Width <= 0 || size.Height <= 0)
        return {};
    // This result supersedes the earlier ones: they no longer take cores
    // from it, and the memory of those superseded meanwhile is kept for it.
    PixelsInProgress::LetEveryPictureGo();
    // The pages are backed as the tiles are first written, on the threads
    // that make them: backing them all first would hold this thread up.
    auto result = std::make_shared<PixelBuffer>(size.Width, size.Height, Backing::Later);
    auto made = std::make_shared<PixelsInProgress>(
        size.Width, size.Height, [&operation, setting, picture, result](const PixelsInProgress::Part& part) {
            operation.MakePart(setting, picture.SourceRows(), result->Rows(), part);
            if (part.Right == result->Width())
                result->ClearPadding(part.Top, part.Bottom);
        });
    // The part first is made here and now, so that painting it waits for
    // no other thread; the rest is made in the background.
    made->WaitFor(first);
    PixelsInProgress::MakeInBackground(made, first);
    pictures::Picture shown(std::move(result), std::move(made));
    shown.SetColourProfile(picture.ColourProfile());
    return shown;
}

void RunOperationAndWrite(const imaging::Operation& operation, int value, pictures::Picture picture,
                          const ResultWriter& write)
{
    const int threads = imaging::ThreadCount();
    if (operation.Rewrite || threads == 1) {
        const pictures::Picture result = RunOperation(operation, value, std::move(picture));
        write(result.SourceRows(), FilledRows(result.Height(), true));
        return;
    }

    PixelBuffer result = RoomForResult(operation, value, picture);
    FilledRows filled(result.Height(), false);
    std::exception_ptr fillFailure;
    const auto fill = [&] {
        try {
            FillResult(operation, value, picture, result,
                       [&](int first, int last) { filled.MarkFilled(first, last); });
            filled.MarkFilled(0, result.Height());
        } catch (...) {
            fillFailure = std::current_exception();
            filled.Abandon();
        }
    };

    // The signals that end the process reach this thread alone: the writer
    // holds them back while a temporary file gets its name.
    std::thread filler;
    try {
        const SignalsHeld held;
        // The fill's own threads are counted as this thread's would be.
        filler = imaging::StartThread([&] {
            imaging::SetThreadLimitForThisThread(threads);
            fill();
        });
    } catch (...) {
        // No thread: the result is filled first, then written.
    }
    if (!filler.joinable())
        fill();

    std::exception_ptr writeFailure;
    try {
        write(result.Rows(), filled);
    } catch (...) {
        writeFailure = std::current_exception();
    }
    if (filler.joinable())
        filler.join();
    if (fillFailure)
        std::rethrow_exception(fillFailure);
    if (writeFailure)
        std::rethrow_exception(writeFailure);
}
