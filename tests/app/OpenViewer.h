#pragma once

#include "app/ViewerWindow.h"

#include <QTest>

// Opens a viewer of pane as a user does, with a double click; the newest
// viewer of the pane, or null when none opened.
inline ViewerWindow* OpenViewer(TImage* pane)
{
    QTest::mouseDClick(pane, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    const QList<ViewerWindow*> viewers = pane->findChildren<ViewerWindow*>();
    return viewers.isEmpty() ? nullptr : viewers.last();
}
