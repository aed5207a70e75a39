// What users of desktop picture tools reach for first, added beside the
// window's own controls: shortcuts, dropping a file, a pixel's values under
// the mouse, a viewer of a whole picture, and the application's icon.
#include "app/Bind.h"
#include "app/PixelReadout.h"
#include "app/TForm1.h"
#include "app/ViewerWindow.h"

#include "platform/FileNames.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QIcon>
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

}  // namespace

void TForm1::AddShortcutsDropAndTips()
{
    setWindowIcon(ApplicationIcon());

    Bind(this, new QShortcut(QKeySequence::Open, this), &QShortcut::activated, &TForm1::Button1Click);
    Bind(this, new QShortcut(QKeySequence::Save, this), &QShortcut::activated, &TForm1::Button2Click);
    // Where the platform has no Quit key, Ctrl+Q is.
    auto* quit = new QShortcut(QKeySequence::Quit, this);
    if (quit->keys().isEmpty())
        quit->setKey(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QShortcut::activated, this, &QWidget::close);

    setAcceptDrops(true);

    for (TImage* pane : {Image1, Image2}) {
        pane->setMouseTracking(true);  // the tooltip follows the mouse
        pane->installEventFilter(this);
    }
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

// A double click still reaches the pane as a press, as before; it also
// opens a viewer.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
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
            (new ViewerWindow(pane, pane == Image1 ? QStringLiteral("Image1") : QStringLiteral("Image2")))->show();
        return false;
    default:
        return false;
    }
}
