// The form's events beyond its own handlers: a dropped file (or the result
// pane dropped on the source pane), a pixel's values under the mouse, the
// result pane's double click, menu and drag, keys on the focused control,
// the window's own windows closing with it, and the application's icon.
#include "app/NamedFile.h"
#include "app/PixelReadout.h"
#include "app/ResultDrag.h"
#include "app/TForm1.h"

#include "platform/TApplication.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMimeData>
#include <QToolTip>

namespace {

// Every size the program carries.
QIcon ApplicationIcon()
{
    QIcon icon;
    for (const QFileInfo& file : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files))
        icon.addFile(file.filePath());
    return icon;
}

// The pixel under the mouse in a tooltip; none outside the picture, nor on
// a row still arriving, which is not waited for.
void ShowReadoutTip(TImage* pane, const QPoint& pos, const QPoint& globalPos)
{
    const QString text = PixelReadout(*pane->Picture(), pos.x(), pos.y());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPos, text, pane);
}

// Keys on a focused control, as everywhere: the arrows move a scrollbar's
// value and its thumb the way they point (Right and Up raise, Left and Down
// lower; a scrollbar on its own would take them the other way round), Enter
// presses a button. True when the key is taken.
bool PressedByKey(QObject* control, int key)
{
    if (auto* scrollBar = qobject_cast<QScrollBar*>(control)) {
        if (key == Qt::Key_Right || key == Qt::Key_Up)
            scrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        else if (key == Qt::Key_Left || key == Qt::Key_Down)
            scrollBar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else
            return false;
        return true;
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        button->click();
        return true;
    }
    return false;
}

// The viewers and the histogram window go with the window they belong to:
// left open, they would keep the program running.
void CloseOwnWindows(TForm1* form)
{
    for (QWidget* window : form->findChildren<QWidget*>())
        if (window->isWindow())
            window->close();
}

}  // namespace

void TForm1::AddDropAndTips()
{
    setWindowIcon(ApplicationIcon());
    setAcceptDrops(true);

    for (TImage* pane : {Image1, Image2}) {
        pane->setMouseTracking(true);  // the tooltip follows the mouse
        pane->installEventFilter(this);
    }
    for (QAbstractButton* button : findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
        button->installEventFilter(this);
    ScrollBar1->installEventFilter(this);
    ScrollBar2->installEventFilter(this);
    installEventFilter(this);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (NamedFile(event->mimeData()) || IsResultDrag(event->mimeData()))
        event->acceptProposedAction();
}

// The result pane is taken only where it is dropped on the source pane.
void TForm1::dragMoveEvent(QDragMoveEvent* event)
{
    if (IsResultDrag(event->mimeData()) && !Image1->geometry().contains(event->position().toPoint()))
        event->ignore();
    else
        event->acceptProposedAction();
}

// The picture is loaded once the drop is over, so that an error report does
// not hold up the program the file was dragged from.
void TForm1::dropEvent(QDropEvent* event)
{
    if (IsResultDrag(event->mimeData())) {
        if (!Image1->geometry().contains(event->position().toPoint()))
            return;
        event->acceptProposedAction();
        QMetaObject::invokeMethod(this, [this] { Application->Handle([this] { ResultToSource(); }); },
                                  Qt::QueuedConnection);
        return;
    }
    const std::optional<QString> fileName = NamedFile(event->mimeData());
    if (!fileName)
        return;
    event->acceptProposedAction();
    QMetaObject::invokeMethod(this, [this, name = *fileName] { LoadGivenFile(name); }, Qt::QueuedConnection);
}

// A press on the source pane is the overlay's press, so nothing added starts
// with one there. On the result pane a double click still reaches the pane
// as a press, and opens a viewer; the context menu offers what the keys do;
// a drag takes the picture to the source pane or to another program.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        return PressedByKey(watched, static_cast<QKeyEvent*>(event)->key());
    if (watched == this) {
        if (event->type() == QEvent::Close)
            CloseOwnWindows(this);
        return false;
    }
    // The buttons and the scrollbars are watched for their keys alone.
    if (watched != Image1 && watched != Image2)
        return false;
    auto* pane = static_cast<TImage*>(watched);
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        ShowReadoutTip(pane, help->pos(), help->globalPos());
        return true;
    }
    case QEvent::MouseMove: {
        auto* move = static_cast<QMouseEvent*>(event);
        if (resultPressed_ && pane == Image2 && (move->buttons() & Qt::LeftButton)
            && (move->position().toPoint() - resultPressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
            resultPressed_ = false;
            Application->Handle([this] { DragResult(); });
            return true;
        }
        if (QToolTip::isVisible())
            ShowReadoutTip(pane, move->position().toPoint(), move->globalPosition().toPoint());
        return false;
    }
    case QEvent::MouseButtonDblClick:
        if (pane == Image2 && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            ViewResult();
        return false;
    case QEvent::ContextMenu:
        if (pane != Image2)
            return false;
        ShowResultPaneMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        resultPressed_ = pane == Image2 && press->button() == Qt::LeftButton;
        resultPressedAt_ = press->position().toPoint();
        return false;
    }
    case QEvent::MouseButtonRelease:
        resultPressed_ = false;
        return false;
    default:
        return false;
    }
}
