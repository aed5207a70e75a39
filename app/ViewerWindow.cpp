#include "app/ViewerWindow.h"

#include "app/HistogramWindow.h"
#include "app/TForm1.h"

#include "platform/TApplication.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <cmath>

ViewerWindow::ViewerWindow(TImage* pane, const QString& paneName) : QWidget(pane, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("%1 - %2").arg(paneName, Application->Title()));

    Canvas = new PictureCanvas(pane, this);
    PixelStatus = new QLabel(this);
    ScaleStatus = new QLabel(this);
    ScaleStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* status = new QHBoxLayout;
    status->setContentsMargins(6, 2, 6, 2);
    status->addWidget(PixelStatus, 1);
    status->addWidget(ScaleStatus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Canvas, 1);
    layout->addLayout(status);

    connect(Canvas, &PictureCanvas::StatusChanged, this, &ViewerWindow::ShowStatus);
    connect(pane, &TImage::PictureShown, Canvas, &PictureCanvas::PictureChanged);
    resize(720, 540);
    Canvas->setFocus();
    Canvas->FitToView();
}

void ViewerWindow::ShowStatus(const QString& pixel, double scale)
{
    PixelStatus->setText(pixel);
    ScaleStatus->setText(QStringLiteral("%1 %").arg(std::round(scale * 1000) / 10));
}

void ViewerWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else if (event->key() == Qt::Key_H && qobject_cast<TForm1*>(parentWidget()->window()))
        HistogramWindow::ShowFor(static_cast<TForm1*>(parentWidget()->window()));
    else
        QWidget::keyPressEvent(event);
}
