#pragma once

#include <pybind11/pybind11.h>

// _SPLITS: each operation's name, as on the command line, to how its result
// can be made in pieces ("pixel", "neighbourhood", "means", "new-size"), as
// the one declaration says; what bmplab.dask cuts a picture by.
void DefineSplits(pybind11::module_& module);
