"""The module as numpy users expect it: any uint8 array of a picture's
forms and strides, settings as numpy integers, new C-contiguous results,
exceptions of the kinds Python code catches, and the tooling around the
functions (signatures, stubs, pickling)."""
import inspect
import multiprocessing
import os
import pickle
import subprocess
import sys
import textwrap

import numpy as np
import pytest

import bmplab
from conftest import CLI, FIXTURES, file_bytes, random_picture

FUNCTIONS = [operation.function for operation in bmplab.OPERATIONS]


def function_id(function):
    return function.__name__


@pytest.mark.parametrize("function", FUNCTIONS, ids=function_id)
def test_a_gray_array_is_its_picture_of_equal_bytes_and_stays_gray(function):
    gray = random_picture(13, 70)[..., 1]
    result = function(gray)
    made = function(np.repeat(gray[..., None], 3, axis=2))
    assert result.ndim == 2
    np.testing.assert_array_equal(made, np.repeat(result[..., None], 3, axis=2))


@pytest.mark.parametrize("function", FUNCTIONS, ids=function_id)
def test_alpha_is_kept_as_it_is(function):
    picture = random_picture(13, 70)
    alpha = random_picture(13, 70, seed=2)[..., 0]
    result = function(np.dstack([picture, alpha]))
    assert result.shape[2] == 4
    np.testing.assert_array_equal(result[..., :3], function(picture))
    # Turned with the picture (opaque around it) when the size is new.
    np.testing.assert_array_equal(result[..., 3], function(alpha) if function is bmplab.rotate else alpha)


def layouts(picture):
    return {
        "every other row, every third column": picture[::2, ::3],
        "bytes reversed": picture[..., ::-1],
        "rows upside down": picture[::-1],
        "Fortran order": np.asfortranarray(picture),
        "columns of a wider picture": picture[:, 5:40],
    }


@pytest.mark.parametrize("function", FUNCTIONS, ids=function_id)
def test_any_strides_give_the_result_of_the_same_pixels_side_by_side(function):
    picture = random_picture(30, 50)
    for name, view in layouts(picture).items():
        np.testing.assert_array_equal(function(view), function(np.ascontiguousarray(view)), err_msg=name)


@pytest.mark.parametrize("function", FUNCTIONS, ids=function_id)
def test_results_are_new_c_contiguous_arrays(function):
    picture = random_picture(7, 45)
    before = picture.copy()
    for given in (picture, picture[..., 0], np.dstack([picture, picture[..., 0]])):
        result = function(given)
        assert result.flags.c_contiguous and result.flags.writeable
        assert result.strides[-1] == 1 and result.strides[0] == result.shape[1] * result.strides[1]
        assert not np.shares_memory(result, picture)
        np.frombuffer(result, np.uint8)  # refused for an array that is not contiguous
    np.testing.assert_array_equal(picture, before)


def test_read_gives_c_contiguous_rows():
    picture = bmplab.read(os.path.join(FIXTURES, sorted(os.listdir(FIXTURES))[0]))
    assert picture.flags.c_contiguous
    np.frombuffer(picture, np.uint8)


@pytest.mark.parametrize("function", FUNCTIONS, ids=function_id)
@pytest.mark.parametrize("shape", [(0, 5, 3), (4, 0, 3), (0, 0, 4), (0, 3), (0, 0, 0), (1, 1, 0)])
def test_an_empty_array_gives_an_empty_result(function, shape):
    result = function(np.zeros(shape, np.uint8))
    assert result.shape == shape and result.dtype == np.uint8


def test_dask_maps_an_operation_without_being_told_its_type():
    da = pytest.importorskip("dask.array")
    picture = random_picture(20, 30)
    blocks = da.from_array(picture, chunks=(7, 11, 3))
    np.testing.assert_array_equal(blocks.map_blocks(bmplab.negative).compute(), bmplab.negative(picture))


def test_numpy_integers_and_orders_in_any_case_are_taken():
    picture = random_picture(9, 40)
    for value in (np.int64(100), np.uint8(100), np.int16(100)):
        np.testing.assert_array_equal(bmplab.binarize(picture, value), bmplab.binarize(picture, 100))
    np.testing.assert_array_equal(bmplab.rotate(picture, np.int32(-30)), bmplab.rotate(picture, -30))
    np.testing.assert_array_equal(bmplab.gray(picture, threads=np.int64(2)), bmplab.gray(picture))
    for order in ("BGR", "Bgr"):
        np.testing.assert_array_equal(bmplab.gray(picture, order=order), bmplab.gray(picture, order="bgr"))
    np.testing.assert_array_equal(bmplab.gray(picture, order="RGB"), bmplab.gray(picture))


def test_pictures_beyond_the_bound_are_out_of_system_resources():
    # 2^30 + 1 pixels, all on the same three bytes: refused before anything
    # is read or made.
    wide = np.lib.stride_tricks.as_strided(np.zeros(3, np.uint8), (1, 2**30 + 1, 3), (0, 0, 1))
    for function in (bmplab.negative, bmplab.gray):
        with pytest.raises(bmplab.Error, match="^Out of system resources$"):
            function(wide)
        with pytest.raises(bmplab.Error, match="^Out of system resources$"):
            function(wide[..., 0])


def test_file_failures_are_os_errors_of_their_kind(tmp_path):
    picture = random_picture(4, 5)
    (tmp_path / "folder.bmp").mkdir()
    cases = [
        (lambda: bmplab.read(tmp_path / "missing.bmp"), FileNotFoundError, tmp_path / "missing.bmp"),
        (lambda: bmplab.write(picture, tmp_path / "no" / "out.bmp"), FileNotFoundError, tmp_path / "no" / "out.bmp"),
        (lambda: bmplab.read(tmp_path / "folder.bmp"), OSError, tmp_path / "folder.bmp"),
        (lambda: bmplab.write(picture, "/dev/full"), OSError, "/dev/full"),
    ]
    if os.geteuid() != 0:  # the superuser opens any file
        (tmp_path / "locked.bmp").write_bytes(b"")
        os.chmod(tmp_path / "locked.bmp", 0)
        cases.append((lambda: bmplab.read(tmp_path / "locked.bmp"), PermissionError, tmp_path / "locked.bmp"))
    for call, kind, name in cases:
        with pytest.raises(kind) as raised:
            call()
        assert isinstance(raised.value, bmplab.Error)
        assert raised.value.filename == str(name)
        assert str(raised.value) in (f"Cannot open file {name}", f"Cannot create file {name}")


def test_bad_values_are_value_errors_and_bmplab_errors(tmp_path):
    picture = random_picture(4, 5)
    for call in (lambda: bmplab.binarize(picture, 256), lambda: bmplab.rotate(picture, "45 "),
                 lambda: bmplab.gray(picture, order="rbg"), lambda: bmplab.gray(picture, threads=0),
                 lambda: bmplab.stretch(picture, (0, 0, 300)), lambda: bmplab.write(picture, tmp_path / "out.gif"),
                 lambda: bmplab.gray(picture[..., :2])):
        with pytest.raises(ValueError) as raised:
            call()
        assert isinstance(raised.value, bmplab.Error)


def test_a_name_with_a_nul_byte_is_refused_and_nothing_is_written(tmp_path):
    picture = random_picture(4, 5)
    for name in (str(tmp_path / "bad\x00name.bmp"), os.fsencode(tmp_path / "bad\x00name.bmp")):
        with pytest.raises(ValueError, match="NUL"):
            bmplab.write(picture, name)
        with pytest.raises(ValueError, match="NUL"):
            bmplab.read(name)
    assert os.listdir(tmp_path) == []


def test_nothing_reaches_stderr(tmp_path):
    # Every picture of the fixtures read and written, a JPEG with one byte of
    # its coded data changed and one cut short, of which the decoder warns
    # (and fails on the second): warnings of Qt or of a codec stay inside.
    with open(os.path.join(FIXTURES, "jpeg-colour.jpg"), "rb") as file:
        jpeg = file.read()
    middle = len(jpeg) // 2
    (tmp_path / "changed.jpg").write_bytes(jpeg[:middle] + bytes([jpeg[middle] ^ 0xFF]) + jpeg[middle + 1:])
    (tmp_path / "cut.jpg").write_bytes(jpeg[:40])
    program = textwrap.dedent(f"""
        import os
        import bmplab
        names = [os.path.join({FIXTURES!r}, name) for name in sorted(os.listdir({FIXTURES!r}))]
        for name in names + [{str(tmp_path / "changed.jpg")!r}]:
            picture = bmplab.read(name)
            for kind in ("bmp", "png", "jpg"):
                bmplab.write(bmplab.edge(picture), os.path.join({str(tmp_path)!r}, "out." + kind))
        try:
            bmplab.read({str(tmp_path / "cut.jpg")!r})
        except bmplab.Error as failure:
            print(failure)
    """)
    run = subprocess.run([sys.executable, "-c", program], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    assert (run.stdout, run.stderr) == ("JPEG image is not valid\n", "")


def test_functions_have_signatures_that_inspect_reads():
    for operation in bmplab.OPERATIONS:
        parameters = inspect.signature(operation.function).parameters
        names = ["array"] + ([operation.setting.name] if operation.setting else []) + ["order", "threads"]
        assert list(parameters) == names
        if operation.setting:
            assert parameters[operation.setting.name].default == operation.setting.default
        assert parameters["order"].kind is inspect.Parameter.KEYWORD_ONLY
    assert list(inspect.signature(bmplab.write).parameters) == ["array", "path", "quality", "order"]
    assert list(inspect.signature(bmplab.read).parameters) == ["path", "order"]
    assert list(inspect.signature(bmplab.stretch).parameters) == ["array", "means", "threads"]


def test_the_package_names_what_it_holds():
    assert bmplab.__version__ == subprocess.run([CLI, "--version"], capture_output=True, text=True).stdout.split()[-1]
    for name in bmplab.__all__:
        assert hasattr(bmplab, name), name
    assert bmplab.dask.run  # an attribute, imported on first use


def test_the_stubs_declare_every_function_with_its_setting():
    folder = os.path.dirname(bmplab.__file__)
    assert os.path.exists(os.path.join(folder, "py.typed"))
    with open(os.path.join(folder, "__init__.pyi"), encoding="utf-8") as file:
        stubs = file.read()
    compile(stubs, "__init__.pyi", "exec")
    for operation in bmplab.OPERATIONS:
        setting = operation.setting
        value = "" if setting is None else f", {setting.name}: "
        assert f"def {operation.function.__name__}(array: Picture{value}" in stubs
        if setting:
            assert f" = {setting.default!r}, *" in stubs


def test_functions_are_picklable_and_run_in_other_processes():
    pictures = [random_picture(5, 6, seed) for seed in range(3)]
    for function in FUNCTIONS:
        assert pickle.loads(pickle.dumps(function)) is function
    with multiprocessing.get_context("spawn").Pool(2) as pool:
        for made, picture in zip(pool.map(bmplab.gray, pictures), pictures):
            np.testing.assert_array_equal(made, bmplab.gray(picture))


def test_gray_and_four_byte_arrays_are_written_as_their_pictures(tmp_path):
    picture = random_picture(5, 7)
    gray = picture[..., 1]
    cases = {"gray": (gray, np.repeat(gray[..., None], 3, axis=2)), "alpha": (np.dstack([picture, gray]), picture),
             "strided": (picture[::-1, ::2], np.ascontiguousarray(picture[::-1, ::2]))}
    for name, (given, plain) in cases.items():
        bmplab.write(given, tmp_path / f"{name}.bmp")
        bmplab.write(plain, tmp_path / f"{name}-plain.bmp")
        assert file_bytes(tmp_path / f"{name}.bmp") == file_bytes(tmp_path / f"{name}-plain.bmp"), name
    with pytest.raises(ValueError, match="at least 1 x 1 pixels"):
        bmplab.write(picture[:0], tmp_path / "empty.bmp")
