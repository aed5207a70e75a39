#pragma once

#include <cstdint>
#include <span>

struct PictureKind;

// Feeds one input through the program's picture loading and, when a picture
// of at most 512 x 512 comes out, through every image operation on a copy of
// it. The first byte chooses the kind of file (bmp, jpg, png, ico, tif, webp,
// heic, avif, by its value modulo 8), the rest is the file's bytes. A refusal with the
// program's text is an answer like any other; returns whether a picture came
// out.
bool LoadAndProcess(std::span<const std::uint8_t> input);

// The kind an input's first byte chooses.
const PictureKind& FuzzedKind(std::uint8_t first);
