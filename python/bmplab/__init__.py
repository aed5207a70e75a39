"""bmplab's exact image-processing operations on numpy arrays.

Every operation of bmplab-cli is a function here, with its setting as a keyword
of the same name, range and default (bmplab.binarize(a, threshold=125)), on
arrays of shape (height, width, 3) and dtype uint8 in red-green-blue order
(order="bgr" for blue-green-red), giving the same bytes as the programs.
bmplab.read and bmplab.write handle picture files as the programs do;
bmplab.dask runs the operations on Dask arrays, in bands or tiles.
"""
from collections import namedtuple

from bmplab._bmplab import *  # noqa: F401,F403  one function per operation
from bmplab._bmplab import _DECLARED, Error, read, result_shape, stretch, write  # noqa: F401

Error.__module__ = __name__  # shown as bmplab.Error

Setting = namedtuple("Setting", "name minimum maximum default typed_as_text")
Operation = namedtuple("Operation", "name function setting")


def _operations():
    found = []
    for name, setting in _DECLARED:
        function = globals()[name.replace("-", "_")]
        found.append(Operation(name, function, Setting(*setting) if setting else None))
    return tuple(found)


#: Every operation, in the order of bmplab-cli --help: its command-line name,
#: its function here and its setting (None for none).
OPERATIONS = _operations()
