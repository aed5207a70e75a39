#pragma once

#include <QMimeData>
#include <QString>

#include <optional>

// The one local file that dropped or pasted data names by URI; nothing when
// it names none or several.
std::optional<QString> NamedFile(const QMimeData* data);
