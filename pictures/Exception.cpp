/*
 * Builds the texts the user is shown. Each file name, extension or number text goes through
 * ReadableFileName, so bytes that are not UTF-8 appear as \xHH escapes. It also maps any exception
 * in flight to one text.
 */
#include "pictures/Exception.h"

#include "pictures/FileNames.h"

#include <new>

Exception CannotOpenFile(const std::string& fileName)
{
    return Exception("Cannot open file " + ReadableFileName(fileName));
}

Exception CannotCreateFile(const std::string& fileName)
{
    return Exception("Cannot create file " + ReadableFileName(fileName));
}

Exception UnknownPictureExtension(const std::string& extension)
{
    return Exception("Unknown picture file extension (." + ReadableFileName(extension) + ")");
}

Exception UnknownPictureKind()
{
    return Exception("Unknown picture kind");
}

Exception InvalidPicture(const std::string& kindName)
{
    return Exception(kindName + " image is not valid");
}

Exception OutOfResources()
{
    return Exception("Out of system resources");
}

Exception InvalidInteger(const std::string& text)
{
    std::string message = "'";
    message += ReadableFileName(text);
    message += "' is not a valid integer value";
    return Exception(std::move(message));
}

std::string CurrentExceptionMessage()
{
    try {
        // Rethrowing the exception being handled lets each catch pick its type; called outside a
        // catch block, this throw ends the program through std::terminate.
        throw;
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::bad_alloc&) {
        return OutOfResources().Message();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown exception";
    }
}
