#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus: each seed is the kind byte the fuzzer
reads first (0 bmp, 1 jpg, 2 png, 3 ico, 4 tif, 5 webp, 6 heic, 7 avif)
followed by the file. The valid pictures of tests/fixtures/pictures are
seeds as they are; the TIFF, WebP, HEIC and AVIF seeds are made here from
rgb24.bmp by the formats' own tools (ImageMagick's convert, cwebp,
heif-enc, avifenc). The output is committed. Inputs the fuzzer once failed
on are kept beside the seeds as regression-* and are not written by this
script."""
import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PICTURES = os.path.join(HERE, "..", "tests", "fixtures", "pictures")
KINDS = {".bmp": 0, ".jpg": 1, ".png": 2, ".ico": 3, ".tif": 4, ".webp": 5, ".heic": 6, ".avif": 7}

# Each made seed's name and the command that makes it from a PNG.
MADE = {
    "tiff-lzw.tif": lambda png, out: ["convert", png, "-compress", "lzw", out],
    "webp-lossy.webp": lambda png, out: ["cwebp", "-quiet", "-q", "80", png, "-o", out],
    "webp-lossless.webp": lambda png, out: ["cwebp", "-quiet", "-lossless", png, "-o", out],
    "heic.heic": lambda png, out: ["heif-enc", "-q", "50", png, "-o", out],
    "avif.avif": lambda png, out: ["avifenc", "-s", "8", png, "-o", out],
}


def write_seed(name, picture):
    stem, extension = os.path.splitext(name)
    with open(os.path.join(HERE, "corpus", "seed-" + stem + extension.replace(".", "-")), "wb") as f:
        f.write(bytes((KINDS[extension],)) + picture)


def read(path):
    with open(path, "rb") as f:
        return f.read()


os.makedirs(os.path.join(HERE, "corpus"), exist_ok=True)
for name in sorted(os.listdir(PICTURES)):
    write_seed(name, read(os.path.join(PICTURES, name)))

with tempfile.TemporaryDirectory() as folder:
    png = os.path.join(folder, "rgb24.png")
    subprocess.run(["convert", os.path.join(PICTURES, "rgb24.bmp"), png], check=True)
    for name, command in MADE.items():
        out = os.path.join(folder, name)
        subprocess.run(command(png, out), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        write_seed(name, read(out))
