#pragma once

#include <QString>

// Shows the main window until it is closed. A fileName that is not empty is
// loaded into Image1 once the window is up, as Load loads a file, so that an
// error report shows over the window.
void RunWindow(const QString& fileName);
