/*
 * Holds the one Dialogs the program asks: the replacement when one is set, otherwise a QtDialogs
 * built on first use.
 */
#include "platform/Dialogs.h"

#include "platform/QtDialogs.h"

namespace {

Dialogs* current = nullptr;

}  // namespace

Dialogs& CurrentDialogs()
{
    static QtDialogs real;
    return current ? *current : real;
}

Dialogs* ReplaceDialogs(Dialogs* dialogs)
{
    Dialogs* previous = &CurrentDialogs();
    current = dialogs;
    return previous;
}
