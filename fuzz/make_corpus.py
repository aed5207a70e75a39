#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus: each seed is the kind byte the fuzzer
reads first (its index among the kinds, as PictureFuzz.cpp lists them)
followed by a file. The valid pictures of tests/fixtures/pictures are seeds
as they are; the kinds without a fixture there get one small picture made
from rgb24.bmp with the formats' own tools (ImageMagick's convert, cwebp,
heif-enc, avifenc). The output is committed. Inputs the fuzzer once failed on
are kept beside the seeds as regression-* and are not written by this
script."""
import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PICTURES = os.path.join(HERE, "..", "tests", "fixtures", "pictures")
KINDS = {".bmp": 0, ".jpg": 1, ".png": 2, ".ico": 3, ".webp": 4, ".tif": 5, ".heic": 6, ".avif": 7}
CORPUS = os.path.join(HERE, "corpus")


def write_seed(name, extension, picture):
    with open(os.path.join(CORPUS, "seed-" + name + extension.replace(".", "-")), "wb") as f:
        f.write(bytes((KINDS[extension],)) + picture)


def made_pictures(folder):
    """The seeds of the kinds that have no fixture: (name, extension, command)."""
    source = os.path.join(PICTURES, "rgb24.bmp")
    png = os.path.join(folder, "rgb24.png")
    subprocess.run(["convert", source, png], check=True)
    return [
        ("webp-lossless", ".webp", ["cwebp", "-quiet", "-lossless", png, "-o"]),
        ("webp-lossy", ".webp", ["cwebp", "-quiet", "-q", "80", png, "-o"]),
        ("tiff-lzw", ".tif", ["convert", source, "-compress", "lzw"]),
        ("tiff-gray16", ".tif", ["convert", source, "-colorspace", "gray", "-depth", "16", "-compress", "zip"]),
        ("heic", ".heic", ["heif-enc", "-q", "50", png, "-o"]),
        ("avif", ".avif", ["avifenc", "-s", "10", png, "-o"]),
    ]


os.makedirs(CORPUS, exist_ok=True)
for name in sorted(os.listdir(PICTURES)):
    stem, extension = os.path.splitext(name)
    with open(os.path.join(PICTURES, name), "rb") as f:
        write_seed(stem, extension, f.read())
with tempfile.TemporaryDirectory() as folder:
    for name, extension, command in made_pictures(folder):
        output = os.path.join(folder, name + extension)
        # convert takes its output last and bare; the others after -o.
        subprocess.run(command + [output], check=True, stdout=subprocess.DEVNULL)
        with open(output, "rb") as f:
            write_seed(name, extension, f.read())
