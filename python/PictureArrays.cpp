#include "python/PictureArrays.h"

#include "imaging/Bands.h"
#include "platform/Exception.h"

#include <climits>
#include <cstring>

namespace py = pybind11;

namespace {

std::string ShapeText(const py::array& array)
{
    std::string text = "(";
    for (py::ssize_t i = 0; i < array.ndim(); ++i)
        text += (i ? ", " : "") + std::to_string(array.shape(i));
    return text + (array.ndim() == 1 ? ",)" : ")");
}

std::string StridesText(const py::array& array)
{
    std::string text = "(";
    for (py::ssize_t i = 0; i < array.ndim(); ++i)
        text += (i ? ", " : "") + std::to_string(array.strides(i));
    return text + ")";
}

}  // namespace

ByteOrder ByteOrderNamed(const std::string& name)
{
    if (name == "rgb")
        return ByteOrder::Rgb;
    if (name == "bgr")
        return ByteOrder::Bgr;
    throw py::value_error("order must be 'rgb' or 'bgr', not '" + name + "'");
}

imaging::ConstPixelRows RowsOfArray(const py::object& object)
{
    if (!py::isinstance<py::array>(object))
        throw py::type_error("expected a numpy array of shape (height, width, 3) and dtype uint8, not " +
                             std::string(py::str(py::type::of(object).attr("__name__"))));
    const auto array = py::reinterpret_borrow<py::array>(object);
    // Compared by what the type is, not by identity: an array that comes
    // through pickle (a Dask chunk sent to a worker) has a dtype object of
    // its own.
    if (array.dtype().kind() != 'u' || array.dtype().itemsize() != 1)
        throw py::type_error("expected an array of dtype uint8, not " + std::string(py::str(array.dtype())));
    if (array.ndim() != 3 || array.shape(2) != 3)
        throw py::value_error("expected an array of shape (height, width, 3), not " + ShapeText(array));
    if (array.shape(0) == 0 || array.shape(1) == 0)
        throw py::value_error("expected a picture of at least 1 x 1 pixels, not " + ShapeText(array));
    if (array.strides(2) != 1 || array.strides(1) != 3)
        throw py::value_error("expected each row's pixels side by side, 3 bytes each (strides (any, 3, 1)), not " +
                              StridesText(array) + "; numpy.ascontiguousarray gives such an array");
    if (array.shape(0) > INT_MAX || array.shape(1) > INT_MAX)
        throw OutOfResources();
    return {static_cast<const std::uint8_t*>(array.data()), array.strides(0), static_cast<int>(array.shape(1)),
            static_cast<int>(array.shape(0))};
}

PixelBuffer CopyPicture(const imaging::ConstPixelRows& rows, bool swap)
{
    PixelBuffer copy(rows.Width, rows.Height);
    const imaging::PixelRows to = copy.Rows();
    const std::size_t bytes = 3 * static_cast<std::size_t>(rows.Width);
    imaging::RunBands(imaging::SplitIntoBands(rows.Height, rows.Width), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const std::uint8_t* from = rows.ScanLine(y);
            std::uint8_t* row = to.ScanLine(y);
            if (!swap) {
                std::memcpy(row, from, bytes);
                continue;
            }
            for (std::size_t i = 0; i < bytes; i += 3) {
                row[i] = from[i + 2];
                row[i + 1] = from[i + 1];
                row[i + 2] = from[i];
            }
        }
    });
    copy.ClearPadding();
    return copy;
}

void SwapRedAndBlue(const imaging::PixelRows& rows)
{
    imaging::ForEachBand(rows, [](const imaging::PixelRows& band) {
        for (int y = 0; y < band.Height; ++y) {
            std::uint8_t* row = band.ScanLine(y);
            for (int x = 0; x < band.Width; ++x)
                std::swap(row[3 * x], row[3 * x + 2]);
        }
    });
}
