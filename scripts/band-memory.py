"""Measures what bmplab.dask's NEED holds: the peak memory a Dask worker of
one thread takes beyond its idle size, per byte of its bands, for each
operation read from a bitmap band by band, run and written band by band (for
rotation, which runs whole, per byte of the source and the result together).
Prints each operation's figure and each split's largest.
Usage: PYTHONPATH=build/python /usr/bin/python3 scripts/band-memory.py [FOLDER]"""
import os
import sys
import tempfile
import threading
import time

import numpy as np
from distributed import Client, LocalCluster

import bmplab
import bmplab.dask as bd

WIDTH, BAND_ROWS, BANDS = 4000, 500, 12  # bands of 6 MB, a picture of 72 MB
TURNED_HEIGHT = 1000  # rotation: 12 MB turned whole


def start_sampling(dask_worker):
    """Keeps the worker's peak resident size, sampled every 5 ms, from now on
    (the kernel's own peak of a spawned process counts its parent's too)."""
    import psutil
    process = psutil.Process()
    dask_worker.peak_memory = process.memory_info().rss

    def sample():
        while True:
            dask_worker.peak_memory = max(dask_worker.peak_memory, process.memory_info().rss)
            time.sleep(0.005)

    threading.Thread(target=sample, daemon=True).start()
    return dask_worker.peak_memory


def peak(dask_worker):
    return dask_worker.peak_memory


def measure(folder, operation, height, band_rows):
    """Starts a worker of its own (its peak is then this run's), warms it
    with the operation on a small picture, and runs it on the picture."""
    source = os.path.join(folder, f"source-{height}.bmp")
    if not os.path.exists(source):
        bmplab.write(np.random.default_rng(3).integers(0, 256, (height, WIDTH, 3), np.uint8), source)
    with LocalCluster(n_workers=1, threads_per_worker=1, processes=True, memory_limit=0,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        small = os.path.join(folder, "small.bmp")
        bmplab.write(np.zeros((8, 8, 3), np.uint8), small)
        bd.write_bitmap(bd.run(operation.name, bd.open_bitmap(small, band_rows=4)), os.path.join(folder, "o.bmp"))
        idle = next(iter(client.run(start_sampling).values()))
        bd.write_bitmap(bd.run(operation.name, bd.open_bitmap(source, band_rows=band_rows)),
                        os.path.join(folder, "result.bmp"))
        return next(iter(client.run(peak).values())) - idle


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else tempfile.mkdtemp()
    largest = {}
    for operation in bmplab.OPERATIONS:
        split = bd.SPLITS[operation.name]
        if split == "new-size":
            height = TURNED_HEIGHT
            turned = bmplab.result_shape(operation.function.__name__, height, WIDTH)
            unit = 3 * WIDTH * height + turned[0] * turned[1] * 3
            grown = measure(folder, operation, height, height)
        else:
            unit = 3 * WIDTH * BAND_ROWS
            grown = measure(folder, operation, BAND_ROWS * BANDS, BAND_ROWS)
        need = grown / unit
        largest[split] = max(largest.get(split, 0), need)
        print(f"{operation.name:14} {split:14} {grown / 1e6:7.1f} MB beyond idle, {need:5.2f} x")
    for split, need in largest.items():
        print(f"{split:14} {need:5.2f} x (NEED holds {bd.NEED[split]})")


if __name__ == "__main__":
    main()
