#include "python/PictureArrays.h"

#include "imaging/Bands.h"
#include "pictures/Exception.h"
#include "pictures/PixelBuffer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <utility>

namespace py = pybind11;

namespace {

std::string ShapeText(const py::array& array)
{
    std::string text = "(";
    for (py::ssize_t i = 0; i < array.ndim(); ++i)
        text += (i ? ", " : "") + std::to_string(array.shape(i));
    return text + (array.ndim() == 1 ? ",)" : ")");
}

// From this size on (a large page) a result's memory is pixel memory, kept
// for the next result when it goes (see KeptResultMemory); numpy's heap
// reuses smaller blocks by itself.
constexpr std::size_t LargeResultBytes = std::size_t{2} << 20;

// A large result's memory and the bytes it was asked for.
struct ResultMemory {
    PixelMemory Block;
    std::size_t Bytes = 0;
};

// The memory of the last large result that went, kept for the next one of
// the same size: a caller running operations in a loop then finds its pages
// in place instead of paying a fault for each again (for 4000 x 3000, 36 MB
// in 9000 pages, about as long as the operation itself). One block at most,
// given back as soon as a result of another size is asked for.
class KeptResultMemory {
public:
    // Memory for bytes bytes: the kept block when it is of that size, else
    // a new one whose pages are backed as the operation first writes them,
    // on its threads. Raises "Out of system resources" when it cannot be had.
    ResultMemory Take(std::size_t bytes)
    {
        {
            std::lock_guard lock(mutex_);
            if (kept_.Bytes == bytes)
                return std::exchange(kept_, {});
            kept_ = {};
        }
        return {PixelMemory(bytes, Backing::Later), bytes};
    }

    void Keep(ResultMemory memory)
    {
        std::lock_guard lock(mutex_);
        kept_ = std::move(memory);
    }

private:
    std::mutex mutex_;
    ResultMemory kept_;
};

KeptResultMemory& KeptResult()
{
    static auto* kept = new KeptResultMemory;  // lives to the end of the process
    return *kept;
}

bool BeyondBound(py::ssize_t height, py::ssize_t width)
{
    return height > MaxPicturePixels || width > MaxPicturePixels || height * width > MaxPicturePixels;
}

// Runs work(first, last) on bands of the rows of a picture of height x width.
template <typename Work>
void InBands(int height, int width, Work work)
{
    imaging::RunBands(imaging::SplitIntoBands(height, width), work);
}

}  // namespace

imaging::ChannelOrder ChannelOrderNamed(const std::string& name)
{
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "rgb")
        return imaging::ChannelOrder::Rgb;
    if (lower == "bgr")
        return imaging::ChannelOrder::Bgr;
    throw InvalidValue("order must be 'rgb' or 'bgr', not '" + name + "' (case is ignored)");
}

ArrayPicture::ArrayPicture(const py::object& object, imaging::ChannelOrder order) : order_(order)
{
    const char* const accepted = "(height, width, 3), (height, width, 4) or (height, width)";
    if (!py::isinstance<py::array>(object))
        throw py::type_error(std::string("expected a numpy array of shape ") + accepted + " and dtype uint8, not " +
                             std::string(py::str(py::type::of(object).attr("__name__"))));
    array_ = py::reinterpret_borrow<py::array>(object);
    // Equal rather than the same object: an unpickled array has its own.
    if (!array_.dtype().equal(py::dtype::of<std::uint8_t>()))
        throw py::type_error("expected an array of dtype uint8, not " +
                             std::string(py::str(array_.dtype())));
    // Gray also with an axis of one channel: what Dask probes a function
    // with, besides an empty array of any number of channels.
    const bool gray = array_.ndim() == 2 || (array_.ndim() == 3 && array_.shape(2) == 1);
    empty_ = (array_.ndim() == 2 || array_.ndim() == 3) && array_.size() == 0;
    if (!gray && !empty_ && (array_.ndim() != 3 || (array_.shape(2) != 3 && array_.shape(2) != 4)))
        throw InvalidValue(std::string("expected an array of shape ") + accepted + ", not " + ShapeText(array_));
    if (BeyondBound(array_.shape(0), array_.shape(1)))
        throw OutOfResources();
    height_ = static_cast<int>(array_.shape(0));
    width_ = static_cast<int>(array_.shape(1));
    channels_ = gray ? 1 : static_cast<int>(array_.shape(2));
    data_ = static_cast<const std::uint8_t*>(array_.data());
    for (py::ssize_t i = 0; i < array_.ndim(); ++i)
        strides_[i] = array_.strides(i);
}

py::array ArrayPicture::EmptyResult() const
{
    const std::vector<py::ssize_t> shape(array_.shape(), array_.shape() + array_.ndim());
    return py::array(py::dtype::of<std::uint8_t>(), shape);
}

bool ArrayPicture::PixelsSideBySide() const
{
    return channels_ == 3 && strides_[1] == 3 && strides_[2] == 1;
}

imaging::ConstPixelRows ArrayPicture::Rows()
{
    if (PixelsSideBySide())
        return {data_, strides_[0], width_, height_, order_};
    const std::ptrdiff_t stride = 3 * std::ptrdiff_t{width_};
    if (copy_.empty()) {
        copy_.resize(static_cast<std::size_t>(stride) * height_);
        CopyPixels({copy_.data(), stride, width_, height_, order_});
    }
    return {copy_.data(), stride, width_, height_, order_};
}

void ArrayPicture::CopyTo(const imaging::PixelRows& to)
{
    if (!PixelsSideBySide()) {
        CopyPixels(to);
        return;
    }
    const imaging::ConstPixelRows from = Rows();
    const std::size_t bytes = 3 * static_cast<std::size_t>(width_);
    InBands(height_, width_, [&](int first, int last) {
        for (int y = first; y < last; ++y)
            std::memcpy(to.ScanLine(y), from.ScanLine(y), bytes);
    });
}

// Gathers each pixel's bytes from wherever the strides put them: a gray
// level three times, the first three bytes of four.
void ArrayPicture::CopyPixels(const imaging::PixelRows& to) const
{
    const std::ptrdiff_t across = strides_[1];
    const std::ptrdiff_t channel = channels_ == 1 ? 0 : strides_[2];
    InBands(height_, width_, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const std::uint8_t* from = data_ + strides_[0] * y;
            std::uint8_t* row = to.ScanLine(y);
            for (std::ptrdiff_t x = 0; x < width_; ++x, from += across, row += 3) {
                row[0] = from[0];
                row[1] = from[channel];
                row[2] = from[2 * channel];
            }
        }
    });
}

py::array NewArray(int height, int width, int channels)
{
    if (BeyondBound(height, width))
        throw OutOfResources();
    std::vector<py::ssize_t> shape{height, width};
    if (channels != 1)
        shape.push_back(channels);
    // A picture's worth of memory comes from the pixel memory: a block
    // released by an earlier result is had again with its pages in place,
    // where numpy's would be mapped afresh and fault in page by page on one
    // thread. A small one from numpy, at a fraction of the cost of a mapping.
    const std::size_t bytes = static_cast<std::size_t>(height) * width * channels;
    if (bytes >= LargeResultBytes) {
        const py::capsule keeper(new ResultMemory{KeptResult().Take(bytes)}, [](void* p) {
            auto* memory = static_cast<ResultMemory*>(p);
            KeptResult().Keep(std::move(*memory));
            delete memory;
        });
        std::vector<py::ssize_t> strides{static_cast<py::ssize_t>(width) * channels, channels};
        if (channels != 1)
            strides.push_back(1);
        auto* data = static_cast<ResultMemory*>(keeper.get_pointer())->Block.Data();
        return py::array(py::dtype::of<std::uint8_t>(), shape, strides, data, keeper);
    }
    try {
        return py::array(py::dtype::of<std::uint8_t>(), shape);
    } catch (py::error_already_set& failure) {
        if (failure.matches(PyExc_MemoryError))
            throw OutOfResources();
        throw;
    }
}

imaging::PixelRows RowsOfNew(py::array& array, imaging::ChannelOrder order)
{
    const int height = static_cast<int>(array.shape(0)), width = static_cast<int>(array.shape(1));
    return {static_cast<std::uint8_t*>(array.mutable_data()), 3 * std::ptrdiff_t{width}, width, height, order};
}

void TakeGray(const imaging::ConstPixelRows& rows, py::array& gray)
{
    std::uint8_t* const levels = static_cast<std::uint8_t*>(gray.mutable_data());
    InBands(rows.Height, rows.Width, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const std::uint8_t* from = rows.ScanLine(y);
            std::uint8_t* to = levels + std::ptrdiff_t{rows.Width} * y;
            for (std::ptrdiff_t x = 0; x < rows.Width; ++x)
                to[x] = from[3 * x];
        }
    });
}

void JoinAlpha(const imaging::ConstPixelRows& rows, const py::array& alpha, py::array& picture)
{
    const std::uint8_t* const alphaData =
        static_cast<const std::uint8_t*>(alpha.data()) + (alpha.ndim() == 3 ? 3 * alpha.strides(2) : 0);
    const std::ptrdiff_t alphaRow = alpha.strides(0), alphaAcross = alpha.strides(1);
    std::uint8_t* const pixels = static_cast<std::uint8_t*>(picture.mutable_data());
    InBands(rows.Height, rows.Width, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const std::uint8_t* from = rows.ScanLine(y);
            const std::uint8_t* a = alphaData + alphaRow * y;
            std::uint8_t* to = pixels + 4 * std::ptrdiff_t{rows.Width} * y;
            for (std::ptrdiff_t x = 0; x < rows.Width; ++x, a += alphaAcross) {
                std::memcpy(to + 4 * x, from + 3 * x, 3);
                to[4 * x + 3] = *a;
            }
        }
    });
}
