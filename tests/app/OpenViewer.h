#pragma once

#include "app/TForm1.h"
#include "app/ViewerWindow.h"

#include <QTest>

// Opens a viewer of pane as a user does: the result's with a double click,
// the source's with its key's handler (a press on the source pane is the
// overlay's); the newest viewer of the pane, or null when none opened.
inline ViewerWindow* OpenViewer(TImage* pane)
{
    auto* form = static_cast<TForm1*>(pane->window());
    if (pane == form->Image1)
        form->ViewSource();
    else
        QTest::mouseDClick(pane, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    const QList<ViewerWindow*> viewers = pane->findChildren<ViewerWindow*>();
    return viewers.isEmpty() ? nullptr : viewers.last();
}
