#pragma once

#include "platform/BitmapFiles.h"
#include "platform/TBitmap.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

// The picture a pane holds. Whatever kind of file it was read from, it is
// held as a 24-bit bitmap, so every operation can process it.
class TPicture {
public:
    TPicture();
    // The picture, without other's read in the background.
    TPicture(const TPicture& other);
    TPicture& operator=(const TPicture& other);
    ~TPicture();

    const TBitmap& Bitmap() const { return bitmap_; }

    // Reads a picture file of the kind its extension names (bmp, jpg, jpeg,
    // png, ico); the picture is replaced only after a complete read. An
    // unknown extension raises "Unknown picture file extension (.%s)" before
    // the file is opened.
    void LoadFromFile(const QString& fileName);
    // Reads as LoadFromFile does, but a file of more than ReadAtOnceBytes of
    // a kind read through its codec library on a thread of its own while the
    // caller goes on: the picture is replaced as soon as its first rows are
    // decoded, and the rest arrive top first (RowsArrived, OnRowsArrived);
    // those of a picture turned upright after decoding arrive all at once.
    // ended is called once the read is over: whole, failed (with what
    // failed; the earlier picture is back as it was), or abandoned for
    // another picture (with nothing). A file read at once is read before this returns, raising
    // what LoadFromFile raises, and ended is not called. Changes of the
    // picture are noticed on the thread that calls this, which runs Qt's
    // event loop.
    void LoadInBackground(const QString& fileName, std::function<void(std::exception_ptr failure)> ended);
    // A file this small decodes within a few frames: reading it at once
    // keeps its panes, errors and history as they always were.
    static constexpr std::int64_t ReadAtOnceBytes = std::int64_t{1} << 20;
    // Whether a read in the background runs.
    bool Reading() const { return reading_ != nullptr; }
    // Whether the picture shown is one whose rows are still arriving, and
    // how many of its rows, from the top, can be read without waiting (all
    // of them for any other picture).
    bool Arriving() const;
    int RowsArrived() const;
    // Keeps a copy of bitmap, whose transparent colour is its bottom-left
    // pixel's until another is set.
    void Assign(const TBitmap& bitmap);
    // The file the picture was read from; empty for a picture assigned.
    const QString& FileName() const { return fileName_; }
    // Writes the kind of file its name says (see WrittenKindOf), at the
    // kind's own quality: JPEG 92, WebP lossless; a 24-bit BMP for a name of
    // no kind that is written.
    void SaveToFile(const QString& fileName) const;

    // The colour left out when the picture is drawn transparent; nothing
    // when no colour is (an empty picture, or a colour set to nothing).
    std::optional<QRgb> TransparentColor() const;
    void SetTransparentColor(std::optional<QRgb> colour);

    // Called after every change of the picture.
    std::function<void()> OnChange;
    // Called as rows first to last - 1 of a picture arriving arrive.
    std::function<void(int first, int last)> OnRowsArrived;

private:
    struct BackgroundRead;

    void Replace(const TBitmap& bitmap, const QString& fileName);
    void Changed();
    void FollowRead();
    // Ends the read in the background, the earlier picture back when
    // bringBack says so; tells its ended when tell says so.
    void AbandonRead(bool bringBack, bool tell);
    // The picture, file name and transparent colour the read found.
    void BringBack(const BackgroundRead& read);

    TBitmap bitmap_;
    QString fileName_;
    bool transparentColorSet_ = false;
    std::optional<QRgb> transparentColor_;
    std::unique_ptr<BackgroundRead> reading_;
};
