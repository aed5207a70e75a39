#pragma once

// The picture library's exception and texts, for the window layer, whose
// names and texts are QStrings.

#include "pictures/Exception.h"

#include <QString>

// The texts, as the picture library's, with file names as the window holds
// them (see FileNames.h).
Exception CannotOpenFile(const QString& fileName);
Exception CannotCreateFile(const QString& fileName);
Exception UnknownPictureExtension(const QString& extension);
Exception InvalidPicture(const QString& kindName);

// The exception's text as the window shows it.
QString MessageOf(const Exception& exception);

// Inside a catch block: the text the user is shown for the exception being
// handled, by the window's error report and on the command line alike.
QString CurrentExceptionText();
