/*
 * A separate window over a pane that shows the pane's picture in a PictureView, with a status line
 * below it: the pixel under the mouse on the left, the scale on the right. The view reports both
 * through StatusChanged. The pane's PictureShown signal drives the view's PictureChanged, so the
 * window follows every new picture in the pane.
 */
#include "app/PictureViewer.h"

#include "platform/TApplication.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <cmath>

// Qt::Window makes this a top-level window even though the pane is its parent.
PictureViewer::PictureViewer(TImage* pane, const QString& paneName) : QWidget(pane, Qt::Window)
{
    // Closing, Escape included, also deletes the window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("%1 - %2").arg(paneName, Application->Title()));

    View = new PictureView(pane, this);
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
    layout->addWidget(View, 1);
    layout->addLayout(status);

    connect(View, &PictureView::StatusChanged, this, &PictureViewer::ShowStatus);
    connect(pane, &TImage::PictureShown, View, &PictureView::PictureChanged);
    resize(720, 540);
    View->setFocus();
    View->FitToView();
}

void PictureViewer::ShowStatus(const QString& pixel, double scale)
{
    PixelStatus->setText(pixel);
    // One decimal of a percent: scale 1.5 gives round(1500) / 10 = "150 %", and 0.12345 gives
    // round(123.45) / 10 = "12.3 %".
    ScaleStatus->setText(QStringLiteral("%1 %").arg(std::round(scale * 1000) / 10));
}

void PictureViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}
