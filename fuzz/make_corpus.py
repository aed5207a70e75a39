#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus from the valid pictures of
tests/fixtures/pictures: each seed is the kind byte the fuzzer reads first
(0 bmp, 1 jpg, 2 png, 3 ico) followed by the file. The output is committed.
Inputs the fuzzer once failed on are kept beside the seeds as regression-*
and are not written by this script."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
PICTURES = os.path.join(HERE, "..", "tests", "fixtures", "pictures")
KINDS = {".bmp": 0, ".jpg": 1, ".png": 2, ".ico": 3}

os.makedirs(os.path.join(HERE, "corpus"), exist_ok=True)
for name in sorted(os.listdir(PICTURES)):
    stem, extension = os.path.splitext(name)
    with open(os.path.join(PICTURES, name), "rb") as f:
        picture = f.read()
    with open(os.path.join(HERE, "corpus", "seed-" + stem + extension.replace(".", "-")), "wb") as f:
        f.write(bytes((KINDS[extension],)) + picture)
