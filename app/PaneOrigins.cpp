#include "app/PaneOrigins.h"

#include "app/TForm1.h"

#include <QFileInfo>

QString PaneOrigins::SourceName() const
{
    return QFileInfo(form_->Image1->Picture()->FileName()).fileName();
}

PaneOrigins* PaneOrigins::Of(TForm1* form)
{
    if (auto* origins = form->findChild<PaneOrigins*>(QString(), Qt::FindDirectChildrenOnly))
        return origins;
    return new PaneOrigins(form);
}

// A pane tells of a new picture while the handler that made it still runs,
// before this object hears of the control that ran it: the origin is taken
// once the handler is over.
PaneOrigins::PaneOrigins(TForm1* form) : QObject(form), form_(form)
{
    for (QPushButton* button : form->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        Operation kind = Operation::Other;
        if (button == form->Button4)
            kind = Operation::Binarize;
        else if (button == form->Button12)
            kind = Operation::Brightness;
        else if (button == form->Button14)
            kind = Operation::ColourContrast;
        else if (button == form->Button15)
            kind = Operation::GrayContrast;
        connect(button, &QPushButton::clicked, this, [this, button, kind] {
            QString name = button->text();
            if (button == form_->Button4)
                name += QStringLiteral(" %1").arg(form_->ScrollBar1->value());
            else if (button == form_->Button12)
                name += QStringLiteral(" %1").arg(form_->ScrollBar2->value());
            else if (button == form_->Button7)
                name += QStringLiteral(" %1").arg(form_->Edit2->text());
            Acted(name, kind);
        });
    }
    connect(form->ScrollBar1, &QScrollBar::valueChanged, this, [this](int value) {
        Acted(QStringLiteral("%1 %2").arg(form_->Button4->text()).arg(value), Operation::Binarize);
    });
    connect(form->ScrollBar2, &QScrollBar::valueChanged, this, [this](int value) {
        Acted(QStringLiteral("%1 %2").arg(form_->Button12->text()).arg(value), Operation::Brightness);
    });
    connect(form->Image1, &TImage::MouseDown, this, [this] { Acted(form_->Button11->text(), Operation::Other); });

    connect(form->Image1, &TImage::PictureShown, this, &PaneOrigins::Changed);
    connect(form->Image2, &TImage::PictureShown, this, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                result_ = form_->Image2->Picture()->Bitmap().Empty() ? Origin() : acting_;
                emit Changed();
            },
            Qt::QueuedConnection);
    });
}
