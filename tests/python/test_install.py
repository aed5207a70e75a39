"""The package as Python users install it, into a fresh venv that sees the
system's site packages (Debian's numpy and setuptools), with nothing from
the network: by pip install . and from a wheel of python3 -m build, then
imported from outside the source tree."""
import os
import subprocess
import sys

import pytest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Nothing of the build's own package, which the suites are pointed at.
ENVIRONMENT = {name: value for name, value in os.environ.items() if name != "PYTHONPATH"}


def run(command, folder):
    done = subprocess.run(command, cwd=folder, env=ENVIRONMENT, capture_output=True, text=True)
    assert done.returncode == 0, f"{' '.join(command)}:\n{done.stdout[-4000:]}{done.stderr[-4000:]}"
    return done.stdout


@pytest.mark.parametrize("way", ["pip install .", "wheel"])
def test_the_package_installs_into_a_fresh_venv(tmp_path, way):
    venv = tmp_path / "venv"
    run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)], tmp_path)
    python = str(venv / "bin" / "python")
    package = SOURCE
    if way == "wheel":
        run([sys.executable, "-m", "build", "--wheel", "--no-isolation", "--outdir", str(tmp_path / "dist"), SOURCE],
            tmp_path)
        (wheel,) = os.listdir(tmp_path / "dist")
        package = str(tmp_path / "dist" / wheel)
    run([python, "-m", "pip", "install", "--no-index", "--no-build-isolation", "--quiet", package], tmp_path)

    script = ("import bmplab, bmplab.dask, numpy\n"
              "print(bmplab.__file__)\n"
              "print(bmplab.negative(numpy.full((2, 3, 3), 5, numpy.uint8)).tolist())\n")
    location, result = run([python, "-c", script], tmp_path).splitlines()
    assert location.startswith(str(venv)), location
    assert result == str([[[250] * 3] * 3] * 2)
