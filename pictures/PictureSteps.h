#pragma once

// The steps of reading and writing picture files that differ by kind, which
// the registry of kinds (PictureKinds.cpp) puts together.

#include "pictures/PictureFile.h"

#include <optional>
#include <vector>

// Reading an open regular file: a bitmap's plain 24-bit rows straight into
// the picture's rows; any other file whole, then decoded.
pictures::Picture ReadBitmapFile(int fd, std::int64_t fileSize, const PictureKind& kind);
pictures::Picture ReadWholeFile(int fd, std::int64_t fileSize, const PictureKind& kind);

// Decoding a file's bytes.
pictures::Picture DecodeBitmap(std::span<const std::uint8_t> bytes, const PictureKind& kind);
pictures::Picture DecodeIcon(std::span<const std::uint8_t> bytes, const PictureKind& kind);

// The steps of a kind read and written through its codec library (the
// kind's CodecDecoder and CodecEncoder): an open file's bytes as the decoder
// asks for them, a file's bytes in memory, and the encoder's bytes written
// as they come. A file that cannot be read raises CodecFailure{ReadFailed}.
pictures::Picture ReadWithCodec(int fd, std::int64_t fileSize, const PictureKind& kind);
// As ReadWithCodec, the decoder's rows going into arriving as they come.
pictures::Picture ReadWithCodec(int fd, std::int64_t fileSize, const PictureKind& kind, ArrivingPixels& arriving);
// The decoder's rows going into destination, left as stored.
pictures::DecodedFacts DecodeWithCodecInto(int fd, std::int64_t fileSize, const PictureKind& kind,
                                           pictures::RowsDestination& destination);
pictures::Picture DecodeWithCodecOf(std::span<const std::uint8_t> bytes, const PictureKind& kind);
bool WriteWithCodec(int fd, const PictureToWrite& picture);

// What the kinds' steps share: the bytes from offset to the end of a file
// (at most limit of them), expecting about size, nothing on a read error.
std::optional<std::vector<std::uint8_t>> ReadBytes(int fd, std::int64_t offset, std::int64_t size, std::int64_t limit);

// Writing a 24-bit bitmap's bytes straight from the rows.
bool WriteBitmap(int fd, const PictureToWrite& picture);
