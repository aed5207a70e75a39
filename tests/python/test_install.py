"""The package as Python users install it: pip install . into a fresh venv
that sees the system's site packages (Debian's numpy and setuptools), with
nothing from the network, then imported from outside the source tree."""
import os
import subprocess
import sys

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def test_pip_installs_the_module_into_a_fresh_venv(tmp_path):
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)], check=True)
    python = str(venv / "bin" / "python")
    # Nothing of the build's own package, which the suites are pointed at.
    environment = {name: value for name, value in os.environ.items() if name != "PYTHONPATH"}
    installed = subprocess.run([python, "-m", "pip", "install", "--no-index", "--no-build-isolation", "--quiet", SOURCE],
                               cwd=tmp_path, env=environment, capture_output=True, text=True)
    assert installed.returncode == 0, installed.stdout[-4000:] + installed.stderr[-4000:]

    script = ("import bmplab, bmplab.dask, numpy\n"
              "print(bmplab.__file__)\n"
              "print(bmplab.negative(numpy.full((2, 3, 3), 5, numpy.uint8)).tolist())\n")
    run = subprocess.run([python, "-c", script], cwd=tmp_path, env=environment, capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    location, result = run.stdout.splitlines()
    assert location.startswith(str(venv)), location
    assert result == str([[[250] * 3] * 3] * 2)
