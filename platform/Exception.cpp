/*
 * Adapts the picture library's exception helpers to QStrings, turning file names into their bytes
 * and messages into text.
 */
#include "platform/Exception.h"

#include "platform/FileNames.h"

Exception CannotOpenFile(const QString& fileName)
{
    return CannotOpenFile(FileNameBytes(fileName).toStdString());
}

Exception InvalidPicture(const QString& kindName)
{
    return InvalidPicture(kindName.toStdString());
}

QString MessageOf(const Exception& exception)
{
    return QString::fromStdString(exception.Message());
}

QString CurrentExceptionText()
{
    const std::string message = CurrentExceptionMessage();
    try {
        // Rethrowing the exception being handled picks the text's encoding by its type; outside a
        // catch block this would terminate the program.
        throw;
    } catch (const Exception&) {
        return QString::fromStdString(message);
    } catch (const std::exception&) {
        // A standard library's text is in the locale's encoding.
        return QString::fromLocal8Bit(message.c_str());
    } catch (...) {
        return QString::fromStdString(message);
    }
}
