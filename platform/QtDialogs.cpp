/*
 * Implements the Dialogs interface with Qt's modal file dialog and message boxes. Both file-name
 * methods run the same dialog through ChosenFileName and differ only in accept mode, and both
 * boxes go through ShowBox and differ only in icon. The filter string becomes Qt name filters
 * through NameFilters, and the first of them is preselected.
 */
#include "platform/QtDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

// Gives nullopt when the dialog is cancelled or returns no file; otherwise the first selected
// file.
std::optional<QString> ChosenFileName(QFileDialog::AcceptMode mode, const QString& filter)
{
    QFileDialog dialog;
    dialog.setAcceptMode(mode);
    // Any typed name is taken as it is: a missing file is reported when it is
    // read, and replacing a file is asked after the dialog has closed.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = NameFilters(filter);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.first());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

void ShowBox(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    box.exec();  // a window-less box is centred on the screen
}

}  // namespace

QStringList NameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Steps through description and pattern pairs, and a lone last part is dropped: "A|*.a|B"
    // gives the single filter "A (*.a)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString pattern = QStringLiteral("(%1)").arg(parts[i + 1]);
        // "Bitmaps (*.bmp)" with pattern "*.bmp" is kept as it is, while "Bitmaps" becomes
        // "Bitmaps (*.bmp)".
        filters << (description.endsWith(pattern) ? description : description + QLatin1Char(' ') + pattern);
    }
    return filters;
}

std::optional<QString> QtDialogs::OpenFileName(const QString& filter)
{
    return ChosenFileName(QFileDialog::AcceptOpen, filter);
}

std::optional<QString> QtDialogs::SaveFileName(const QString& filter)
{
    return ChosenFileName(QFileDialog::AcceptSave, filter);
}

bool QtDialogs::ConfirmReplace(const QString& title, const QString& fileName)
{
    const QString text = QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(fileName);
    // No is the default button, so pressing Enter keeps the existing file.
    return QMessageBox::question(nullptr, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void QtDialogs::Message(const QString& title, const QString& text)
{
    ShowBox(QMessageBox::NoIcon, title, text);
}

void QtDialogs::ErrorReport(const QString& title, const QString& text)
{
    ShowBox(QMessageBox::Critical, title, text);
}
