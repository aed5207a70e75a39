// Pictures and file names through the clipboard: Ctrl+C copies the result
// (the source when there is no result) as PNG and BMP, with the bytes Save
// writes; Ctrl+V takes an image as the source, or loads the file whose name
// or URI is on the clipboard, as Laod would.
#include "app/BusyCursor.h"
#include "app/NamedFile.h"
#include "app/TForm1.h"

#include "platform/Exception.h"
#include "platform/BitmapFiles.h"
#include "platform/ShowMessage.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QUrl>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The bytes of the file Save would write of picture as kind, written to a
// file in memory by the same writer: a write that fails there wants memory.
QByteArray FileBytes(const TBitmap& picture, const PictureKind& kind)
{
    const int fd = memfd_create("bmplab-clipboard", MFD_CLOEXEC);
    if (fd < 0)
        throw OutOfResources();
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        throw OutOfResources();
    }
    try {
        WritePicture(picture.SourceRows(), kind, fd, QStringLiteral("clipboard"), DefaultJpegQuality, nullptr,
                     picture.ColourProfile());
    } catch (const Exception&) {
        throw OutOfResources();
    }
    const qint64 size = file.size();
    QByteArray bytes;
    if (!file.seek(0) || (bytes = file.read(size)).size() != size)
        throw OutOfResources();
    return bytes;
}

// The name of a file the clipboard's text holds on one line: a path, or a
// file:// URI.
std::optional<QString> FileNameOfText(const QString& text)
{
    const QString line = text.trimmed();
    if (line.isEmpty() || line.contains(QLatin1Char('\n')))
        return std::nullopt;
    if (line.startsWith(QLatin1String("file:"))) {
        const QUrl url(line);
        if (!url.isLocalFile())
            return std::nullopt;
        return url.toLocalFile();
    }
    return line;
}

}  // namespace

void TForm1::CopyPicture()
{
    const TBitmap& result = Image2->Picture()->Bitmap();
    if (result.Empty() && Image1->Picture()->Reading())
        return WhenSourceRead([this] { CopyPicture(); });
    const TBitmap& picture = result.Empty() ? Image1->Picture()->Bitmap() : result;
    if (picture.Empty()) {
        ShowMessage(tr("Both panes are empty: there is no picture to copy."));
        return;
    }
    BusyCursor busy;
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("image/png"), FileBytes(picture, PngKind()));
    data->setData(QStringLiteral("image/bmp"), FileBytes(picture, BitmapKind()));
    data->setImageData(picture.Image());
    QGuiApplication::clipboard()->setMimeData(data.release());
}

void TForm1::PastePicture()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull()) {
            BusyCursor busy;
            Image1->Picture()->Assign(TBitmap::FromImage(image));
            return;
        }
    }
    std::optional<QString> fileName;
    if (data)
        fileName = data->hasUrls() ? NamedFile(data) : FileNameOfText(data->text());
    if (!fileName) {
        ShowMessage(tr("The clipboard holds no picture and no file name to paste."));
        return;
    }
    LoadSource(*fileName);
}
