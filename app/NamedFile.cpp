#include "app/NamedFile.h"

#include "platform/FileNames.h"

#include <QUrl>

std::optional<QString> NamedFile(const QMimeData* data)
{
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return std::nullopt;
    // The path's bytes as the URL carries them, percent-encoded: decoded to
    // text, a name that is not UTF-8 would lose its bytes.
    return FileNameOfBytes(QByteArray::fromPercentEncoding(urls.front().path(QUrl::FullyEncoded).toLatin1()));
}
