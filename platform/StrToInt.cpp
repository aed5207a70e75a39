/*
 * Passes the text, as a std::string, to the picture library's StrToInt.
 */
#include "platform/StrToInt.h"

int StrToInt(const QString& text)
{
    return StrToInt(text.toStdString());
}
