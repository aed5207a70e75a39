#include "platform/Exception.h"

#include "platform/FileNames.h"

#include <new>

Exception CannotOpenFile(const QString& fileName)
{
    return Exception(QStringLiteral("Cannot open file %1").arg(ReadableFileName(fileName)));
}

Exception CannotCreateFile(const QString& fileName)
{
    return Exception(QStringLiteral("Cannot create file %1").arg(ReadableFileName(fileName)));
}

Exception UnknownPictureExtension(const QString& extension)
{
    return Exception(QStringLiteral("Unknown picture file extension (.%1)").arg(ReadableFileName(extension)));
}

Exception UnknownPictureKind()
{
    return Exception(QStringLiteral("Unknown picture kind"));
}

// kindName is "Bitmap" for bitmaps, which gives the platform's own text.
Exception InvalidPicture(const QString& kindName)
{
    return Exception(QStringLiteral("%1 image is not valid").arg(kindName));
}

Exception OutOfResources()
{
    return Exception(QStringLiteral("Out of system resources"));
}

Exception InvalidInteger(const QString& text)
{
    return Exception(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

QString CurrentExceptionText()
{
    try {
        throw;
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::bad_alloc&) {
        return OutOfResources().Message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}
