"""bmplab's exact image-processing operations on numpy arrays.

Every operation of bmplab-cli is a function here, with its setting as a keyword
of the same name, range and default (bmplab.binarize(a, threshold=125)), on
arrays of dtype uint8 of shape (height, width, 3) in red-green-blue order
(order="bgr" for blue-green-red), (height, width, 4) (alpha kept) or
(height, width) and (height, width, 1) (gray), giving the same bytes as the
programs. bmplab.read and
bmplab.write handle picture files as the programs do; bmplab.dask runs the
operations on Dask arrays, in bands or tiles.
"""
from collections import namedtuple

from bmplab import _bmplab
from bmplab._bmplab import (Error, FileDenied, FileFailure, InvalidValue, MissingFile,  # noqa: F401
                            __version__)

for _error in (Error, FileDenied, FileFailure, InvalidValue, MissingFile):
    _error.__module__ = __name__  # shown as bmplab.Error

Setting = namedtuple("Setting", "name minimum maximum default typed_as_text")
Operation = namedtuple("Operation", "name function setting")


def _published(function, name):
    """function as this module's function name: documented as the compiled
    one, and picklable as bmplab.NAME."""
    function.__module__ = __name__
    function.__doc__ = getattr(_bmplab, name).__doc__
    return function


def _operation_function(name, setting):
    """The function of an operation, with its setting's name and default in
    its signature, calling the compiled one with every argument in place."""
    setting_parameter = f", {setting.name}={setting.default!r}" if setting else ""
    setting_argument = f", {setting.name}" if setting else ""
    namespace = {"_run": getattr(_bmplab, name)}
    exec(f"def {name}(array{setting_parameter}, *, order='rgb', threads=None):\n"
         f"    return _run(array{setting_argument}, order, threads)\n", namespace)
    return _published(namespace[name], name)


def _operations():
    found = []
    for name, declared in _bmplab._DECLARED:
        setting = Setting(*declared) if declared else None
        function = _operation_function(name.replace("-", "_"), setting)
        globals()[function.__name__] = function
        found.append(Operation(name, function, setting))
    return tuple(found)


#: Every operation, in the order of bmplab-cli --help: its command-line name,
#: its function here and its setting (None for none).
OPERATIONS = _operations()


def read(path, *, order="rgb"):
    return _bmplab.read(path, order=order)


def write(array, path, quality=92, *, order="rgb"):
    return _bmplab.write(array, path, quality, order=order)


def stretch(array, means, *, threads=None):
    return _bmplab.stretch(array, means, threads=threads)


def result_shape(operation, height, width, value=None):
    return _bmplab.result_shape(operation, height, width, value)


for _function in (read, write, stretch, result_shape):
    _published(_function, _function.__name__)

__all__ = sorted([operation.function.__name__ for operation in OPERATIONS] +
                 ["read", "write", "stretch", "result_shape", "OPERATIONS", "Operation", "Setting", "Error",
                  "InvalidValue", "MissingFile", "FileDenied", "FileFailure"])


def __getattr__(name):
    # bmplab.dask on first use: importing Dask takes a while that callers
    # of the plain functions need not wait.
    if name == "dask":
        import importlib
        return importlib.import_module(".dask", __name__)
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")
