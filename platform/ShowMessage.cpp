/*
 * Shows text in a plain message box titled with the application title.
 */
#include "platform/ShowMessage.h"

#include "platform/Dialogs.h"
#include "platform/TApplication.h"

void ShowMessage(const QString& text)
{
    CurrentDialogs().Message(Application->Title(), text);
}
