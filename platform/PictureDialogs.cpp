/*
 * Runs the open and save dialogs through CurrentDialogs and stores the chosen name in FileName
 * only when Execute returns true.
 */
#include "platform/PictureDialogs.h"

#include "platform/Dialogs.h"
#include "platform/TApplication.h"

#include <QFileInfo>

bool TOpenPictureDialog::Execute()
{
    const std::optional<QString> name = CurrentDialogs().OpenFileName(Filter);
    if (!name)
        return false;
    FileName = *name;
    return true;
}

bool TSavePictureDialog::Execute()
{
    const std::optional<QString> name = CurrentDialogs().SaveFileName(Filter);
    if (!name)
        return false;
    const QFileInfo file(*name);
    // Only an existing non-directory brings the replace question; a refusal returns false and
    // leaves FileName unchanged.
    if (file.exists() && !file.isDir() && !CurrentDialogs().ConfirmReplace(Application->Title(), *name))
        return false;
    FileName = *name;
    return true;
}
