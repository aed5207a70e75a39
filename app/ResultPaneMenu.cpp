// The result pane's context menu: what the keys beyond the form do, each
// with its key. The source pane has none: a press there is the overlay's.
#include "app/TForm1.h"
#include "app/UndoHistory.h"

#include "platform/TApplication.h"

#include <QMenu>

void TForm1::ShowResultPaneMenu(const QPoint& globalPos)
{
    // Built again for each press and deleted once it closes, so the Undo and Redo states are those
    // at the moment it opens.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ResultPaneMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);
    const UndoHistory* history = UndoHistory::Of(this);
    const struct {
        QString Text;
        QKeySequence Keys;
        void (TForm1::*Handler)();
        // Only Undo and Redo pass a value; every other item stays enabled.
        bool Enabled = true;
    } items[] = {
        {tr("Use as the source"), QKeySequence(Qt::CTRL | Qt::Key_R), &TForm1::ResultToSource},
        {tr("Copy the picture"), QKeySequence(Qt::CTRL | Qt::Key_C), &TForm1::CopyPicture},
        {tr("Paste as the source"), QKeySequence(Qt::CTRL | Qt::Key_V), &TForm1::PastePicture},
        {tr("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), &TForm1::Undo, history->CanUndo()},
        {tr("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &TForm1::Redo, history->CanRedo()},
        {tr("Copy the steps as a command"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
         &TForm1::CopyStepsAsCommand},
        {tr("Steps..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &TForm1::ShowSteps},
        {tr("View the source"), QKeySequence(Qt::CTRL | Qt::Key_1), &TForm1::ViewSource},
        {tr("View the result"), QKeySequence(Qt::CTRL | Qt::Key_2), &TForm1::ViewResult},
        {tr("Histogram"), QKeySequence(Qt::CTRL | Qt::Key_H), &TForm1::ShowHistogram},
    };
    for (const auto& item : items) {
        QAction* action = menu->addAction(item.Text);
        // The key is shown; the window's own shortcut takes it.
        action->setShortcut(item.Keys);
        // Limited to the menu itself, so it does not compete with the window's shortcut for the
        // same keys.
        action->setShortcutContext(Qt::WidgetShortcut);
        // The tooltip names the keys in the platform's own notation, such as "Undo (Ctrl+Z)".
        action->setToolTip(QStringLiteral("%1 (%2)").arg(item.Text, item.Keys.toString(QKeySequence::NativeText)));
        action->setEnabled(item.Enabled);
        // The member pointer is captured by value because items is gone once this function
        // returns.
        connect(action, &QAction::triggered, this, [this, handler = item.Handler] {
            Application->Handle([this, handler] { (this->*handler)(); });
        });
    }
    // popup does not block: the function returns while the menu is still open.
    menu->popup(globalPos);
}
