#pragma once

#include <QString>

// The program's own message box: captioned with the application title, the
// text, no icon, one OK button; returns when it is closed.
void ShowMessage(const QString& text);
