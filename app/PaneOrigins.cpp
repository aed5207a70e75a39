/*
 * Records what made each pane's picture and names it for the window. Of returns the form's one
 * direct PaneOrigins child and creates it on the first call. The constructor follows both panes'
 * PictureShown signals and the source pane's mouse press. The form's code reports reads, results
 * and swaps through the public calls. Every change emits Changed.
 */
#include "app/PaneOrigins.h"

#include "app/TForm1.h"

#include <QFileInfo>

PaneOrigins* PaneOrigins::Of(TForm1* form)
{
    // The new object takes the form as parent, so later calls find this same child.
    if (auto* origins = form->findChild<PaneOrigins*>(QString(), Qt::FindDirectChildrenOnly))
        return origins;
    return new PaneOrigins(form);
}

// A picture read from a file names its file, whoever read it; any other
// picture counts as pasted until the code that gave it says otherwise, which
// it does at once. The overlay's copy is made by the form's own handler of
// the press, which runs before this one.
PaneOrigins::PaneOrigins(TForm1* form) : QObject(form), form_(form)
{
    connect(form->Image1, &TImage::PictureShown, this, [this] {
        const TPicture& picture = *form_->Image1->Picture();
        PictureOrigin origin;
        // A file name gives a File origin with an absolute path. Otherwise a picture counts as
        // Pasted, and an empty pane keeps the default origin.
        if (!picture.FileName().isEmpty())
            origin = {.From = PictureOrigin::Start::File, .File = QFileInfo(picture.FileName()).absoluteFilePath()};
        else if (!picture.Bitmap().Empty())
            origin.From = PictureOrigin::Start::Pasted;
        SourceTaken(origin);
    });
    connect(form->Image2, &TImage::PictureShown, this, [this] {
        record_.Result = {};
        if (!form_->Image2->Picture()->Bitmap().Empty())
            record_.Result.From = PictureOrigin::Start::Pasted;
        // Clearing this makes StepOnShownSource return nothing for a pasted result.
        record_.ResultMadeFrom.reset();
        emit Changed();
    });
    // After the press's copy, which waits for a source still arriving.
    connect(form->Image1, &TImage::MouseDown, this, [this] {
        form_->WhenSourceRead([this] {
            // An empty result pane is not marked as the overlay's.
            if (form_->Image2->Picture()->Bitmap().Empty())
                return;
            record_.Result = {.From = PictureOrigin::Start::Overlay};
            emit Changed();
        });
    });
}

void PaneOrigins::SourceTaken(const PictureOrigin& origin)
{
    record_.Source = origin;
    // Each picture the source takes gets a new number. StepOnShownSource compares ResultMadeFrom
    // against it.
    record_.SourcePicture = ++pictures_;
    emit Changed();
}

void PaneOrigins::Restore(const Record& record)
{
    record_ = record;
    emit Changed();
}

void PaneOrigins::SourceRead(const QString& fileName)
{
    SourceTaken({.From = PictureOrigin::Start::File, .File = QFileInfo(fileName).absoluteFilePath()});
}

void PaneOrigins::ResultBecameSource()
{
    // The source takes the result's origin and steps, and gets a new number. The result then no
    // longer counts as made from the shown source.
    SourceTaken(record_.Result);
}

void PaneOrigins::ResultMade(const Step& step)
{
    // The result inherits the source's history plus this step. For example, a source from
    // photo.bmp with 灰階 becomes a result with steps 灰階 and 二值化 125.
    record_.Result = record_.Source;
    record_.Result.Steps.push_back(step);
    record_.ResultMadeFrom = record_.SourcePicture;
    emit Changed();
}

QString PaneOrigins::NameOf(const Step& step) const
{
    QString name = QString::fromUtf8(step.Operation->Name);
    // Sliders are skipped. The last button bound to the operation supplies the caption. Otherwise
    // the operation's own Name is used.
    for (const OperationControl& control : form_->OperationControls)
        if (control.Button && control.Operation == step.Operation)
            name = control.Button->text();
    // Only an operation with a Setting shows its value.
    if (step.Operation->Setting)
        name += QStringLiteral(" %1").arg(step.Value);
    return name;
}

QString PaneOrigins::SourceName() const
{
    const PictureOrigin& source = record_.Source;
    QStringList parts;
    if (source.From == PictureOrigin::Start::File)
        parts << QFileInfo(source.File).fileName();
    for (const Step& step : source.Steps)
        parts << NameOf(step);
    return parts.join(QStringLiteral(" + "));
}

QString PaneOrigins::ResultName() const
{
    const PictureOrigin& result = record_.Result;
    // The overlay result is named by the 透明 button's caption.
    if (result.From == PictureOrigin::Start::Overlay)
        return form_->Button11->text();
    if (result.Steps.empty())
        return QString();
    return NameOf(result.Steps.back());
}

std::optional<Step> PaneOrigins::StepOnShownSource() const
{
    // Nothing is returned once the source has taken another picture since the result was made.
    if (record_.Result.Steps.empty() || record_.ResultMadeFrom != record_.SourcePicture)
        return std::nullopt;
    return record_.Result.Steps.back();
}
