"""Dask arrays in bands and tiles give the whole picture's bytes; bitmaps
move band by band; a cluster of two worker processes gives the command
line's bytes, for a folder of files and for a picture larger than the
memory the workers are given; work that cannot fit a worker is refused
before it starts. The workers' limits are their measured idle size plus what
the run needs, so the tests hold whatever the workers import (Debian's
recommended packages make every worker import pandas and scipy)."""
import os

import dask
import dask.array as da
import numpy as np
import pytest
import psutil
from distributed import Client, KilledWorker, LocalCluster

import bmplab
import bmplab.dask as bd
from conftest import (FIXTURES, cli_setting, file_bytes, python_setting, random_picture, run_cli, setting_values,
                      write_bitmap)

CASES = [(operation, value) for operation in bmplab.OPERATIONS for value in setting_values(operation)[:2]]
CHUNKS = {"bands": (7, -1, 3), "tiles": (7, 5, 3), "whole": (-1, -1, 3), "columns": (-1, 4, 3)}


@pytest.mark.parametrize("chunks", CHUNKS, ids=str)
@pytest.mark.parametrize("case", CASES, ids=lambda c: c[0].name if c[1] is None else f"{c[0].name}={c[1]!r}")
def test_every_operation_in_pieces_gives_the_whole_pictures_bytes(case, chunks):
    operation, value = case
    picture = random_picture(29, 41, seed=3)
    # A few dark and bright pixels, so that the filters' sums and the
    # stretch's clamps meet their ends inside chunks and on their edges.
    picture[::6, ::5] = 0
    picture[3::7, 2::4] = 255
    pieces = da.from_array(picture, chunks=CHUNKS[chunks])
    result = bd.run(operation.name, pieces, **python_setting(operation, value))
    np.testing.assert_array_equal(result.compute(scheduler="threads"),
                                  operation.function(picture, **python_setting(operation, value)))


def test_settings_are_checked_before_any_work():
    pieces = da.zeros((4, 4, 3), dtype=np.uint8, chunks=2)
    with pytest.raises(ValueError, match="threshold takes a whole number 0..255, not 300"):
        bd.run("binarize", pieces, threshold=300)
    with pytest.raises(bmplab.Error, match="'x' is not a valid integer value"):
        bd.run("rotate", pieces, angle="x")
    with pytest.raises(ValueError, match="no operation named 'spin'"):
        bd.run("spin", pieces)
    with pytest.raises(TypeError, match="expected a Dask array of shape"):
        bd.run("gray", np.zeros((4, 4, 3), np.uint8))


@pytest.mark.parametrize("band_rows", [1, 4, None])
@pytest.mark.parametrize("name", ["rgb24.bmp", "rgb24-top-down.bmp"])
def test_bitmaps_open_and_are_written_band_by_band(tmp_path, name, band_rows):
    source = os.path.join(FIXTURES, name)
    opened = bd.open_bitmap(source, band_rows=band_rows)
    np.testing.assert_array_equal(opened.compute(), bmplab.read(source))
    np.testing.assert_array_equal(bd.open_bitmap(source, order="bgr").compute(), bmplab.read(source, order="bgr"))

    run_cli("gray", source, str(tmp_path / "cli.bmp"))
    bd.write_bitmap(bd.run("gray", opened), tmp_path / "bands.bmp")
    bd.write_bitmap(bd.run("gray", opened.rechunk((2, 3, 3))), tmp_path / "tiles.bmp")
    bd.write_bitmap(bd.run("gray", bd.open_bitmap(source, order="bgr"), order="bgr"), tmp_path / "bgr.bmp",
                    order="bgr")
    for written in ("bands.bmp", "tiles.bmp", "bgr.bmp"):
        assert file_bytes(tmp_path / written) == file_bytes(tmp_path / "cli.bmp"), written


def test_what_cannot_open_as_bands_is_refused(tmp_path):
    (tmp_path / "cut.bmp").write_bytes(file_bytes(os.path.join(FIXTURES, "rgb24.bmp"))[:-10])
    cases = [
        (tmp_path / "missing.bmp", bmplab.Error, f"Cannot open file {tmp_path / 'missing.bmp'}"),
        (tmp_path / "cut.bmp", bmplab.Error, "Bitmap image is not valid"),
        (os.path.join(FIXTURES, "png-rgb.png"), bmplab.Error, "Bitmap image is not valid"),
    ]
    for name in ("palette8.bmp", "rle8.bmp", "rgb24-core-header.bmp", "rgb32.bmp"):
        cases.append((os.path.join(FIXTURES, name), ValueError,
                      "only 24-bit uncompressed bitmaps open in bands; bmplab.read reads the others"))
    for path, kind, text in cases:
        with pytest.raises(kind) as raised:
            bd.open_bitmap(path)
        assert str(raised.value) == text


def test_a_failed_write_leaves_the_old_file_and_nothing_else(tmp_path, monkeypatch):
    old = write_bitmap(tmp_path / "old.bmp", random_picture(9, 9))
    before = file_bytes(old)
    real_pwrite = os.pwrite
    writes = []

    def failing_pwrite(descriptor, data, offset):
        writes.append(offset)
        if len(writes) == 3:
            raise OSError(28, "No space left on device")
        return real_pwrite(descriptor, data, offset)

    monkeypatch.setattr(os, "pwrite", failing_pwrite)
    pieces = da.from_array(random_picture(9, 9), chunks=(2, 9, 3))
    with pytest.raises(bmplab.Error) as raised:
        bd.write_bitmap(pieces, old)
    assert str(raised.value) == f"Cannot create file {old}"
    assert file_bytes(old) == before
    assert os.listdir(tmp_path) == ["old.bmp"]

    # A write that takes only part of what it is given is carried on.
    monkeypatch.setattr(os, "pwrite", lambda d, data, offset: real_pwrite(d, bytes(data)[:5], offset))
    bd.write_bitmap(pieces, tmp_path / "short.bmp")
    monkeypatch.undo()
    bmplab.write(pieces.compute(), tmp_path / "whole.bmp")
    assert file_bytes(tmp_path / "short.bmp") == file_bytes(tmp_path / "whole.bmp")


def test_bands_are_dasks_chunk_size_without_a_client(tmp_path):
    source = write_bitmap(tmp_path / "in.bmp", random_picture(50, 100))
    with dask.config.set({"array.chunk-size": "3000B"}):
        assert bd.band_bytes() == 3000
        assert bd.open_bitmap(source).chunks[0] == (10,) * 5
    with pytest.raises(ValueError, match="band_rows must be 1 or more, not 0"):
        bd.open_bitmap(source, band_rows=0)


@pytest.mark.parametrize("name", ["out.png", "out.JPG", "out.webp", "out.tif", "out.gif"])
def test_write_bitmap_refuses_a_name_of_another_kind(tmp_path, name):
    with pytest.raises(ValueError) as raised:
        bd.write_bitmap(da.zeros((4, 4, 3), dtype=np.uint8, chunks=2), tmp_path / name)
    assert isinstance(raised.value, bmplab.Error)
    assert os.listdir(tmp_path) == []
    bd.write_bitmap(da.zeros((4, 4, 3), dtype=np.uint8, chunks=2), tmp_path / "no-extension")
    bd.write_bitmap(da.zeros((4, 4, 3), dtype=np.uint8, chunks=2), tmp_path / "out.BMP")
    assert sorted(os.listdir(tmp_path)) == ["no-extension", "out.BMP"]


def test_a_worker_ended_while_writing_is_told_as_its_memory(tmp_path, monkeypatch):
    def killed(*arguments, **options):
        raise KilledWorker("store-map-1", None, 0)

    monkeypatch.setattr(da, "store", killed)
    with pytest.raises(bd.WorkerMemoryError) as raised:
        bd.write_bitmap(da.zeros((4, 4, 3), dtype=np.uint8, chunks=2), tmp_path / "out.bmp")
    assert str(raised.value).startswith(f"a worker was ended while {tmp_path / 'out.bmp'} was being written, most "
                                        "likely past its memory limit: use smaller bands")
    assert isinstance(raised.value, bmplab.Error) and isinstance(raised.value, MemoryError)
    assert os.listdir(tmp_path) == []


# The picture larger than the workers' memory: rows of this width, in bands
# of BAND_ROWS rows.
WIDTH, BAND_ROWS = 12000, 100


def resident_memory():
    return psutil.Process().memory_info().rss


def warm_worker(folder):
    """What a worker holds once it has run an operation on bands."""
    source = write_bitmap(os.path.join(folder, "warm.bmp"), random_picture(8, 8))
    bd.write_bitmap(bd.run("edge", bd.open_bitmap(source, band_rows=2)), os.path.join(folder, "warm-edge.bmp"))


@pytest.fixture(scope="module")
def worker_limit(tmp_path_factory):
    """A worker's memory limit, up to where a worker is ended: its idle size,
    measured on a worker of its own that has run an operation, plus what a
    task of a band of BAND_ROWS rows needs by bmplab.dask's figures, and half
    as much again for what a worker comes to hold between tasks (Dask's own
    records, Python's heap)."""
    with LocalCluster(n_workers=1, threads_per_worker=1, processes=True, memory_limit=0,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        client.submit(warm_worker, str(tmp_path_factory.mktemp("warm"))).result()
        idle = max(client.run(resident_memory).values())
    need = bd.NEED["neighbourhood"] * 3 * WIDTH * (BAND_ROWS + 2) + bd.TASK_MEMORY
    return int((idle + 1.5 * need) / bd.WITHIN_MEMORY["distributed.worker.memory.terminate"])


@pytest.fixture(scope="module")
def client(worker_limit):
    """Two worker processes of one thread each, sized by worker_limit, that
    stay within that memory or fail."""
    with dask.config.set(bd.WITHIN_MEMORY):
        with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, memory_limit=worker_limit,
                          dashboard_address=None) as cluster, Client(cluster) as client:
            yield client


def test_a_folder_of_files_through_client_map_gives_the_command_lines_bytes(tmp_path, client):
    folder = tmp_path / "in"
    folder.mkdir()
    for i in range(6):
        write_bitmap(folder / f"p{i}.bmp", random_picture(20 + i, 31 - i, seed=i))
    names = sorted(os.listdir(folder))
    run_cli("edge", "-o", str(tmp_path / "cli"), *[str(folder / name) for name in names])

    (tmp_path / "dask").mkdir()

    def edge(name):
        bmplab.write(bmplab.edge(bmplab.read(folder / name)), tmp_path / "dask" / name)
        return name

    assert client.gather(client.map(edge, names)) == names
    for name in names:
        assert file_bytes(tmp_path / "dask" / name) == file_bytes(tmp_path / "cli" / name), name


def test_a_picture_larger_than_the_workers_memory_goes_through_them_in_bands(tmp_path, client, worker_limit):
    # A quarter more than the two workers hold together, idle size included.
    height = -(-int(2.5 * worker_limit) // (3 * WIDTH))
    rows = np.random.default_rng(5).integers(0, 256, (height, WIDTH, 3), dtype=np.uint8)
    source = write_bitmap(tmp_path / "large.bmp", rows)
    del rows
    run_cli("edge", source, str(tmp_path / "cli.bmp"))

    bands = bd.open_bitmap(source, band_rows=BAND_ROWS)
    bd.write_bitmap(bd.run("edge", bands), tmp_path / "dask.bmp")
    assert set(client.run(lambda: 1)) == set(client.scheduler_info()["workers"]), "no worker was lost"
    assert file_bytes(tmp_path / "dask.bmp") == file_bytes(tmp_path / "cli.bmp")


def test_the_bands_chosen_fit_the_workers(tmp_path, client):
    room = bd.worker_room()
    assert 0 < bd.band_bytes() < room
    source = write_bitmap(tmp_path / "in.bmp", random_picture(300, WIDTH))
    rows = bd.open_bitmap(source).chunks[0][0]
    assert 1 < rows < 300
    assert max(bd.NEED[split] for split in bd.BANDED) * 3 * WIDTH * rows + bd.TASK_MEMORY <= room
    for operation in bmplab.OPERATIONS:
        if bd.SPLITS[operation.name] != "new-size":
            bd.run(operation.name, bd.open_bitmap(source))  # refuses none


def test_work_that_cannot_fit_a_worker_is_refused_before_it_starts(client):
    room = bd.worker_room()
    height = int(room // (3 * WIDTH)) + 1  # one band of more than a worker holds
    whole = da.zeros((height, WIDTH, 3), dtype=np.uint8, chunks=(height, WIDTH, 3))
    for operation in bmplab.OPERATIONS:
        with pytest.raises(bd.WorkerMemoryError) as raised:
            bd.run(operation.name, whole)
        text = str(raised.value)
        assert "\n" not in text
        if bd.SPLITS[operation.name] == "new-size":
            assert text.startswith(f"{operation.name} runs on the whole picture, which needs about "), text
            assert text.endswith("give the workers more memory (memory_limit), or run it on one machine "
                                 f"(bmplab.{operation.name} on a numpy array)"), text
            continue
        assert text.startswith(f"{operation.name} needs about "), text
        fitting = int(text.split("bands of at most ")[1].split()[0])
        assert text.endswith(f"bands of at most {fitting} rows of {WIDTH} pixels fit (open_bitmap's band_rows, or "
                             "rechunk); or give the workers more memory (memory_limit)"), text
        # What a worker holds moves a little from one run to the next.
        bd.run(operation.name, whole.rechunk((fitting // 2, WIDTH, 3)))
        with pytest.raises(bd.WorkerMemoryError):
            bd.run(operation.name, whole.rechunk((2 * fitting + 2, WIDTH, 3)))
    # Narrower than a row: only more memory helps.
    wide = da.zeros((1, 10 * room, 3), dtype=np.uint8, chunks=(1, 10 * room, 3))
    with pytest.raises(bd.WorkerMemoryError, match="not even one row fits; or give the workers more memory"):
        bd.run("gray", wide)


def test_chunks_sent_to_the_workers_are_taken_as_they_come(client):
    # Pickled on the way, each chunk has a uint8 dtype object of its own.
    picture = random_picture(29, 41, seed=4)
    sent = da.from_array(picture, chunks=(7, 41, 3))
    for name in ("gray", "edge", "gray-contrast"):
        operation = next(o for o in bmplab.OPERATIONS if o.name == name)
        np.testing.assert_array_equal(bd.run(name, sent).compute(), operation.function(picture))


def test_a_rotation_that_fits_a_worker_runs_whole_there(client):
    picture = random_picture(40, 30, seed=9)
    turned = bd.run("rotate", da.from_array(picture, chunks=(10, 30, 3)), angle="30")
    assert turned.numblocks == (1, 1, 1)
    np.testing.assert_array_equal(turned.compute(), bmplab.rotate(picture, angle="30"))
