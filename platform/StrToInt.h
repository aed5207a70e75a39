#pragma once

#include "pictures/StrToInt.h"

#include <QString>

// The picture library's StrToInt on a text box's text.
int StrToInt(const QString& text);
