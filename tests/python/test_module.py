"""The module against bmplab-cli: every operation of the declaration gives
the same bytes, files are read and written as the programs do, and whatever
the module cannot take is refused with what it expected."""
import os
import subprocess
import sys
import textwrap

import numpy as np
import pytest

import bmplab
from conftest import (FIXTURES, bitmap_bytes, cli_setting, file_bytes, python_setting, random_picture,
                      run_cli, setting_values, write_bitmap)

CASES = [(operation, value) for operation in bmplab.OPERATIONS for value in setting_values(operation)]


def case_id(case):
    operation, value = case
    return operation.name if value is None else f"{operation.name}={value!r}"


@pytest.mark.parametrize("case", CASES, ids=case_id)
@pytest.mark.parametrize("size", [(23, 37), (1, 1), (3, 2)], ids=lambda s: f"{s[1]}x{s[0]}")
def test_every_operation_gives_the_command_lines_bytes(tmp_path, case, size):
    operation, value = case
    source = write_bitmap(tmp_path / "in.bmp", random_picture(*size))
    run_cli(operation.name, *cli_setting(operation, value), source, str(tmp_path / "cli.bmp"))

    result = operation.function(bmplab.read(source), **python_setting(operation, value))
    bmplab.write(result, tmp_path / "module.bmp")
    assert file_bytes(tmp_path / "module.bmp") == file_bytes(tmp_path / "cli.bmp")
    np.testing.assert_array_equal(result, bmplab.read(tmp_path / "cli.bmp"))

    # Blue first, on one thread: the same bytes.
    result = operation.function(bmplab.read(source, order="bgr"), **python_setting(operation, value),
                                order="bgr", threads=1)
    bmplab.write(result, tmp_path / "bgr.bmp", order="bgr")
    assert file_bytes(tmp_path / "bgr.bmp") == file_bytes(tmp_path / "cli.bmp")


def test_every_declared_operation_is_a_function_with_its_help():
    for operation in bmplab.OPERATIONS:
        assert getattr(bmplab, operation.name.replace("-", "_")) is operation.function
        doc = operation.function.__doc__
        if operation.setting:
            assert f"{operation.setting.name}: object = {operation.setting.default!r}" in doc.splitlines()[0]
            assert f"default {operation.setting.default}" in doc or f'default "{operation.setting.default}"' in doc


@pytest.mark.parametrize("name", sorted(os.listdir(FIXTURES)))
def test_every_kind_of_file_reads_as_the_command_line_reads_it(tmp_path, name):
    source = os.path.join(FIXTURES, name)
    run_cli("negative", source, str(tmp_path / "cli.bmp"))
    bmplab.write(bmplab.negative(bmplab.read(source)), tmp_path / "module.bmp")
    assert file_bytes(tmp_path / "module.bmp") == file_bytes(tmp_path / "cli.bmp")


@pytest.mark.parametrize("name,quality", [("out.png", 92), ("out.jpg", 92), ("out.JPEG", 40), ("out.bmp", 92),
                                          ("out", 92), ("out.webp", None), ("out.webp", 70), ("out.tif", None),
                                          ("out.jpg", None)])
def test_written_kinds_are_the_command_lines(tmp_path, picture_file, name, quality):
    given = [] if quality is None else ["--quality", str(quality)]
    run_cli("edge", *given, picture_file, str(tmp_path / f"cli-{name}"))
    bmplab.write(bmplab.edge(bmplab.read(picture_file)), tmp_path / name, quality)
    assert file_bytes(tmp_path / name) == file_bytes(tmp_path / f"cli-{name}")


def test_arrays_are_read_in_place_and_results_own_their_memory():
    picture = random_picture(40, 50)
    before = picture.copy()
    # A window of a larger picture, and rows upside down: the rows' stride is
    # any, as long as each row's pixels lie side by side.
    for view in (picture[5:30, 7:40], picture[::-1], picture[::2]):
        result = bmplab.lpf(view)
        np.testing.assert_array_equal(result, bmplab.lpf(np.ascontiguousarray(view)))
        assert not np.shares_memory(result, picture)
        assert result.flags.writeable
        result[:] = 0  # its own memory: the source stays as it was
    np.testing.assert_array_equal(picture, before)


def test_a_contrast_stretch_about_the_pictures_own_means_is_contrast():
    picture = random_picture(30, 21)
    means = tuple(int(m) for m in picture.sum(axis=(0, 1), dtype=np.uint64) // picture[..., 0].size)
    np.testing.assert_array_equal(bmplab.stretch(picture, means), bmplab.contrast(picture))
    gray = bmplab.gray(picture)
    mean = int(gray[..., 0].sum(dtype=np.uint64)) // gray[..., 0].size
    np.testing.assert_array_equal(bmplab.stretch(gray, (mean,) * 3), bmplab.gray_contrast(picture))
    # Each byte about the mean in its own place: 2t - m within 0..255.
    np.testing.assert_array_equal(bmplab.stretch(np.array([[[10, 100, 200]]], np.uint8), (20, 50, 100)),
                                  [[[0, 150, 255]]])


def test_rotation_sizes_come_before_the_rotation():
    picture = random_picture(24, 32)
    for angle in ("45", "-90", 135, "$B4"):
        assert bmplab.rotate(picture, angle=angle).shape == bmplab.result_shape("rotate", 24, 32, angle)
    assert bmplab.result_shape("gray", 24, 32) == (24, 32, 3)


def refusals():
    picture = random_picture(4, 5)
    return [
        (lambda: bmplab.gray([[[0, 0, 0]]]), TypeError, "expected a numpy array of shape (height, width, 3)"),
        (lambda: bmplab.gray(picture.astype(np.uint16)), TypeError, "expected an array of dtype uint8, not uint16"),
        (lambda: bmplab.gray(picture.astype(np.float32)), TypeError, "expected an array of dtype uint8, not float32"),
        (lambda: bmplab.gray(picture[..., :2]), ValueError,
         "expected an array of shape (height, width, 3), (height, width, 4) or (height, width), not (4, 5, 2)"),
        (lambda: bmplab.gray(picture.reshape(-1)), ValueError, "not (60,)"),
        (lambda: bmplab.gray(picture[None]), ValueError, "not (1, 4, 5, 3)"),
        (lambda: bmplab.binarize(picture, threshold=np.bool_(True)), TypeError, "not True"),
        (lambda: bmplab.binarize(picture, threshold=np.float64(3)), TypeError, "not 3.0"),
        (lambda: bmplab.gray(picture, order="rbg"), ValueError, "order must be 'rgb' or 'bgr', not 'rbg'"),
        (lambda: bmplab.gray(picture, threads=0), ValueError, "threads must be 1 or more, not 0"),
        (lambda: bmplab.binarize(picture, threshold=256), ValueError, "threshold takes a whole number 0..255, not 256"),
        (lambda: bmplab.binarize(picture, threshold=2**80), ValueError, "0..255, not 1208925819614629174706176"),
        (lambda: bmplab.brightness(picture, offset="5"), TypeError, "offset takes a whole number -255..255, not '5'"),
        (lambda: bmplab.binarize(picture, threshold=True), TypeError, "not True"),
        (lambda: bmplab.rotate(picture, angle=1.5), TypeError, "angle takes a whole number or its text, not 1.5"),
        (lambda: bmplab.rotate(picture, angle="45 "), bmplab.Error, "'45 ' is not a valid integer value"),
        (lambda: bmplab.stretch(picture, (0, 0, 256)), ValueError, "each mean takes a whole number 0..255, not 256"),
        (lambda: bmplab.write(picture, "out.gif"), ValueError, "its name must end in .bmp, .png, .jpg, .jpeg, .webp, .tif or .tiff"),
        (lambda: bmplab.write(picture, "out.jpg", 101), ValueError, "quality takes a whole number 1..100, not 101"),
        (lambda: bmplab.result_shape("spin", 2, 2), ValueError, "no operation named 'spin'"),
    ]


@pytest.mark.parametrize("index", range(len(refusals())))
def test_what_the_module_cannot_take_is_refused_with_what_it_expected(index):
    call, kind, text = refusals()[index]
    with pytest.raises(kind) as raised:
        call()
    assert text in str(raised.value)


def test_file_failures_carry_the_programs_texts(tmp_path):
    (tmp_path / "notes.txt").write_text("notes")
    (tmp_path / "folder.bmp").mkdir()
    (tmp_path / "cut.bmp").write_bytes(bitmap_bytes(random_picture(8, 8))[:100])
    picture = random_picture(4, 5)
    cases = [
        (lambda: bmplab.read(tmp_path / "missing.bmp"), f"Cannot open file {tmp_path / 'missing.bmp'}"),
        (lambda: bmplab.read(tmp_path / "notes.txt"), "Unknown picture file extension (.txt)"),
        (lambda: bmplab.read(tmp_path / "cut.bmp"), "Bitmap image is not valid"),
        (lambda: bmplab.read(tmp_path / "folder.bmp"), f"Cannot open file {tmp_path / 'folder.bmp'}"),
        (lambda: bmplab.write(picture, "/dev/full"), "Cannot create file /dev/full"),
        (lambda: bmplab.write(picture, tmp_path / "no" / "out.png"), f"Cannot create file {tmp_path / 'no' / 'out.png'}"),
        (lambda: bmplab.write(picture, tmp_path / "folder.bmp"), f"Cannot create file {tmp_path / 'folder.bmp'}"),
    ]
    for call, text in cases:
        with pytest.raises(bmplab.Error) as raised:
            call()
        assert str(raised.value) == text
    assert sorted(os.listdir(tmp_path)) == ["cut.bmp", "folder.bmp", "notes.txt"], "no temporary file is left behind"


def test_a_failed_write_leaves_the_old_file(tmp_path):
    old = write_bitmap(tmp_path / "old.bmp", random_picture(3, 3))
    before = file_bytes(old)
    # Beyond the programs' bound of 2^30 pixels: refused before the file is touched.
    wide = np.lib.stride_tricks.as_strided(np.zeros(3 * 40000, np.uint8), (40000, 40000, 3), (0, 3, 1))
    with pytest.raises(bmplab.Error, match="^Out of system resources$"):
        bmplab.write(wide, old)
    assert file_bytes(old) == before
    assert os.listdir(tmp_path) == ["old.bmp"]


def test_memory_that_runs_short_is_out_of_system_resources():
    # A process whose memory is bounded at 1 GB is given a picture that
    # needs more; one beyond the programs' bound of 2^30 pixels fails at once.
    program = textwrap.dedent("""
        import resource
        import numpy as np
        import bmplab
        resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))
        row = np.zeros(3 * 20000, np.uint8)
        for height in (20000, 40000):
            picture = np.lib.stride_tricks.as_strided(row, (height, 20000, 3), (0, 3, 1))
            try:
                bmplab.negative(picture)
                print("no failure")
            except bmplab.Error as failure:
                print(failure)
    """)
    run = subprocess.run([sys.executable, "-c", program], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    assert run.stdout == "Out of system resources\nOut of system resources\n"


def test_names_that_are_not_utf8_reach_their_files(tmp_path):
    # Bytes, str with the bytes escaped, or a path: the same file.
    name = os.path.join(os.fsencode(tmp_path), b"caf\xe9.bmp")
    picture = random_picture(5, 7)
    bmplab.write(picture, name)
    assert os.listdir(os.fsencode(tmp_path)) == [b"caf\xe9.bmp"]
    np.testing.assert_array_equal(bmplab.read(os.fsdecode(name)), picture)
    run_cli("negative", os.fsdecode(name), str(tmp_path / "cli.bmp"))
    bmplab.write(bmplab.negative(bmplab.read(name)), tmp_path / "module.bmp")
    assert file_bytes(tmp_path / "module.bmp") == file_bytes(tmp_path / "cli.bmp")
