#pragma once

#include "imaging/PixelRows.h"
#include "pictures/PixelBuffer.h"

#include <cstdint>
#include <memory>
#include <string>

class PixelsInProgress;

namespace pictures {

// A picture of 24 bits per pixel (blue, green, red; rows 4-byte aligned),
// or empty. Its pixel memory is its own, had and checked by PixelBuffer.
// Copies share their pixels until one of them is written; the copy that
// writing then needs is checked like any other allocation.
//
// A picture may be handed out before its pixels are made (an operation's
// result, while a slider moves): every reader then waits for the pixels it
// reads. SourceRows and Rows wait for the whole picture; ScanLine(y) for
// row y; WaitForRows for a range of rows, WaitFor for a part. Once the last
// copy of such a picture is gone, the pixels not made yet never are.
class Picture {
public:
    Picture() = default;
    explicit Picture(PixelBuffer pixels);
    // A picture whose pixels made makes, in pixels' memory.
    Picture(std::shared_ptr<PixelBuffer> pixels, std::shared_ptr<PixelsInProgress> made);

    bool Empty() const { return !pixels_; }
    int Width() const { return pixels_ ? pixels_->Width() : 0; }
    int Height() const { return pixels_ ? pixels_->Height() : 0; }

    // Both hold the same pixels (copies not yet written), or both are empty.
    bool SharesPixelsWith(const Picture& other) const { return pixels_ == other.pixels_; }

    // The ICC colour profile of the file the picture came from (a JPEG's or
    // PNG's), as bytes, which a JPEG or PNG it is written to carries too;
    // empty when there is none.
    const std::string& ColourProfile() const { return colourProfile_; }
    void SetColourProfile(std::string profile) { colourProfile_ = std::move(profile); }

    // Returns once the pixels of part are made (at once for a picture made
    // whole); raises what making them raises.
    void WaitFor(const imaging::PicturePart& part) const;
    // Returns once rows first to last - 1 are made, as WaitFor.
    void WaitForRows(int first, int last) const { WaitFor({0, first, Width(), last}); }

    // Resizes to width x height, every pixel white; a zero side makes it
    // empty. Raises "Out of system resources" when the picture is too large
    // or the memory cannot be had.
    void SetSize(int width, int height);

    // Row y, for writing; the pixels become this picture's own first, which
    // raises "Out of system resources" when their copy cannot be had.
    std::uint8_t* ScanLine(int y) { return Rows().ScanLine(y); }
    const std::uint8_t* ScanLine(int y) const;
    // Every row, for writing; as ScanLine.
    imaging::PixelRows Rows();
    // Every row, for reading only: never copies, and nothing may be written
    // through it.
    imaging::ConstPixelRows SourceRows() const;
    // Rows first to last - 1, for reading only, once they are made.
    imaging::ConstPixelRows SourceRows(int first, int last) const;

    // The pixel memory as it is, made or not, shared with whoever keeps it
    // (a drawing of the picture); nullptr when empty.
    const std::shared_ptr<PixelBuffer>& SharedPixels() const { return pixels_; }

private:
    struct PendingPixels;

    std::shared_ptr<PixelBuffer> pixels_;
    std::string colourProfile_;
    // While pixels are still to be made.
    std::shared_ptr<PendingPixels> pending_;
};

}  // namespace pictures
