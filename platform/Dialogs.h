#pragma once

#include <QString>

#include <optional>

// Every modal interaction of the program goes through here: the file dialogs,
// the question before a file is replaced, ShowMessage and the error report.
// The program uses real dialogs; a test puts its own in their place to
// answer the dialogs and record what the user would have been shown.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // filter is a list of "description|pattern" pairs; the first pair is
    // selected when the dialog opens. Nothing when the user cancels.
    virtual std::optional<QString> OpenFileName(const QString& filter) = 0;
    virtual std::optional<QString> SaveFileName(const QString& filter) = 0;
    // True when the user agrees to replace the existing file.
    virtual bool ConfirmReplace(const QString& title, const QString& fileName) = 0;
    // A message box with no icon and one OK button.
    virtual void Message(const QString& title, const QString& text) = 0;
    // The application's error report: stop icon and one OK button.
    virtual void ErrorReport(const QString& title, const QString& text) = 0;
};

Dialogs& CurrentDialogs();
// Puts dialogs in place of the current ones and returns those (the real
// dialogs are never returned as null).
Dialogs* ReplaceDialogs(Dialogs* dialogs);
