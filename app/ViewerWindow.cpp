/*
 * Builds a top-level window around a PictureCanvas that draws one pane and can compare it with the
 * other pane, plus a status row of three labels. The canvas's StatusChanged signal supplies the
 * pixel text and scale, and ShownChanged refreshes the comparison text. Both panes' PictureShown
 * and RowsArrived signals reach the canvas, so it follows new pictures and rows still arriving.
 * The title follows PaneOrigins::Changed.
 */
#include "app/ViewerWindow.h"

#include "app/ControlTexts.h"
#include "app/HistogramWindow.h"
#include "app/PaneOrigins.h"
#include "app/TForm1.h"

#include "platform/TApplication.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <cmath>
#include <cstdint>
#include <optional>

namespace {

QString SizeOf(const TBitmap& picture)
{
    return QStringLiteral("%1 × %2").arg(picture.Width()).arg(picture.Height());
}

}  // namespace

// With the pane as parent the window goes away with the pane, while Qt::Window keeps it a separate
// window; WA_DeleteOnClose deletes it once closed.
ViewerWindow::ViewerWindow(TForm1* form, TImage* pane) : QWidget(pane, Qt::Window), form_(form), pane_(pane)
{
    setAttribute(Qt::WA_DeleteOnClose);

    Canvas = new PictureCanvas(pane, form->Image1, form->Image2, this);
    PixelStatus = new QLabel(this);
    CompareStatus = new QLabel(this);
    ScaleStatus = new QLabel(this);
    ScaleStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* status = new QHBoxLayout;
    status->setContentsMargins(6, 2, 6, 2);
    // Stretch 1 lets the pixel and compare texts share the spare width, while the scale label
    // keeps its natural size at the right.
    status->addWidget(PixelStatus, 1);
    status->addWidget(CompareStatus, 1);
    status->addWidget(ScaleStatus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Canvas, 1);
    layout->addLayout(status);

    connect(Canvas, &PictureCanvas::StatusChanged, this, &ViewerWindow::ShowStatus);
    connect(Canvas, &PictureCanvas::ShownChanged, this, &ViewerWindow::ShowCompareStatus);
    for (TImage* each : {form->Image1, form->Image2}) {
        connect(each, &TImage::PictureShown, Canvas, &PictureCanvas::PictureChanged);
        connect(each, &TImage::RowsArrived, Canvas, &PictureCanvas::RowsArrived);
    }
    connect(PaneOrigins::Of(form), &PaneOrigins::Changed, this, &ViewerWindow::ShowTitle);
    ControlTexts::Explain(*this, pane == form->Image1);
    resize(720, 540);
    // Focus goes to the canvas so keys reach it first; keys it leaves unaccepted pass on to this
    // window's keyPressEvent.
    Canvas->setFocus();
    Canvas->FitToView();
    // The signals fire only on later changes, so the title and comparison text are filled once
    // here.
    ShowTitle();
    ShowCompareStatus();
}

void ViewerWindow::ShowStatus(const QString& pixel, double scale)
{
    PixelStatus->setText(pixel);
    // A percent with one decimal: a scale of 0.4567 gives round(456.7) = 457, then 45.7 %.
    ScaleStatus->setText(QStringLiteral("%1 %").arg(std::round(scale * 1000) / 10));
}

void ViewerWindow::ShowCompareStatus()
{
    const TBitmap& source = form_->Image1->Picture()->Bitmap();
    const TBitmap& result = form_->Image2->Picture()->Bitmap();
    const bool ofSource = pane_ == form_->Image1;
    QString text;
    switch (Canvas->Shown()) {
    case PictureCanvas::Showing::OwnPicture:
        // Text is set only when both pictures exist and cannot be compared; otherwise it stays
        // empty and clears the label.
        if (!source.Empty() && !result.Empty() && !Canvas->Comparable())
            text = (ofSource ? tr("Different sizes (source %1, result %2): showing the source")
                             : tr("Different sizes (source %1, result %2): showing the result"))
                       .arg(SizeOf(source), SizeOf(result));
        break;
    case PictureCanvas::Showing::OtherPicture:
        text = ofSource ? tr("Showing the result") : tr("Showing the source");
        break;
    case PictureCanvas::Showing::Split:
        //: the split view: the source left of the divider, the result right of it
        text = tr("Source | result");
        break;
    case PictureCanvas::Showing::Difference:
        // No value yet means the count has not finished.
        if (const std::optional<std::int64_t> differing = Canvas->DifferingPixels())
            text = tr("%1 pixels differ").arg(*differing);
        else
            text = tr("Counting the pixels that differ");
        break;
    }
    CompareStatus->setText(text);
}

// "Source: photo.bmp", "Result: 二值化 125"; the pane's role alone when its
// origin is not known.
void ViewerWindow::ShowTitle()
{
    const PaneOrigins* origins = PaneOrigins::Of(form_);
    const bool ofSource = pane_ == form_->Image1;
    const QString origin = ofSource ? origins->SourceName() : origins->ResultName();
    // Falls back to the bare role when no origin name is known.
    const QString name = origin.isEmpty() ? (ofSource ? tr("Source") : tr("Result"))
                                          : (ofSource ? tr("Source: %1") : tr("Result: %1")).arg(origin);
    setWindowTitle(QStringLiteral("%1 - %2").arg(name, Application->Title()));
}

void ViewerWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes, and so deletes, the window; H opens the form's histogram window; other keys
    // go to QWidget's default handling.
    if (event->key() == Qt::Key_Escape)
        close();
    else if (event->key() == Qt::Key_H)
        HistogramWindow::ShowFor(form_);
    else
        QWidget::keyPressEvent(event);
}
