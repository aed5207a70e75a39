"""Builds the bmplab module for pyproject.toml's setuptools: CMake configures
the project and builds the module's target alone, then the package is taken
as the build lays it out (python/bmplab in the build folder: the module, its
Python files and whatever else the build puts there), whatever the module
links."""
import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = os.path.dirname(os.path.abspath(__file__))


def project_version():
    with open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8") as file:
        return re.search(r"project\(bmplab VERSION (\S+)", file.read()).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, extension):
        build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        # The interpreter that runs this build is the one the module is for.
        subprocess.run(["cmake", "-S", SOURCE, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF",
                        "-DBMPLAB_BENCH=OFF", f"-DBMPLAB_PYTHON_INTERPRETER={sys.executable}"], check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 1))
        subprocess.run(["cmake", "--build", build, "--target", "_bmplab", "-j", jobs], check=True)
        package = os.path.join(build, "python", "bmplab")
        destination = os.path.dirname(os.path.abspath(self.get_ext_fullpath(extension.name)))
        os.makedirs(destination, exist_ok=True)
        for name in os.listdir(package):
            if os.path.isfile(os.path.join(package, name)):
                shutil.copy2(os.path.join(package, name), destination)


setup(version=project_version(), ext_modules=[Extension("bmplab._bmplab", sources=[])],
      cmdclass={"build_ext": CMakeBuild})
