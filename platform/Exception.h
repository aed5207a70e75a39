#pragma once

// The picture library's exception and texts, for the window layer, whose
// names and texts are QStrings.

#include "pictures/Exception.h"

#include <QString>

// The texts, as the picture library's, with file names as the window holds
// them (see FileNames.h).
Exception CannotOpenFile(const QString& fileName);
Exception InvalidPicture(const QString& kindName);

// The exception's text as the window shows it.
QString MessageOf(const Exception& exception);

// Inside a catch block: the text the window's error report shows for the
// exception being handled (CurrentExceptionMessage's).
QString CurrentExceptionText();
