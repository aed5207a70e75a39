// What users of desktop picture tools reach for first, added beside the
// window's own controls: shortcuts, dropping a file, a pixel's values under
// the mouse, a viewer of a whole picture, the histogram window and the
// application's icon.
#include "app/Bind.h"
#include "app/HistogramWindow.h"
#include "app/PixelReadout.h"
#include "app/TForm1.h"
#include "app/ViewerWindow.h"

#include "platform/FileNames.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMimeData>
#include <QShortcut>
#include <QToolTip>

#include <optional>

namespace {

// The one local file among the dropped things; nothing when there is none
// or there are several.
std::optional<QString> DroppedFile(const QMimeData* data)
{
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return std::nullopt;
    // The path's bytes as the URL carries them, percent-encoded: decoded to
    // text, a name that is not UTF-8 would lose its bytes.
    return FileNameOfBytes(QByteArray::fromPercentEncoding(urls.front().path(QUrl::FullyEncoded).toLatin1()));
}

// Every size the program carries.
QIcon ApplicationIcon()
{
    QIcon icon;
    for (const QFileInfo& file : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files))
        icon.addFile(file.filePath());
    return icon;
}

// The pixel under the mouse in a tooltip; none outside the picture.
void ShowReadoutTip(TImage* pane, const QPoint& pos, const QPoint& globalPos)
{
    const QString text = PixelReadout(pane->Picture()->Bitmap(), pos.x(), pos.y());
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

void TForm1::AddShortcutsDropAndTips()
{
    setWindowIcon(ApplicationIcon());

    // The shortcuts work in every window of the program (the viewers, the
    // histogram window), not only in this one.
    const auto newShortcut = [this](const QKeySequence& keys) {
        return new QShortcut(keys, this, nullptr, nullptr, Qt::ApplicationShortcut);
    };
    Bind(this, newShortcut(QKeySequence::Open), &QShortcut::activated, &TForm1::Button1Click);
    Bind(this, newShortcut(QKeySequence::Save), &QShortcut::activated, &TForm1::Button2Click);
    // Where the platform has no Quit key, Ctrl+Q is.
    QShortcut* quit = newShortcut(QKeySequence::Quit);
    if (quit->keys().isEmpty())
        quit->setKey(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QShortcut::activated, this, &QWidget::close);
    connect(newShortcut(QKeySequence(Qt::CTRL | Qt::Key_H)), &QShortcut::activated, this,
            [this] { HistogramWindow::ShowFor(this); });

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
    if (DroppedFile(event->mimeData()))
        event->acceptProposedAction();
}

// The picture is loaded once the drop is over, so that an error report does
// not hold up the program the file was dragged from.
void TForm1::dropEvent(QDropEvent* event)
{
    const std::optional<QString> fileName = DroppedFile(event->mimeData());
    if (!fileName)
        return;
    event->acceptProposedAction();
    QMetaObject::invokeMethod(this, [this, name = *fileName] { LoadGivenFile(name); }, Qt::QueuedConnection);
}

// A double click still reaches a pane as a press, as before; it also opens
// a viewer.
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
    case QEvent::MouseMove:
        if (QToolTip::isVisible()) {
            auto* move = static_cast<QMouseEvent*>(event);
            ShowReadoutTip(pane, move->position().toPoint(), move->globalPosition().toPoint());
        }
        return false;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            (new ViewerWindow(this, pane))->show();
        return false;
    default:
        return false;
    }
}
