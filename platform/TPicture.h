#pragma once

#include "platform/BitmapFiles.h"
#include "platform/TBitmap.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

// The picture a pane holds. Whatever kind of file it was read from, it is
// held as a 24-bit bitmap, so every operation can process it.
class TPicture {
public:
    const TBitmap& Bitmap() const { return bitmap_; }

    // Reads a picture file of the kind its extension names (bmp, jpg, jpeg,
    // png, ico); the picture is replaced only after a complete read. An
    // unknown extension raises "Unknown picture file extension (.%s)" before
    // the file is opened.
    void LoadFromFile(const QString& fileName);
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

private:
    void Replace(const TBitmap& bitmap, const QString& fileName);
    void Changed();

    TBitmap bitmap_;
    QString fileName_;
    bool transparentColorSet_ = false;
    std::optional<QRgb> transparentColor_;
};
