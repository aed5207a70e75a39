// The registry of picture kinds: by extension for reading, by name for
// writing, by the first bytes for standard input.
#include "pictures/Exception.h"
#include "pictures/FileNames.h"
#include "pictures/PictureFile.h"
#include "pictures/PictureSteps.h"

#include <array>
#include <vector>
#include <cstring>

namespace {

constexpr PictureKind Bitmap{"Bitmap", "bmp", true, DefaultJpegQuality, ReadBitmapFile, DecodeBitmap, WriteBitmap, nullptr, nullptr};
constexpr PictureKind Jpeg{"JPEG", "jpg", true, DefaultJpegQuality, ReadWithCodec, DecodeWithCodecOf, WriteWithCodec, pictures::DecodeJpeg, pictures::EncodeJpeg};
constexpr PictureKind Png{"PNG", "png", true, DefaultJpegQuality, ReadWithCodec, DecodeWithCodecOf, WriteWithCodec, pictures::DecodePng, pictures::EncodePng};
constexpr PictureKind Icon{"Icon", "ico", false, DefaultJpegQuality, ReadWholeFile, DecodeIcon, nullptr, nullptr, nullptr};
// WebP is written lossless unless a quality is given: exact results are the point.
constexpr PictureKind Webp{"WebP", "webp", true, LosslessQuality, ReadWithCodec, DecodeWithCodecOf, WriteWithCodec, pictures::DecodeWebp, pictures::EncodeWebp};
constexpr PictureKind Tiff{"TIFF", "tif", true, DefaultJpegQuality, ReadWithCodec, DecodeWithCodecOf, WriteWithCodec, pictures::DecodeTiff, pictures::EncodeTiff};
constexpr PictureKind Heif{"HEIF", "heic", false, DefaultJpegQuality, ReadWithCodec, DecodeWithCodecOf, nullptr, pictures::DecodeHeif, nullptr};
constexpr PictureKind Avif{"AVIF", "avif", false, DefaultJpegQuality, ReadWithCodec, DecodeWithCodecOf, nullptr, pictures::DecodeHeif, nullptr};

// Each kind appears here once, while kindNames may name a kind more than once.
constexpr std::array<const PictureKind*, 8> kinds{&Bitmap, &Png, &Jpeg, &Webp, &Tiff, &Heif, &Avif, &Icon};

// Several names lead to one kind ("jpg" and "jpeg", "tif" and "tiff", "heic" and "heif"). Lookup
// by name returns the first match, and KindNamesListed lists every entry, so both spellings are
// offered.
constexpr std::array kindNames{
    KindName{"bmp", &Bitmap}, KindName{"png", &Png},   KindName{"jpg", &Jpeg},   KindName{"jpeg", &Jpeg},
    KindName{"webp", &Webp},  KindName{"tif", &Tiff},  KindName{"tiff", &Tiff},  KindName{"heic", &Heif},
    KindName{"heif", &Heif},  KindName{"avif", &Avif}, KindName{"ico", &Icon},
};

bool StartsWith(std::span<const std::uint8_t> bytes, std::size_t at, const char* text, std::size_t size)
{
    // The length test comes first, so memcmp never reads past the span. For example, matching four
    // bytes at offset 8 needs at least 12 bytes, and a shorter span gives false.
    return bytes.size() >= at + size && std::memcmp(bytes.data() + at, text, size) == 0;
}

// Names of kinds are plain ASCII: no other letter compares equal to one.
bool SameIgnoringCase(const std::string& text, const char* name)
{
    std::size_t i = 0;
    // The loop stops at the end of either string, and the final test below requires both to end
    // together. For example, "jp" against "jpg" leaves the loop at i == 2 with name[2] still 'g',
    // so the result is false. An empty text never matches, since no name is empty.
    for (; i < text.size() && name[i] != '\0'; ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(text[i]) != lower(name[i]))
            return false;
    }
    return i == text.size() && name[i] == '\0';
}

}  // namespace

const PictureKind& BitmapKind() { return Bitmap; }
const PictureKind& JpegKind() { return Jpeg; }
const PictureKind& PngKind() { return Png; }
const PictureKind& IconKind() { return Icon; }
const PictureKind& WebpKind() { return Webp; }
const PictureKind& TiffKind() { return Tiff; }

std::span<const PictureKind* const> PictureKinds() { return kinds; }
std::span<const KindName> PictureKindNames() { return kindNames; }

// Entries are joined with ", " and the last one with " or ". With writable set, every kind except
// HEIF, AVIF and Icon qualifies, giving "bmp, png, jpg, jpeg, webp, tif or tiff", each entry
// preceded by the prefix. A single entry gets no separator.
std::string KindNamesListed(bool writable, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const KindName& named : kindNames)
        if (!writable || named.Kind->Writable)
            names.push_back(prefix + named.Name);
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return text;
}

// The match ignores ASCII case only, so "JPG" finds the JPEG kind. An unknown or empty name gives
// nullptr.
const PictureKind* PictureKindNamed(const std::string& name)
{
    for (const KindName& named : kindNames)
        if (SameIgnoringCase(name, named.Name))
            return named.Kind;
    return nullptr;
}

// Reading needs an extension that names a known kind, whether writable or not. Otherwise the
// extension is reported in the exception.
const PictureKind& PictureKindOf(const std::string& fileName)
{
    const std::string extension = ExtensionOf(fileName);
    if (const PictureKind* kind = PictureKindNamed(extension))
        return *kind;
    throw UnknownPictureExtension(extension);
}

const PictureKind* WritableKindNamed(const std::string& name)
{
    const PictureKind* kind = PictureKindNamed(name);
    return kind && kind->Writable ? kind : nullptr;
}

// A name without an extension is written as a bitmap. An extension that names no kind, or a kind
// that cannot be written, gives nullptr.
const PictureKind* WritableKindOfName(const std::string& fileName)
{
    const std::string extension = ExtensionOf(fileName);
    return extension.empty() ? &Bitmap : WritableKindNamed(extension);
}

// Unlike WritableKindOfName, any extension that does not name a writable kind falls back to a
// bitmap, so the result is never null.
const PictureKind& WrittenKindOf(const std::string& fileName)
{
    const PictureKind* kind = PictureKindNamed(ExtensionOf(fileName));
    return kind && kind->Writable ? *kind : Bitmap;
}

// Signatures are tried in this order, and the first match wins. A span too short for a signature
// just fails that test, and no match gives nullptr. The WebP test needs 12 bytes, and the HEIF
// brand tests need 12 bytes read from offset 4.
const PictureKind* PictureKindOfContent(std::span<const std::uint8_t> bytes)
{
    if (StartsWith(bytes, 0, "BM", 2))
        return &Bitmap;
    if (StartsWith(bytes, 0, "\x89PNG\r\n\x1a\n", 8))
        return &Png;
    if (StartsWith(bytes, 0, "\xFF\xD8\xFF", 3))
        return &Jpeg;
    if (StartsWith(bytes, 0, "\0\0\1\0", 4))
        return &Icon;
    if (StartsWith(bytes, 0, "RIFF", 4) && StartsWith(bytes, 8, "WEBP", 4))
        return &Webp;
    if (StartsWith(bytes, 0, "II*\0", 4) || StartsWith(bytes, 0, "MM\0*", 4))
        return &Tiff;
    // A HEIF file begins with its file type box, which names its brand.
    if (StartsWith(bytes, 4, "ftypavif", 8))
        return &Avif;
    // Three brands count as HEIF. The AVIF brand is tested first, above.
    for (const char* brand : {"ftypheic", "ftypheix", "ftypmif1"})
        if (StartsWith(bytes, 4, brand, 8))
            return &Heif;
    return nullptr;
}
