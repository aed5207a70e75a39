#pragma once

#include <QApplication>
#include <QCursor>

// The busy cursor while an operation works; the cursor comes back however the
// work ends. Dialogs and messages are shown outside it.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
