"""The Python half of scripts/bench-dask.sh: a picture beyond the programs'
bound through Dask workers given a fraction of it (see there)."""
import os
import subprocess
import sys
import threading
import time

import dask
import numpy as np
import psutil
from distributed import Client, LocalCluster

import bmplab
import bmplab.dask as bd
from bmplab import _bmplab


class PeakMemory(threading.Thread):
    """The peak of the resident memory of this process's children together
    (the workers and their nannies), and of the largest one, sampled every
    tenth of a second. It never holds the process up at its end, as when the
    run fails."""

    def __init__(self):
        super().__init__(daemon=True)
        self.peak = self.largest = 0
        self.done = threading.Event()

    def run(self):
        parent = psutil.Process()
        while not self.done.wait(0.1):
            total = 0
            for child in parent.children(recursive=True):
                try:
                    size = child.memory_info().rss
                except psutil.Error:
                    continue
                total += size
                self.largest = max(self.largest, size)
            self.peak = max(self.peak, total)


def main():
    width, height, memory, operation, folder, cli = sys.argv[1:]
    width, height = int(width), int(height)
    source, result = os.path.join(folder, "large.bmp"), os.path.join(folder, "result.bmp")
    stride = (3 * width + 3) & ~3
    band_rows = max(1, (32 << 20) // stride)

    # The source, band by band, bottom row first: noise over a gradient.
    started = time.monotonic()
    rng = np.random.default_rng(7)
    with open(source, "wb") as file:
        file.write(_bmplab._bitmap_headers(width, height))
        for last in range(height, 0, -band_rows):
            first = max(0, last - band_rows)
            rows = np.zeros((last - first, stride), np.uint8)
            gradient = (np.arange(3 * width) * 255 // (3 * width)).astype(np.uint8)
            rows[:, : 3 * width] = gradient + rng.integers(0, 64, (last - first, 3 * width), dtype=np.uint8)
            file.write(rows[::-1].tobytes())
    size = os.path.getsize(source)
    print(f"source: {width} x {height} = {width * height / 1e6:.0f} Mpixels, {size / 1e9:.2f} GB, "
          f"made in {time.monotonic() - started:.0f} s")

    refused = subprocess.run([cli, operation, source, os.path.join(folder, "cli.bmp")], capture_output=True, text=True)
    print(f"bmplab-cli {operation}: exit {refused.returncode}, {refused.stderr.strip()}")

    with dask.config.set(bd.WITHIN_MEMORY):
        with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, memory_limit=memory,
                          dashboard_address=None) as cluster, Client(cluster) as client:
            sampler = PeakMemory()
            sampler.start()
            started = time.monotonic()
            # Bands as bmplab.dask chooses them for these workers.
            bands = bd.open_bitmap(source)
            bd.write_bitmap(bd.run(operation, bands), result)
            elapsed = time.monotonic() - started
            sampler.done.set()
            sampler.join()
            limit = next(iter(client.scheduler_info()["workers"].values()))["memory_limit"]
    print(f"dask {operation}: {elapsed:.0f} s ({width * height / 1e6 / elapsed:.1f} Mpixels/s), bands of {bands.chunks[0][0]} rows, "
          f"2 workers of {limit / 1e9:.2f} GB ({2 * limit / size:.0%} of the picture together)")
    print(f"peak memory: largest worker {sampler.largest / 1e9:.2f} GB, the workers and their nannies together {sampler.peak / 1e9:.2f} GB")

    # Three bands of the result against the operation on those rows (and one
    # more on each side, where there is one) read straight from the source:
    # for the operations that need no more of the picture than that.
    if bd.SPLITS[operation] not in ("pixel", "neighbourhood"):
        print(f"{operation} needs the whole picture: no band is checked")
        return
    function = getattr(bmplab, operation.replace("-", "_"))
    whole = bd.open_bitmap(source, band_rows=band_rows)
    written = bd.open_bitmap(result, band_rows=band_rows)
    for first in (0, height // 2, height - 64):
        last = min(first + 64, height)
        low, high = max(first - 1, 0), min(last + 1, height)
        expected = function(whole[low:high].compute())[first - low: first - low + (last - first)]
        assert np.array_equal(written[first:last].compute(), expected), f"rows {first}..{last - 1} differ"
    print("rows 0..63, the middle 64 and the last 64: the same as the operation on those rows")

# The worker processes import this file again: the run starts only here.
if __name__ == "__main__":
    main()
