"""bmplab's operations on Dask arrays, and bitmaps larger than memory.

run(operation, array, ...) gives the bytes the whole picture would give, on a
Dask array of shape (height, width, 3) and dtype uint8 chunked in bands or
tiles, as each operation's split (SPLITS) allows: point operations chunk by
chunk; the 3x3 filters chunk by chunk with the neighbouring row and column of
each chunk (the picture's own border rule at its true edges only); the
contrast stretches with the whole picture's means, computed first; rotation,
which makes a picture of a new size, on the whole picture at once.
open_bitmap and write_bitmap move a 24-bit bitmap's rows band by band, so a
picture larger than the workers' memory goes through.

Under a distributed Client whose workers have memory limits, the bands
open_bitmap chooses fit the workers, and run refuses chunks (or a whole
picture) that cannot fit a worker with WorkerMemoryError, before any work.
"""
import functools
import os
import tempfile

import dask
import dask.array as da
import numpy as np

import bmplab
from bmplab import _bmplab

#: How each operation's result can be made in pieces, by its command-line
#: name, as the one declaration says: "pixel" (each pixel from itself),
#: "neighbourhood" (from the 3x3 pixels about it), "means" (from itself and
#: the whole picture's means) or "new-size" (a picture of a new size, from
#: anywhere in the source: run whole).
SPLITS = dict(_bmplab._SPLITS)

#: The peak memory a worker thread takes for one task beyond what it held
#: before: TASK_MEMORY, and NEED bytes per byte of its chunk, for each split,
#: measured on bitmaps read, run and written band by band
#: (scripts/band-memory.py); for "new-size", per byte of the whole source and
#: result together.
NEED = {"pixel": 3.5, "neighbourhood": 7.5, "means": 4.5, "new-size": 3.0}
TASK_MEMORY = 8_000_000

#: The splits that run in the array's own chunks.
BANDED = ("pixel", "neighbourhood", "means")


class WorkerMemoryError(bmplab.Error, MemoryError):
    """The work cannot fit the memory of a worker: the text says what to set."""


_EMPTY = np.empty((0, 0, 3), np.uint8)

#: Dask settings under which a run stays within the memory its workers are
#: given, or fails: nothing is put aside on disk or paused, a worker that
#: grows past its limit is ended, and a task that ended one is not tried again.
#: with dask.config.set(bmplab.dask.WITHIN_MEMORY): ...
WITHIN_MEMORY = {
    "distributed.worker.memory.target": False,
    "distributed.worker.memory.spill": False,
    "distributed.worker.memory.pause": False,
    "distributed.worker.memory.terminate": 0.95,
    "distributed.scheduler.allowed-failures": 0,
}


def worker_room():
    """The memory one task may take on the tightest worker of the current
    distributed Client, in bytes: the worker's limit (up to where it is
    ended), less what it holds now, shared among its threads. None without a
    Client or when no worker has a limit."""
    try:
        from distributed import get_client
        client = get_client()
    except (ImportError, ValueError):
        return None
    ended_at = dask.config.get("distributed.worker.memory.terminate", 0.95) or 1.0
    rooms = [(worker["memory_limit"] * ended_at - worker["metrics"]["memory"]) // worker["nthreads"]
             for worker in client.scheduler_info()["workers"].values() if worker.get("memory_limit")]
    return int(min(rooms)) if rooms else None


def _megabytes(size):
    return f"{max(size, 0) / 1e6:.0f} MB"


def _check_chunks_fit(name, split, array, room):
    """Refuses, before any work, chunks whose task cannot fit a worker."""
    heights, widths = array.chunks[:2]
    grown = 2 if split == "neighbourhood" else 0  # the neighbouring rows and columns
    need = NEED[split] * 3 * (max(heights) + grown) * (max(widths) + grown) + TASK_MEMORY
    if need <= room:
        return
    width = array.shape[1]
    rows = int((room - TASK_MEMORY) // (NEED[split] * 3 * (width + grown))) - grown
    advice = (f"bands of at most {rows} rows of {width} pixels fit (open_bitmap's band_rows, or rechunk)"
              if rows >= 1 else "not even one row fits")
    raise WorkerMemoryError(
        f"{name} needs about {_megabytes(need)} a task for chunks of {max(heights)} x {max(widths)} pixels, and a "
        f"worker has {_megabytes(room)} a thread: {advice}; or give the workers more memory (memory_limit)")


def _check_whole_fits(name, source_bytes, result_bytes, room):
    need = NEED["new-size"] * (source_bytes + result_bytes) + TASK_MEMORY
    if need > room:
        raise WorkerMemoryError(
            f"{name} runs on the whole picture, which needs about {_megabytes(need)} on one worker, and a worker "
            f"has {_megabytes(room)} a thread: give the workers more memory (memory_limit), or run it on one "
            f"machine (bmplab.{name} on a numpy array)")


def _operation(name):
    for operation in bmplab.OPERATIONS:
        if name in (operation.name, operation.function.__name__):
            return operation
    raise ValueError(f"no operation named {name!r}")


def _side_by_side(block):
    # The functions take rows whose pixels lie side by side; a chunk that
    # Dask hands over in another layout is copied into one.
    return block if block.strides[1:] == (3, 1) else np.ascontiguousarray(block)


# What a worker runs on each chunk. The module's functions are found by name
# there: they are not sent over, as they cannot be pickled.
def _operation_on_block(block, function, values, setting, order, threads):
    return getattr(bmplab, function)(_side_by_side(block), *values, order=order, threads=threads, **setting)


def _stretch_block(block, means, threads):
    return bmplab.stretch(_side_by_side(block), means, threads=threads)


def run(operation, array, *values, order="rgb", threads=None, **setting):
    """The operation (named as on the command line or as its function) on a Dask
    array, with its setting as the function takes it: run("binarize", a, threshold=100).
    Raises WorkerMemoryError, before any work, when a chunk's task (or the whole
    picture, for an operation that runs whole) cannot fit a worker of the
    current Client."""
    op = _operation(operation)
    split = SPLITS[op.name]
    if not isinstance(array, da.Array) or array.dtype != np.uint8 or array.ndim != 3 or array.shape[2] != 3:
        raise TypeError("expected a Dask array of shape (height, width, 3) and dtype uint8")
    # Wrong settings fail here, not later on a worker.
    op.function(np.zeros((1, 1, 3), np.uint8), *values, order=order, threads=threads, **setting)
    array = array.rechunk({2: 3})
    height, width = array.shape[:2]
    on_block = functools.partial(_operation_on_block, function=op.function.__name__, values=values,
                                 setting=setting, order=order, threads=threads)

    room = worker_room()
    if split in BANDED and room is not None:
        _check_chunks_fit(op.name, split, array, room)

    if split == "pixel":
        return array.map_blocks(on_block, dtype=np.uint8, meta=_EMPTY)
    if split == "neighbourhood":
        return array.map_overlap(on_block, depth={0: 1, 1: 1, 2: 0}, boundary="none", dtype=np.uint8, meta=_EMPTY)
    pixels = height * width
    if op.name == "contrast":
        sums = array.sum(axis=(0, 1), dtype=np.uint64).compute()
        means = tuple(int(total) // pixels for total in sums)
        return array.map_blocks(_stretch_block, means=means, threads=threads, dtype=np.uint8, meta=_EMPTY)
    if op.name == "gray-contrast":
        gray = run("gray", array, order=order, threads=threads)
        mean = int(gray[..., 0].sum(dtype=np.uint64).compute()) // pixels
        return gray.map_blocks(_stretch_block, means=(mean,) * 3, threads=threads, dtype=np.uint8, meta=_EMPTY)
    value = values[0] if values else setting.get(op.setting.name) if op.setting else None
    shape = bmplab.result_shape(op.function.__name__, height, width, value)
    if room is not None:
        _check_whole_fits(op.name, 3 * height * width, shape[0] * shape[1] * 3, room)
    whole = array.rechunk(-1)
    return whole.map_blocks(on_block, chunks=tuple((side,) for side in shape), dtype=np.uint8, meta=_EMPTY)


# How run makes each split's result, for its help.
_HOW = {"pixel": "chunk by chunk",
        "neighbourhood": "chunk by chunk, with each chunk's neighbouring row and column",
        "means": "chunk by chunk, with the whole picture's means computed first",
        "new-size": "on the whole picture at once, on one worker"}
run.__doc__ += "\n\n    How each operation runs:\n" + "".join(
    f"    {', '.join(name for name, split in SPLITS.items() if split == kind)}: {how}.\n"
    for kind, how in _HOW.items())


def _row_bytes(width):
    return (3 * width + 3) & ~3


def _read_band(path, layout, first, last, order):
    width, height, start, top_first = layout
    stride = _row_bytes(width)
    count = last - first
    offset = start + (first if top_first else height - last) * stride
    with open(path, "rb") as file:
        data = np.fromfile(file, np.uint8, count * stride, offset=offset)
    if data.size != count * stride:
        raise bmplab.Error("Bitmap image is not valid")
    rows = data.reshape(count, stride)[:, : 3 * width].reshape(count, width, 3)
    if not top_first:
        rows = rows[::-1]
    if order == "rgb":
        rows = rows[..., ::-1]
    return np.ascontiguousarray(rows)


def band_bytes():
    """The size of the bands open_bitmap chooses: Dask's array.chunk-size, or
    less under a Client whose workers would not fit a band of that size in
    every operation that runs in bands, with a fifth of their room left for
    what they come to hold meanwhile."""
    size = dask.utils.parse_bytes(dask.config.get("array.chunk-size"))
    room = worker_room()
    if room is not None:
        size = min(size, int((0.8 * room - TASK_MEMORY) // max(NEED[split] for split in BANDED)))
    return size


def open_bitmap(path, band_rows=None, order="rgb"):
    """A 24-bit uncompressed bitmap file's pixels as a Dask array, in bands of
    band_rows rows (default: as many as band_bytes() holds, at least one),
    read only when computed. Raises bmplab.Error with the programs' texts for
    a file that is no such bitmap."""
    if order not in ("rgb", "bgr"):
        raise ValueError(f"order must be 'rgb' or 'bgr', not {order!r}")
    path = os.fspath(path)
    try:
        if not os.path.isfile(path):
            raise OSError
        with open(path, "rb") as file:
            layout = _bmplab._bitmap_layout(file.read(1024), os.fstat(file.fileno()).st_size)
    except OSError:
        raise bmplab.Error(f"Cannot open file {os.fsdecode(path)}") from None
    width, height = layout[0], layout[1]
    if band_rows is None:
        band_rows = max(1, band_bytes() // (3 * width))
    if band_rows < 1:
        raise ValueError(f"band_rows must be 1 or more, not {band_rows}")
    bands = []
    for first in range(0, height, band_rows):
        last = min(first + band_rows, height)
        band = dask.delayed(_read_band, pure=True)(path, layout, first, last, order)
        bands.append(da.from_delayed(band, shape=(last - first, width, 3), dtype=np.uint8))
    return da.concatenate(bands, axis=0)


class _BitmapRows:
    """The rows of a bitmap file being written, as Dask's store writes into
    them: each chunk's rows go to their places in the file."""

    def __init__(self, path, width, height, order):
        self.path, self.width, self.height, self.order = path, width, height, order

    def __setitem__(self, index, block):
        rows, columns = index[0], index[1]
        stride = _row_bytes(self.width)
        block = np.asarray(block)
        if self.order == "rgb":
            block = block[..., ::-1]
        descriptor = os.open(self.path, os.O_WRONLY)
        try:
            if columns.start == 0 and columns.stop == self.width:
                # Whole rows: one write of the band, bottom row first, padded.
                band = np.zeros((block.shape[0], stride), np.uint8)
                band[:, : 3 * self.width] = block[::-1].reshape(block.shape[0], -1)
                _write_all(descriptor, band, 54 + (self.height - rows.stop) * stride)
            else:
                for i, y in enumerate(range(rows.start, rows.stop)):
                    row = np.ascontiguousarray(block[i]).reshape(-1)
                    _write_all(descriptor, row, 54 + (self.height - 1 - y) * stride + 3 * columns.start)
        finally:
            os.close(descriptor)


def _write_all(descriptor, data, offset):
    view = memoryview(np.ascontiguousarray(data)).cast("B")
    while len(view):
        written = os.pwrite(descriptor, view, offset)
        if written <= 0:
            raise OSError("nothing was written")
        view, offset = view[written:], offset + written


def _store(array, rows, path):
    """Dask's store, with a worker ended on the way told as what it most
    likely is, and what to set."""
    try:
        from distributed import KilledWorker
    except ImportError:
        KilledWorker = ()
    try:
        da.store(array, rows, lock=False)
    except KilledWorker as failure:
        raise WorkerMemoryError(
            f"a worker was ended while {path} was being written, most likely past its memory limit: use smaller "
            f"bands (open_bitmap's band_rows, or rechunk) or give the workers more memory (memory_limit)") from failure


def write_bitmap(array, path, order="rgb"):
    """Writes a Dask array of shape (height, width, 3) and dtype uint8 as a 24-bit
    bitmap file, chunk by chunk, with the bytes bmplab-cli writes: through a
    temporary file in the same folder, every write checked, synced, then put in
    the file's place, so a failure leaves an existing file as it was and raises
    bmplab.Error "Cannot create file PATH". On a cluster, the folder must be one
    the workers share."""
    if order not in ("rgb", "bgr"):
        raise ValueError(f"order must be 'rgb' or 'bgr', not {order!r}")
    if not isinstance(array, da.Array) or array.dtype != np.uint8 or array.ndim != 3 or array.shape[2] != 3:
        raise TypeError("expected a Dask array of shape (height, width, 3) and dtype uint8")
    path = os.fspath(path)
    # The kind a name says, by the registry the programs read: a bitmap
    # under another kind's name would be taken for that kind.
    if _bmplab._written_kind(path) != "bmp":
        raise bmplab.InvalidValue(f"write_bitmap writes bitmaps only, and {path!r} names another kind: "
                                  "give it a .bmp name, or none")
    if os.path.exists(path) and not os.path.isfile(path):
        raise ValueError(f"write_bitmap writes regular files only, and {path!r} is none")
    height, width = array.shape[:2]
    headers = _bmplab._bitmap_headers(width, height)
    folder = os.path.dirname(os.path.abspath(path))
    try:
        descriptor, temporary = tempfile.mkstemp(dir=folder, prefix="." + os.path.basename(path) + ".")
    except OSError:
        raise bmplab.Error(f"Cannot create file {path}") from None
    try:
        try:
            # The mode a new file gets, as the programs' files do.
            umask = os.umask(0)
            os.umask(umask)
            os.fchmod(descriptor, 0o666 & ~umask)
            _write_all(descriptor, np.frombuffer(headers, np.uint8), 0)
            os.ftruncate(descriptor, len(headers) + _row_bytes(width) * height)
            _store(array.rechunk({2: 3}), _BitmapRows(temporary, width, height, order), path)
            os.fsync(descriptor)
        finally:
            os.close(descriptor)
        os.replace(temporary, path)
    except BaseException as failure:
        os.unlink(temporary)
        if isinstance(failure, OSError):
            raise bmplab.Error(f"Cannot create file {path}") from failure
        raise
