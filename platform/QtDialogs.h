#pragma once

#include "platform/Dialogs.h"

#include <QStringList>

// The dialogs a user sees, built on Qt's file dialog and message box.
class QtDialogs : public Dialogs {
public:
    std::optional<QString> OpenFileName(const QString& filter) override;
    std::optional<QString> SaveFileName(const QString& filter) override;
    bool ConfirmReplace(const QString& title, const QString& fileName) override;
    void Message(const QString& title, const QString& text) override;
    void ErrorReport(const QString& title, const QString& text) override;
};

// "Bitmaps (*.bmp)|*.bmp|..." as Qt's name filters, one per pair; the
// pattern is added in brackets where the description does not end in it.
QStringList NameFilters(const QString& filter);
