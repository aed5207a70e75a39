// The bmplab module for Python: one function per operation of the one
// declaration (imaging/Operations), run on the numpy arrays' memory where it
// lies, and the picture files as the programs read and write them.
#include "imaging/Bands.h"
#include "imaging/ContrastStretch.h"
#include "imaging/Operations.h"
#include "imaging/SettingText.h"
#include "imaging/Threads.h"
#include "pictures/BitmapFile.h"
#include "pictures/Exception.h"
#include "pictures/FileNames.h"
#include "pictures/PictureFile.h"
#include "pictures/PixelBuffer.h"
#include "pictures/StrToInt.h"
#include "python/PictureArrays.h"
#include "python/Splits.h"

#include <pybind11/stl.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>

namespace py = pybind11;

namespace {

// A file that cannot be read or written: the programs' text, and what the
// system says of the file (0 when it says nothing more), for an OSError that
// is also a bmplab.Error.
struct FileFailure : std::runtime_error {
    FileFailure(const Exception& failure, int number, std::string name)
        : std::runtime_error(failure.what()), Errno(number), Name(std::move(name))
    {
    }
    int Errno;
    std::string Name;
};

// bmplab.Error, which carries the programs' texts, and the classes that are
// also the ones Python code expects.
struct ErrorTypes {
    py::object Error, InvalidValue, MissingFile, FileDenied, FileFailure;
};
ErrorTypes* Errors = nullptr;

// Operations run on at most threads threads when given (1 or more), else on
// every core the process may use.
void LimitThreads(const std::optional<int>& threads)
{
    if (threads && *threads < 1)
        throw InvalidValue("threads must be 1 or more, not " + std::to_string(*threads));
    imaging::SetThreadLimitForThisThread(threads ? *threads : INT_MAX);
}

// The setting's value from what the caller gave: a whole number in its
// range (a Python int, or anything that is one, as numpy's integers are);
// for a setting typed as text also a str, read by the angle box's rules.
int SettingValue(const imaging::OperationSetting& setting, const py::object& given)
{
    if (setting.TypedAsText && py::isinstance<py::str>(given)) {
        try {
            return StrToInt(given.cast<std::string>());
        } catch (const Exception& failure) {
            throw InvalidValue(failure.what());
        }
    }
    const auto expected = [&] {
        return std::string(setting.LongName) + " takes " +
               (setting.TypedAsText ? std::string("a whole number or its text")
                                    : "a whole number " + std::to_string(setting.Min) + ".." +
                                          std::to_string(setting.Max)) +
               ", not " + std::string(py::repr(given));
    };
    // A truth value is no number here, though Python and numpy count it as
    // one.
    const auto typeName = [&] { return std::string(py::str(py::type::of(given).attr("__name__"))); };
    const bool truth = PyBool_Check(given.ptr()) || (!PyLong_CheckExact(given.ptr()) && typeName() == "bool_");
    if (truth || !PyIndex_Check(given.ptr()))
        throw py::type_error(expected());
    const auto number = py::reinterpret_steal<py::object>(PyNumber_Index(given.ptr()));
    if (!number)
        throw py::error_already_set();
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    if (overflow != 0 || value < setting.Min || value > setting.Max)
        throw InvalidValue(expected());
    return static_cast<int>(value);
}

py::array Run(const imaging::Operation& operation, int value, const py::object& array, imaging::ChannelOrder order);

// The result made on three bytes per pixel (made) in the form of the array
// given: gray for a gray array, with the alpha of the given array (rotated
// with the picture when it has a new size) for one of four bytes per pixel.
py::array InFormOf(ArrayPicture& given, py::array made, const imaging::PixelRows& rows,
                   const imaging::Operation& operation, int value)
{
    if (given.Channels() == 3)
        return made;
    py::array shaped = NewArray(rows.Height, rows.Width, given.Channels());
    if (given.Channels() == 1) {
        {
            py::gil_scoped_release release;
            TakeGray(rows, shaped);
        }
        return given.GrayWithAxis() ? py::array(shaped.reshape({rows.Height, rows.Width, 1})) : shaped;
    }
    const py::object alpha = given.Array()[py::make_tuple(py::ellipsis(), 3)];
    const py::array alphaOfResult =
        operation.Fill ? Run(operation, value, alpha, rows.Order) : py::array(given.Array());
    py::gil_scoped_release release;
    JoinAlpha(rows, alphaOfResult, shaped);
    return shaped;
}

// Makes the result of an operation that takes no means from the source's
// pixels a band of rows at a time, on the threads an operation may use: each
// band made from the pixels where they lie, and for a point operation copied
// and rewritten while still in cache. A band is made on its thread alone.
void MakeInBands(const imaging::Operation& operation, int value, const imaging::ConstPixelRows& source,
                 const imaging::PixelRows& result)
{
    // Bands of half a megabyte at most, which a core's own cache holds
    // between the copy and the rewrite.
    constexpr std::int64_t BandBytes = std::int64_t{512} << 10;
    imaging::Bands bands = imaging::SplitIntoBands(result.Height, result.Width);
    const std::int64_t bytes = std::int64_t{3} * result.Width * result.Height;
    bands.Count = static_cast<int>(std::clamp<std::int64_t>((bytes + BandBytes - 1) / BandBytes, bands.Count,
                                                            std::max(result.Height, 1)));
    // This thread makes bands too: its own limit comes back afterwards, also
    // when a band fails.
    struct LimitKept {
        int Threads = imaging::ThreadCount();
        ~LimitKept() { imaging::SetThreadLimitForThisThread(Threads); }
    } kept;
    imaging::RunBands(bands, [&](int first, int last) {
        imaging::SetThreadLimitForThisThread(1);
        operation.MakePart({value}, source, result, {0, first, result.Width, last});
    });
}

// Runs operation with value on the array's picture and returns the result
// as a new array in the same form and byte order. An operation that takes
// the whole picture's means, or pixels that do not lie side by side, are
// copied into the new array and rewritten there; any other operation makes
// the new array from the pixels where they lie.
py::array Run(const imaging::Operation& operation, int value, const py::object& array, imaging::ChannelOrder order)
{
    ArrayPicture given(array, order);
    if (given.Empty())
        return given.EmptyResult();
    const imaging::PictureSize size = operation.SizeOf ? operation.SizeOf(value, given.Width(), given.Height())
                                                       : imaging::PictureSize{given.Width(), given.Height()};
    py::array made = NewArray(std::max(size.Height, 0), std::max(size.Width, 0), 3);
    const imaging::PixelRows rows = RowsOfNew(made, order);
    {
        py::gil_scoped_release release;
        if (operation.Fill) {
            if (rows.Width > 0 && rows.Height > 0)
                operation.Fill(value, given.Rows(), rows, {});
        } else if (given.PixelsSideBySide() && !operation.MeansOf) {
            MakeInBands(operation, value, given.Rows(), rows);
        } else {
            // Copied straight into the result, pixels that do not lie side
            // by side take no memory beyond it.
            given.CopyTo(rows);
            operation.Rewrite(rows, value);
        }
    }
    return InFormOf(given, std::move(made), rows, operation, value);
}

py::array RunOperation(const imaging::Operation& operation, int value, const py::object& array,
                       const std::string& orderName, const std::optional<int>& threads)
{
    const imaging::ChannelOrder order = ChannelOrderNamed(orderName);
    LimitThreads(threads);
    return Run(operation, value, array, order);
}

std::string Docstring(const imaging::Operation& operation)
{
    std::string text = operation.Summary;
    text += ".\n\n";
    if (operation.Setting)
        text += std::string(operation.Setting->LongName) + ": " + imaging::SettingText(*operation.Setting) + ".\n";
    text += "array: a numpy array of dtype uint8 and shape (height, width, 3), (height, width, 4) (the\n"
            "fourth byte alpha, kept as it is), (height, width) or (height, width, 1) (gray: a level v is\n"
            "the pixel (v, v, v)),\n"
            "with any strides; read where it lies when each row's pixels are 3 bytes side by side.\n"
            "order: 'rgb' (the default) or 'bgr', in any case: the order of each pixel's bytes, in and out.\n"
            "threads: the most threads to run on; every core by default.\n"
            "Returns a new C-contiguous array of the same form: gray for a gray array (every operation\n"
            "keeps a gray picture gray), with the alpha for one of four bytes per pixel; an empty array\n"
            "for an empty one. Raises bmplab.Error with the program's text when the operation fails.\n";
    // How bmplab.dask can split the work, from the one declaration.
    switch (operation.Split) {
    case imaging::SplitKind::PerPixel:
        text += "Each pixel's result depends on that pixel alone: on a Dask array it runs on any chunks.\n";
        break;
    case imaging::SplitKind::Neighbourhood:
        text += "Each pixel's result depends on its 3 x 3 neighbourhood: on a Dask array it runs on bands of\n"
                "rows, each with a row of its neighbours on either side.\n";
        break;
    case imaging::SplitKind::WholeMeans:
        text += "The result depends on the whole picture's means: on a Dask array they are counted first,\n"
                "then each chunk is stretched with them.\n";
        break;
    case imaging::SplitKind::NewSize:
        text += "The result has a size of its own (the alpha turned with the picture, opaque around it):\n"
                "on a Dask array this operation runs on the whole picture.\n";
        break;
    }
    return text;
}

// An operation's name in Python: as on the command line, "_" for "-".
std::string PythonName(const imaging::Operation& operation)
{
    std::string name = operation.Name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// One function per operation, its arguments all positional: the package's
// function of the same name calls it so, which costs a fraction of a call
// by keywords.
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
                    return RunOperation(*op, 0, array, order, threads);
                },
                Docstring(operation).c_str(), py::arg("array"), py::arg("order") = "rgb",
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
                return RunOperation(*op, SettingValue(*op->Setting, value), array, order, threads);
            },
            Docstring(operation).c_str(), py::arg("array"), py::arg(setting.LongName) = fallback,
            py::arg("order") = "rgb", py::arg("threads") = py::none());
        declared.append(py::make_tuple(operation.Name, py::make_tuple(setting.LongName, setting.Min, setting.Max,
                                                                      fallback, setting.TypedAsText)));
    }
    module.attr("_DECLARED") = py::tuple(declared);
}

// The picture files: every call that reads or writes one is here.

// The file name of a str, bytes or path object, byte for byte as the
// programs take one from their command line. A NUL byte would end the name
// early, so a name that holds one is refused.
std::string FileName(const py::object& path)
{
    const std::string encoded = py::bytes(py::module_::import("os").attr("fsencode")(path));
    if (encoded.find('\0') != std::string::npos)
        throw InvalidValue("a file name cannot hold a NUL byte, and " + std::string(py::repr(path)) + " does");
    return encoded;
}

// What the system says of a file that cannot be opened for reading: why not
// (errno), 0 when it opens.
int WhyNotReadable(const std::string& name)
{
    const int descriptor = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    struct stat status {};
    const bool folder = fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
    close(descriptor);
    return folder ? EISDIR : 0;
}

// Why a file cannot be made in its folder (errno), 0 when nothing says so.
int WhyNotWritable(const std::string& name)
{
    std::error_code failed;
    const std::string folder = std::filesystem::absolute(name, failed).parent_path();
    return access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

// Copies the pixels of from into to, between the programs' blue-first rows
// and rows in order: red and blue change places when order is red first,
// whichever way the copy goes.
void CopyBetweenOrders(const imaging::ConstPixelRows& from, const imaging::PixelRows& to, imaging::ChannelOrder order)
{
    const int blue = imaging::BlueByte(order), red = imaging::RedByte(order);
    imaging::RunBands(imaging::SplitIntoBands(from.Height, from.Width), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const std::uint8_t* p = from.ScanLine(y);
            std::uint8_t* q = to.ScanLine(y);
            for (std::ptrdiff_t x = 0; x < from.Width; ++x, p += 3, q += 3) {
                q[blue] = p[0];
                q[1] = p[1];
                q[red] = p[2];
            }
        }
    });
}

py::array Read(const py::object& path, const std::string& orderName)
{
    const imaging::ChannelOrder order = ChannelOrderNamed(orderName);
    const std::string name = FileName(path);
    pictures::Picture picture;
    try {
        py::gil_scoped_release release;
        picture = ReadPictureFile(name, PictureKindOf(name));
    } catch (const Exception& failure) {
        if (failure.Message() == CannotOpenFile(name).Message())
            throw FileFailure(failure, WhyNotReadable(name), name);
        throw;
    }
    // The programs' rows are padded to 4 bytes: the array gets its own,
    // unpadded, in the order asked for.
    py::array result = NewArray(picture.Height(), picture.Width(), 3);
    const imaging::PixelRows to = RowsOfNew(result, order);
    py::gil_scoped_release release;
    const imaging::ConstPixelRows from = picture.SourceRows();
    CopyBetweenOrders(from, to, order);
    return result;
}

// The kind written under a name, as the command line takes it.
const PictureKind& KindToWrite(const std::string& name)
{
    const PictureKind* kind = WritableKindOfName(name);
    if (!kind)
        throw InvalidValue("cannot write a picture named '" + ReadableFileName(name) + "': its name must end in " +
                              KindNamesListed(true, ".") + ", or have no extension");
    return *kind;
}

void Write(const py::object& array, const py::object& path, std::optional<int> given, const std::string& orderName)
{
    const imaging::ChannelOrder order = ChannelOrderNamed(orderName);
    ArrayPicture picture(array, order);
    const std::string name = FileName(path);
    const PictureKind& kind = KindToWrite(name);
    const int quality = given.value_or(kind.DefaultQuality);
    if (given && (quality < 1 || quality > 100))
        throw InvalidValue("quality takes a whole number 1..100, not " + std::to_string(quality));
    if (picture.Empty())
        throw InvalidValue("a picture file holds at least 1 x 1 pixels, and the array is empty");
    try {
        py::gil_scoped_release release;
        // The writer reads the program's own layout: blue first, each row
        // padded to a multiple of 4 bytes with zeros.
        PixelBuffer copy(picture.Width(), picture.Height());
        const imaging::ConstPixelRows from = picture.Rows();
        const imaging::PixelRows to = copy.Rows();
        CopyBetweenOrders(from, to, order);
        copy.ClearPadding();
        WritePictureFile(copy.Rows(), kind, name, quality);
    } catch (const Exception& failure) {
        if (failure.Message() == CannotCreateFile(name).Message())
            throw FileFailure(failure, WhyNotWritable(name), name);
        throw;
    }
}

py::array Stretch(const py::object& array, const std::array<int, 3>& means, const std::optional<int>& threads)
{
    for (const int mean : means)
        if (mean < 0 || mean > 255)
            throw InvalidValue("each mean takes a whole number 0..255, not " + std::to_string(mean));
    LimitThreads(threads);
    // Each byte is stretched where it lies, about the mean given in the same
    // place: the array's order is the means' order.
    ArrayPicture given(array, imaging::ChannelOrder::Bgr);
    if (given.Empty())
        return given.EmptyResult();
    py::array made = NewArray(given.Height(), given.Width(), 3);
    const imaging::PixelRows rows = RowsOfNew(made, imaging::ChannelOrder::Bgr);
    {
        py::gil_scoped_release release;
        given.CopyTo(rows);
        imaging::StretchChannels(rows, means);
    }
    return InFormOf(given, std::move(made), rows, imaging::OperationOf(imaging::OperationId::Contrast), 0);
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
    throw InvalidValue("no operation named '" + name + "'");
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
    const auto error = py::exception<Exception>(module, "Error");
    error.doc() = "A failure with the text the programs show for it (\"Out of system resources\", ...).";
    const auto errorClass = [&](const char* name, PyObject* python, const char* doc) {
        // str() is the programs' text alone, as for bmplab.Error, though an
        // OSError's would put its errno and file name around it.
        py::dict members;
        members["__str__"] = py::handle(PyExc_BaseException).attr("__str__");
        py::object made = py::reinterpret_steal<py::object>(
            PyErr_NewExceptionWithDoc((std::string("bmplab.") + name).c_str(), doc,
                                      py::make_tuple(error, py::handle(python)).ptr(), members.ptr()));
        if (!made)
            throw py::error_already_set();
        module.attr(name) = made;
        return made;
    };
    Errors = new ErrorTypes{
        error,
        errorClass("InvalidValue", PyExc_ValueError,
                   "A value the module cannot take: a ValueError and a bmplab.Error."),
        errorClass("MissingFile", PyExc_FileNotFoundError,
                   "A file or folder that does not exist: a FileNotFoundError and a bmplab.Error."),
        errorClass("FileDenied", PyExc_PermissionError,
                   "A file the system does not let this process open: a PermissionError and a bmplab.Error."),
        errorClass("FileFailure", PyExc_OSError,
                   "A file that cannot be read or written: an OSError and a bmplab.Error."),
    };
    py::register_exception_translator([](std::exception_ptr failure) {
        try {
            if (failure)
                std::rethrow_exception(failure);
        } catch (const FileFailure& e) {
            const py::object& type = e.Errno == ENOENT || e.Errno == ENOTDIR ? Errors->MissingFile
                                     : e.Errno == EACCES || e.Errno == EPERM ? Errors->FileDenied
                                                                             : Errors->FileFailure;
            py::object raised = type(e.what());
            raised.attr("errno") = e.Errno == 0 ? py::object(py::none()) : py::object(py::int_(e.Errno));
            raised.attr("strerror") =
                e.Errno == 0 ? py::object(py::none()) : py::object(py::str(std::strerror(e.Errno)));
            raised.attr("filename") = py::bytes(e.Name).attr("decode")("utf-8", "surrogateescape");
            PyErr_SetObject(type.ptr(), raised.ptr());
        } catch (const InvalidValue& e) {
            PyErr_SetString(Errors->InvalidValue.ptr(), e.what());
        } catch (const Exception& e) {
            PyErr_SetString(Errors->Error.ptr(), e.what());
        } catch (const std::bad_alloc&) {
            PyErr_SetString(Errors->Error.ptr(), OutOfResources().what());
        }
    });
    module.attr("__version__") = BMPLAB_VERSION;
    DefineOperations(module);
    DefineSplits(module);
    module.def("read", Read,
               "Reads a picture file as the programs do (its kind by its extension: bmp, jpg, jpeg, png, ico)\n"
               "into a new C-contiguous array of shape (height, width, 3) and dtype uint8, in the given byte\n"
               "order ('rgb' or 'bgr', in any case). Raises bmplab.Error with the program's text when it\n"
               "cannot: for a file that cannot be opened also an OSError (FileNotFoundError, PermissionError).",
               py::arg("path"), py::kw_only(), py::arg("order") = "rgb");
    module.def("write", Write,
               "Writes the array as a picture file of the kind its name says (.bmp, .png, .jpg, .jpeg, .webp,\n"
               ".tif or .tiff; a bitmap without an extension; JPEG at quality 1..100, default 92; WebP\n"
               "lossless, or lossy at the quality given), as the programs do: through a\n"
               "temporary file in the same folder, every write checked, so that a failure leaves an\n"
               "existing file as it was. A gray array is written as its gray picture, one of four bytes per\n"
               "pixel without its alpha. Raises bmplab.Error with the program's text when it cannot: for a\n"
               "file that cannot be made also an OSError, for a name it cannot take also a ValueError.",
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
    module.def(
        "_written_kind", [](const py::object& path) { return std::string(KindToWrite(FileName(path)).Extension); },
        py::arg("path"));
}
