"""Dask arrays in bands and tiles give the whole picture's bytes; bitmaps
move band by band; a cluster of two worker processes gives the command
line's bytes, for a folder of files and for a picture larger than the
memory the workers are given."""
import os

import dask
import dask.array as da
import numpy as np
import pytest
from distributed import Client, LocalCluster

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


@pytest.fixture(scope="module")
def client():
    """Two worker processes of 150 MB each, one thread each, that stay within
    that memory or fail."""
    with dask.config.set(bd.WITHIN_MEMORY):
        with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, memory_limit="150MB",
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


def test_a_picture_larger_than_the_workers_memory_goes_through_them_in_bands(tmp_path, client):
    # 12000 x 10000 pixels, 360 MB: more than the two workers hold together.
    height, width = 10000, 12000
    rows = np.random.default_rng(5).integers(0, 256, (height, width, 3), dtype=np.uint8)
    source = write_bitmap(tmp_path / "large.bmp", rows)
    del rows
    run_cli("edge", source, str(tmp_path / "cli.bmp"))

    bands = bd.open_bitmap(source, band_rows=100)
    bd.write_bitmap(bd.run("edge", bands), tmp_path / "dask.bmp")
    assert set(client.run(lambda: 1)) == set(client.scheduler_info()["workers"]), "no worker was lost"
    assert file_bytes(tmp_path / "dask.bmp") == file_bytes(tmp_path / "cli.bmp")
