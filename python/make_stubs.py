"""Writes the bmplab package's type stubs (__init__.pyi) from the operations
the built module declares: each function with its setting's name, default
and help, so that type checkers and editors see what the module takes.

    make_stubs.py FOLDER   (FOLDER holds the bmplab package as built)
"""
import sys
import textwrap


def docstring(function, indent="    "):
    # The module's own text, without the signature line it begins with.
    text = function.__doc__.split("\n", 1)[1].strip("\n")
    return textwrap.indent(f'"""{text}\n"""', indent)


def operation_stub(operation):
    parameters = ["array: Picture"]
    if operation.setting:
        setting = operation.setting
        kind = "Union[SupportsIndex, str]" if setting.typed_as_text else "SupportsIndex"
        parameters.append(f"{setting.name}: {kind} = {setting.default!r}")
    parameters += ["*", "order: str = 'rgb'", "threads: Optional[int] = None"]
    name = operation.function.__name__
    return f"def {name}({', '.join(parameters)}) -> Picture:\n{docstring(operation.function)}\n    ...\n"


FILES = '''
def read(path: Path, *, order: str = 'rgb') -> Picture:
{read}
    ...

def write(array: Picture, path: Path, quality: int = 92, *, order: str = 'rgb') -> None:
{write}
    ...

def stretch(array: Picture, means: Sequence[int], *, threads: Optional[int] = None) -> Picture:
{stretch}
    ...

def result_shape(operation: str, height: int, width: int,
                 value: Union[SupportsIndex, str, None] = None) -> Tuple[int, int, int]:
{result_shape}
    ...
'''

HEADER = '''"""Type stubs of the bmplab module, made from its declaration of the
operations when the module is built."""
import os
from typing import Callable, NamedTuple, Optional, Sequence, SupportsIndex, Tuple, Union

import numpy as np
import numpy.typing as npt

from . import dask as dask

__version__: str
__all__: list[str]

# A picture: dtype uint8, shape (height, width, 3), (height, width, 4) or
# (height, width).
Picture = npt.NDArray[np.uint8]
Path = Union[str, bytes, os.PathLike]

class Error(Exception): ...
class InvalidValue(Error, ValueError): ...
class MissingFile(Error, FileNotFoundError): ...
class FileDenied(Error, PermissionError): ...
class FileFailure(Error, OSError): ...

class Setting(NamedTuple):
    name: str
    minimum: int
    maximum: int
    default: Union[int, str]
    typed_as_text: bool

class Operation(NamedTuple):
    name: str
    function: Callable[..., Picture]
    setting: Optional[Setting]

OPERATIONS: Tuple[Operation, ...]

'''


def main(folder):
    sys.path.insert(0, folder)
    import bmplab
    stubs = HEADER + "\n".join(operation_stub(operation) for operation in bmplab.OPERATIONS)
    stubs += FILES.format(**{name: docstring(getattr(bmplab, name))
                             for name in ("read", "write", "stretch", "result_shape")})
    with open(f"{folder}/bmplab/__init__.pyi", "w", encoding="utf-8") as out:
        out.write(stubs)


if __name__ == "__main__":
    main(sys.argv[1])
