"""What the Python suites share: the command line to compare with, and
pictures written here byte by byte."""
import os
import struct
import subprocess

import numpy as np
import pytest

CLI = os.environ.get("BMPLAB_CLI", "bmplab-cli")
FIXTURES = os.path.join(os.path.dirname(__file__), "..", "fixtures", "pictures")


def run_cli(*arguments):
    """Runs bmplab-cli; fails the test with its messages when it fails."""
    run = subprocess.run([CLI, "--quiet", *arguments], capture_output=True, text=True)
    assert run.returncode == 0, f"bmplab-cli {' '.join(arguments)}: {run.stderr}"


def bitmap_bytes(pixels):
    """A 24-bit bitmap file of an (height, width, 3) red-green-blue array,
    rows bottom first, made here and not by the module under test."""
    height, width = pixels.shape[:2]
    stride = (3 * width + 3) & ~3
    rows = np.zeros((height, stride), np.uint8)
    rows[:, : 3 * width] = pixels[::-1, :, ::-1].reshape(height, -1)
    header = b"BM" + struct.pack("<IHHI", 54 + rows.size, 0, 0, 54)
    header += struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, rows.size, 3780, 3780, 0, 0)
    return header + rows.tobytes()


def write_bitmap(path, pixels):
    with open(path, "wb") as file:
        file.write(bitmap_bytes(pixels))
    return str(path)


def random_picture(height, width, seed=1):
    return np.random.default_rng(seed).integers(0, 256, (height, width, 3), dtype=np.uint8)


def file_bytes(path):
    with open(path, "rb") as file:
        return file.read()


def setting_values(operation):
    """The values each operation is compared with: none, or the default and
    the ends of its range (for a value typed as text, texts the angle box
    reads)."""
    setting = operation.setting
    if setting is None:
        return [None]
    if setting.typed_as_text:
        return [setting.default, "30", " -90", "$B4", "0x87", "1000"]
    return [setting.default, setting.minimum, setting.maximum, (setting.minimum + setting.maximum) // 3]


def cli_setting(operation, value):
    return [] if value is None else [f"--{operation.setting.name}={value}"]


def python_setting(operation, value):
    return {} if value is None else {operation.setting.name: value}


@pytest.fixture
def picture_file(tmp_path):
    """A 37 x 23 picture (rows padded to 112 bytes), as a bitmap file."""
    return write_bitmap(tmp_path / "in.bmp", random_picture(23, 37))
