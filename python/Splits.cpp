/*
 * Builds a dict from operation names to split names and sets it as _SPLITS.
 */
#include "python/Splits.h"

#include "imaging/Operations.h"

void DefineSplits(pybind11::module_& module)
{
    pybind11::dict splits;
    // Operations sharing a name leave the split of the last one, since each assignment overwrites.
    for (const imaging::Operation& operation : imaging::Operations())
        splits[operation.Name] = imaging::SplitName(operation.Split);
    module.attr("_SPLITS") = splits;
}
