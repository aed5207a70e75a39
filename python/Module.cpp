// The bmplab module for Python: one function per operation of the one
// declaration (imaging/Operations), on numpy arrays, and the picture files
// as the programs read and write them.
#include "imaging/ContrastStretch.h"
#include "imaging/Operations.h"
#include "imaging/SettingText.h"
#include "imaging/Threads.h"
#include "pictures/BitmapFile.h"
#include "platform/Exception.h"
#include "platform/FileNames.h"
#include "platform/PictureFile.h"
#include "platform/RunOperation.h"
#include "platform/StrToInt.h"
#include "python/PictureArrays.h"

#include <pybind11/stl.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <optional>

namespace py = pybind11;

namespace {

// bmplab.Error, which carries the programs' texts.
py::exception<Exception>* ErrorType = nullptr;

// Operations run on at most threads threads when given (1 or more), else on
// every core the process may use.
void LimitThreads(const std::optional<int>& threads)
{
    if (threads && *threads < 1)
        throw py::value_error("threads must be 1 or more, not " + std::to_string(*threads));
    imaging::SetThreadLimitForThisThread(threads ? *threads : INT_MAX);
}

// The file name of a str, bytes or path object, byte for byte as the
// programs take one from their command line.
QString FileName(const py::object& path)
{
    const py::bytes encoded = py::module_::import("os").attr("fsencode")(path);
    return FileNameOfBytes(QByteArray::fromStdString(std::string(encoded)));
}

// The setting's value from what the caller gave: a whole number in its
// range; for a setting typed as text also a str, read by the angle box's
// rules.
int SettingValue(const imaging::OperationSetting& setting, const py::object& given)
{
    const std::string name = setting.LongName;
    if (setting.TypedAsText && py::isinstance<py::str>(given))
        return StrToInt(QString::fromStdString(given.cast<std::string>()));
    const std::string expected = setting.TypedAsText ? "a whole number or its text"
                                                     : "a whole number " + std::to_string(setting.Min) + ".." +
                                                           std::to_string(setting.Max);
    const std::string givenText = py::repr(given);
    if (!py::isinstance<py::int_>(given) || py::isinstance<py::bool_>(given))
        throw py::type_error(name + " takes " + expected + ", not " + givenText);
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(given.ptr(), &overflow);
    if (overflow != 0 || value < setting.Min || value > setting.Max)
        throw py::value_error(name + " takes " + expected + ", not " + givenText);
    return static_cast<int>(value);
}

// Runs operation with value on a copy of the array's picture and returns
// the result as a new array in the same byte order.
py::array Run(const imaging::Operation& operation, int value, const py::object& array, const std::string& orderName,
              const std::optional<int>& threads)
{
    const imaging::ConstPixelRows rows = RowsOfArray(array);
    const bool rgb = ByteOrderNamed(orderName) == ByteOrder::Rgb;
    LimitThreads(threads);
    TBitmap result;
    imaging::PixelRows resultRows;
    {
        py::gil_scoped_release release;
        result = RunOperation(operation, value, TBitmap(CopyPicture(rows, rgb)));
        resultRows = result.Rows();
        if (rgb)
            SwapRedAndBlue(resultRows);
    }
    return ArrayOver(std::move(result), resultRows);
}

std::string Docstring(const imaging::Operation& operation)
{
    std::string text = operation.Summary;
    text += ".\n\n";
    if (operation.Setting)
        text += std::string(operation.Setting->LongName) + ": " + imaging::SettingText(*operation.Setting) + ".\n";
    text += "array: a numpy array of shape (height, width, 3) and dtype uint8, read where it lies (any row\n"
            "stride, each row's pixels side by side).\n"
            "order: 'rgb' (the default) or 'bgr', the order of each pixel's bytes, in and out.\n"
            "threads: the most threads to run on; every core by default.\n"
            "Returns a new array; raises bmplab.Error with the program's text when the operation fails.\n";
    if (operation.Fill)
        text += "The result has a size of its own: on a Dask array this operation runs on the whole picture.\n";
    return text;
}

// An operation's name in Python: as on the command line, "_" for "-".
std::string PythonName(const imaging::Operation& operation)
{
    std::string name = operation.Name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// One function per operation.
void DefineOperations(py::module_& module)
{
    static std::deque<std::string> names;
    py::list declared;
    for (const imaging::Operation& operation : imaging::Operations()) {
        names.push_back(PythonName(operation));
        const char* name = names.back().c_str();
        const imaging::Operation* op = &operation;
        if (!operation.Setting) {
            module.def(
                name,
                [op](const py::object& array, const std::string& order, std::optional<int> threads) {
                    return Run(*op, 0, array, order, threads);
                },
                Docstring(operation).c_str(), py::arg("array"), py::kw_only(), py::arg("order") = "rgb",
                py::arg("threads") = py::none());
            declared.append(py::make_tuple(operation.Name, py::none()));
            continue;
        }
        const imaging::OperationSetting& setting = *operation.Setting;
        const py::object fallback = setting.TypedAsText ? py::object(py::str(std::to_string(setting.Default)))
                                                        : py::object(py::int_(setting.Default));
        module.def(
            name,
            [op](const py::object& array, const py::object& value, const std::string& order,
                 std::optional<int> threads) {
                return Run(*op, SettingValue(*op->Setting, value), array, order, threads);
            },
            Docstring(operation).c_str(), py::arg("array"), py::arg(setting.LongName) = fallback, py::kw_only(),
            py::arg("order") = "rgb", py::arg("threads") = py::none());
        declared.append(py::make_tuple(operation.Name, py::make_tuple(setting.LongName, setting.Min, setting.Max,
                                                                      fallback, setting.TypedAsText)));
    }
    module.attr("_DECLARED") = py::tuple(declared);
}

py::array Read(const py::object& path, const std::string& orderName)
{
    const bool rgb = ByteOrderNamed(orderName) == ByteOrder::Rgb;
    const QString name = FileName(path);
    TBitmap picture;
    imaging::PixelRows rows;
    {
        py::gil_scoped_release release;
        picture = ReadPictureFile(name, PictureKindOf(name));
        rows = picture.Rows();
        if (rgb)
            SwapRedAndBlue(rows);
    }
    return ArrayOver(std::move(picture), rows);
}

// The kind written under a name, as the command line takes it.
const PictureKind& KindToWrite(const QString& name)
{
    const PictureKind* kind = WritableKindOfName(name);
    if (!kind)
        throw py::value_error("cannot write a picture named '" + name.toStdString() + "': its name must end in " +
                              KindNamesListed(true, ".") + ", or have no extension");
    return *kind;
}

void Write(const py::object& array, const py::object& path, std::optional<int> given, const std::string& orderName)
{
    const imaging::ConstPixelRows rows = RowsOfArray(array);
    const bool rgb = ByteOrderNamed(orderName) == ByteOrder::Rgb;
    const QString name = FileName(path);
    const PictureKind& kind = KindToWrite(name);
    const int quality = given.value_or(kind.DefaultQuality);
    if (given && (quality < 1 || quality > 100))
        throw py::value_error("quality takes a whole number 1..100, not " + std::to_string(quality));
    py::gil_scoped_release release;
    // The writer reads the program's own layout: blue first, each row
    // padded to a multiple of 4 bytes with zeros.
    const PixelBuffer copy = CopyPicture(rows, rgb);
    WritePictureFile(copy.Rows(), kind, name, quality);
}

py::array Stretch(const py::object& array, const std::array<int, 3>& means, const std::optional<int>& threads)
{
    const imaging::ConstPixelRows rows = RowsOfArray(array);
    for (const int mean : means)
        if (mean < 0 || mean > 255)
            throw py::value_error("each mean takes a whole number 0..255, not " + std::to_string(mean));
    LimitThreads(threads);
    PixelBuffer picture;
    {
        py::gil_scoped_release release;
        // Each byte is stretched where it lies, about the mean given in the
        // same place: the array's order is the means' order.
        picture = CopyPicture(rows, false);
        imaging::StretchChannels(picture.Rows(), means);
    }
    const imaging::PixelRows result = picture.Rows();
    return ArrayOver(std::move(picture), result);
}

// The shape of what operation (a name as in Python) makes of a picture of
// shape (height, width, 3) with the setting's value.
py::tuple ResultShape(const std::string& name, py::ssize_t height, py::ssize_t width, const py::object& value)
{
    for (const imaging::Operation& operation : imaging::Operations()) {
        if (PythonName(operation) != name)
            continue;
        if (!operation.SizeOf)
            return py::make_tuple(height, width, 3);
        if (height > INT_MAX || width > INT_MAX)
            throw OutOfResources();
        const int v = value.is_none() ? operation.Setting->Default : SettingValue(*operation.Setting, value);
        const imaging::PictureSize size = operation.SizeOf(v, static_cast<int>(width), static_cast<int>(height));
        return py::make_tuple(size.Height, size.Width, 3);
    }
    throw py::value_error("no operation named '" + name + "'");
}

// Where the rows of a plain 24-bit bitmap file lie, from the file's first
// bytes and its size: (width, height, offset of the pixel data, whether the
// rows are stored top first). Raises "Bitmap image is not valid" for a file
// that is no bitmap or one cut short, ValueError for another kind of bitmap.
// The size is not bounded, as the rows are never held whole.
py::tuple BitmapLayout(const py::bytes& start, std::int64_t fileSize)
{
    const std::string bytes(start);
    const std::optional<BitmapHeader> header =
        ReadBitmapHeader({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    const std::string kindName = BitmapKind().Name;
    if (header && !IsPlain24Bit(*header))
        throw py::value_error("only 24-bit uncompressed bitmaps open in bands; bmplab.read reads the others");
    if (!header || header->Width <= 0 || header->Height == 0 || header->Width > INT_MAX ||
        header->Height > INT_MAX || header->Height < -INT_MAX)
        throw InvalidPicture(kindName);
    const std::int64_t rows = header->Height < 0 ? -header->Height : header->Height;
    if (header->PixelsStart + RowBytes(header->Width) * rows > fileSize)
        throw InvalidPicture(kindName);
    return py::make_tuple(header->Width, rows, header->PixelsStart, header->Height < 0);
}

// The 54 bytes of headers the programs write for a 24-bit bitmap of width x
// height pixels, rows stored bottom first.
py::bytes BitmapHeaders(int width, int height)
{
    if (width < 1 || height < 1 || RowBytes(width) * static_cast<std::int64_t>(height) > UINT32_MAX - 54)
        throw py::value_error("a bitmap file holds at most 4 GB of pixels, not " + std::to_string(width) + " x " +
                              std::to_string(height));
    const std::vector<std::uint8_t> headers = Bitmap24Headers(width, height);
    return py::bytes(reinterpret_cast<const char*>(headers.data()), headers.size());
}

}  // namespace

PYBIND11_MODULE(_bmplab, module)
{
    // Kept for the life of the process: the interpreter may be gone when
    // static objects are destroyed.
    ErrorType = new py::exception<Exception>(module, "Error");
    ErrorType->doc() = "A failure with the text the programs show for it (\"Out of system resources\", ...).";
    py::register_exception_translator([](std::exception_ptr failure) {
        try {
            if (failure)
                std::rethrow_exception(failure);
        } catch (const Exception& e) {
            (*ErrorType)(e.what());
        } catch (const std::bad_alloc&) {
            (*ErrorType)(OutOfResources().what());
        }
    });

    DefineOperations(module);
    module.def("read", Read,
               "Reads a picture file as the programs do (its kind by its extension: bmp, jpg, jpeg, png, ico)\n"
               "into a new array of shape (height, width, 3) and dtype uint8, in the given byte order.\n"
               "Raises bmplab.Error with the program's text when it cannot.",
               py::arg("path"), py::kw_only(), py::arg("order") = "rgb");
    module.def("write", Write,
               "Writes the array as a picture file of the kind its name says (.bmp, .png, .jpg, .jpeg, .webp,\n"
               ".tif or .tiff; a bitmap without an extension; JPEG at quality 1..100, default 92; WebP\n"
               "lossless, or lossy at the quality given), as the programs do: through a\n"
               "temporary file in the same folder, every write checked, so that a failure leaves an\n"
               "existing file as it was. Raises bmplab.Error with the program's text when it cannot.",
               py::arg("array"), py::arg("path"), py::arg("quality") = py::none(), py::kw_only(),
               py::arg("order") = "rgb");
    module.def("stretch", Stretch,
               "Contrast stretch about given means: every byte t becomes 2t - m, within 0..255, where m is\n"
               "the mean given for its channel, in the array's own order. contrast() is stretch() with the\n"
               "picture's own channel means (each the truncated average); gray_contrast() is gray(), then\n"
               "stretch() with the truncated mean gray level for all three. A picture in pieces is\n"
               "stretched piece by piece with the whole picture's means.",
               py::arg("array"), py::arg("means"), py::kw_only(), py::arg("threads") = py::none());
    module.def("result_shape", ResultShape,
               "The shape of the array that an operation (named as its function) gives for an array of\n"
               "shape (height, width, 3) and the setting's value (None: its default).",
               py::arg("operation"), py::arg("height"), py::arg("width"), py::arg("value") = py::none());
    module.def("_bitmap_layout", BitmapLayout, py::arg("start"), py::arg("file_size"));
    module.def("_bitmap_headers", BitmapHeaders, py::arg("width"), py::arg("height"));
}
