#pragma once

// Picture files: the registry of picture kinds, reading and decoding into
// 24-bit pixels, and the one writer that the window, the command line and
// the Python module share. File names are bytes (see FileNames.h).

#include "imaging/PixelRows.h"
#include "pictures/AtomicFile.h"
#include "pictures/CodecReading.h"
#include "pictures/FilledRows.h"
#include "pictures/Picture.h"
#include "pictures/PixelBuffer.h"

#include <cstdint>
#include <span>
#include <string>

struct PictureKind;
class ArrivingPixels;  // pictures/ArrivingPixels.h

// A picture on its way to a file.
struct PictureToWrite {
    imaging::ConstPixelRows Rows;
    const PictureKind& Kind;
    int Quality;                // JPEG: 1..100; WebP: lossy at it, lossless when -1
    const FilledRows* Filled;   // nullptr when every row is final already
    std::span<const std::uint8_t> ColourProfile;  // the ICC profile a JPEG or PNG carries; none when empty
};

// A kind of picture file, and the steps of reading and writing that differ
// by kind.
struct PictureKind {
    const char* Name;      // as in "<Name> image is not valid"
    const char* Extension; // the extension a written file of this kind takes
    bool Writable;         // whether pictures are written as this kind
    int DefaultQuality;    // what Quality a written file takes unless told
    // Reads an open regular file of fileSize bytes of this kind.
    pictures::Picture (*ReadFile)(int fd, std::int64_t fileSize, const PictureKind& kind);
    // Decodes a whole file's bytes of this kind.
    pictures::Picture (*Decode)(std::span<const std::uint8_t> bytes, const PictureKind& kind);
    // Writes the file's bytes to fd; false when a write fails or memory for
    // it cannot be had. nullptr for a kind that is not written.
    bool (*Write)(int fd, const PictureToWrite& picture);
    // The codec library's decoder and encoder, for a kind read and written
    // through one; nullptr otherwise.
    Decoder CodecDecoder;
    bool (*CodecEncoder)(const pictures::Encoding& picture, pictures::ByteSink& bytes);
};

// The kinds themselves.
const PictureKind& BitmapKind();
const PictureKind& JpegKind();
const PictureKind& PngKind();
const PictureKind& IconKind();
const PictureKind& WebpKind();
const PictureKind& TiffKind();

// Every kind, each once, in the order help texts list them.
std::span<const PictureKind* const> PictureKinds();

// The names that stand for kinds (extensions, --format's values), each
// with its kind, in the order help texts list them.
struct KindName {
    const char* Name;
    const PictureKind* Kind;
};
std::span<const KindName> PictureKindNames();

// The names of every kind (writable set: of the kinds written) as a text
// lists them: "bmp, png, jpg or jpeg", each name after prefix (".").
std::string KindNamesListed(bool writable, const std::string& prefix = "");

// The kind that reads a file, by the text after the last dot of its name,
// compared without regard to case (one of PictureKindNames); raises
// "Unknown picture file extension (.%s)".
const PictureKind& PictureKindOf(const std::string& fileName);

// The kind a name stands for (one of PictureKindNames, without regard to
// case), as an option or an extension names it; nullptr for any other name.
// Whether it can be written is the kind's Writable.
const PictureKind* PictureKindNamed(const std::string& name);

// The kind a name stands for when it is written (as --format names it), or
// nullptr.
const PictureKind* WritableKindNamed(const std::string& name);
// The kind a file name says it is written as, for the command line and the
// Python module: its extension's, a bitmap without one; nullptr when the
// extension names no kind that is written.
const PictureKind* WritableKindOfName(const std::string& fileName);

// The kind Save writes under a file name: the kind its extension names when
// that kind is written (JPEG for .jpg and .jpeg, PNG for .png, WebP for
// .webp, TIFF for .tif and .tiff), a bitmap for any other name.
const PictureKind& WrittenKindOf(const std::string& fileName);

// The kind the first bytes of a file claim (at least the first 16 of them:
// bitmap, PNG, JPEG, icon, WebP, TIFF, HEIF, AVIF), or nullptr when they
// claim none.
const PictureKind* PictureKindOfContent(std::span<const std::uint8_t> bytes);

// Reads a picture file of the given kind into 24-bit pixels. Raises "Cannot
// open file %s" when the name is no readable regular file, and otherwise
// what DecodePicture raises.
pictures::Picture ReadPictureFile(const std::string& fileName, const PictureKind& kind);

// Reads as above, on the calling thread, where a kind read through its codec
// library decodes into arriving, which hands the rows out as they come, top
// first; arriving is not started by any other kind, nor by a picture turned
// upright after decoding. Returns the whole picture, over arriving's pixels
// when it started.
pictures::Picture ReadPictureFile(const std::string& fileName, const PictureKind& kind, ArrivingPixels& arriving);

// Decodes a picture file of a kind read through its codec library (its
// CodecDecoder) into destination, on the calling thread, the pixels left as
// stored; raises what ReadPictureFile raises. Returns what the file says
// beside its pixels, which destination was told before its Start.
pictures::DecodedFacts DecodePictureFileInto(const std::string& fileName, const PictureKind& kind,
                                             pictures::RowsDestination& destination);

// Decodes the bytes of a picture file of the given kind. Raises "<Name>
// image is not valid" when they are no complete picture of that kind (a
// PNG that claims more pixels than its size can hold included), and "Out of
// system resources" when the picture is beyond MaxPicturePixels or its
// memory cannot be had. Palette indexes past the palette give black;
// pixels that a compressed bitmap leaves out take palette index 0, and so do
// the pixels of a run whose data is cut short. Bit fields of any depth are
// scaled to 8 bits. A JPEG is turned upright as its orientation tag says;
// a JPEG's or PNG's ICC profile comes along with the pixels, unchanged.
pictures::Picture DecodePicture(std::span<const std::uint8_t> bytes, const PictureKind& kind);

// Reads a picture from the stream fd (standard input, say) to its end, of
// the kind its first bytes claim, as ReadPictureFile reads a file: raises
// "Unknown picture kind" when they claim none, after at most 16 bytes; a
// bitmap is held to the size its headers claim (no more is read) and a PNG
// beyond the bound fails once its size is read; "Cannot open file <name>"
// when reading fails; and otherwise what DecodePicture raises.
pictures::Picture ReadPictureStream(int fd, const std::string& name);

inline constexpr int DefaultJpegQuality = 92;
// The quality that writes a WebP file lossless.
inline constexpr int LosslessQuality = -1;

// Pixels per metre that every written file states: 96 dots per inch, on
// any screen.
inline constexpr int WrittenPixelsPerMetre = 3780;

// Writes rows as a picture file of a writable kind (a bitmap is 24-bit; a
// JPEG takes quality 1..100; a JPEG or PNG carries colourProfile when one is
// given, and no other metadata). A regular file, or a name that is none
// yet, is written atomically (see WriteFileAtomically); a device or a FIFO
// is written into and never replaced, and a FIFO without a reader is waited
// on or refused as fifo says. Raises "Cannot create file %s" with fileName
// on any failure. When filled is given, the rows are still being filled by
// other threads: each is read once filled says it is final, and a filling
// abandoned before that fails the write.
void WritePictureFile(const imaging::ConstPixelRows& rows, const PictureKind& kind, const std::string& fileName,
                      int quality = DefaultJpegQuality, const FilledRows* filled = nullptr,
                      const std::string& colourProfile = {}, FifoWithoutReader fifo = FifoWithoutReader::Wait);

// Writes rows as a picture file of a writable kind to an open file
// descriptor (standard output, say), reading rows as WritePictureFile does;
// raises "Cannot create file %s" with name when a write fails.
void WritePicture(const imaging::ConstPixelRows& rows, const PictureKind& kind, int fd, const std::string& name,
                  int quality = DefaultJpegQuality, const FilledRows* filled = nullptr,
                  const std::string& colourProfile = {});
