#pragma once

#include <QString>

// The dialog that asks for a picture file to open. Filter holds
// "description|pattern" pairs; there is no default extension, so FileName is
// the name exactly as the dialog returns it.
class TOpenPictureDialog {
public:
    QString Filter;
    QString FileName;

    // False when the user cancels.
    bool Execute();
};

// The dialog that asks for a file name to save under. When the name is that
// of an existing file, the user is asked whether to replace it; declining
// counts as cancelling.
class TSavePictureDialog {
public:
    QString Filter;
    QString FileName;

    bool Execute();
};
