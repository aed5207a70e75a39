// The keys of the window beyond its own controls, each also in the README,
// the man page and the result pane's menu. They work in every window of the
// program (the viewers, the histogram window, the Steps window); copying and
// pasting pictures only in this one, so that another window's Ctrl+C copies
// what that window shows. A text box with the focus keeps its own Ctrl+Z,
// Ctrl+C and Ctrl+V.
#include "app/Bind.h"
#include "app/HistogramWindow.h"
#include "app/TForm1.h"
#include "app/UndoHistory.h"
#include "app/ViewerWindow.h"

#include <QShortcut>

void TForm1::AddShortcuts()
{
    // Every change of a pane is kept from the start.
    UndoHistory::Of(this);

    const struct {
        QKeySequence Keys;
        void (TForm1::*Handler)();
        Qt::ShortcutContext Context = Qt::ApplicationShortcut;
    } keys[] = {
        {QKeySequence::Open, &TForm1::Button1Click},
        {QKeySequence::Save, &TForm1::Button2Click},
        {QKeySequence(Qt::CTRL | Qt::Key_H), &TForm1::ShowHistogram},
        {QKeySequence(Qt::CTRL | Qt::Key_1), &TForm1::ViewSource},
        {QKeySequence(Qt::CTRL | Qt::Key_2), &TForm1::ViewResult},
        {QKeySequence(Qt::CTRL | Qt::Key_R), &TForm1::ResultToSource},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), &TForm1::Undo},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &TForm1::Redo},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), &TForm1::Redo},
        {QKeySequence(Qt::CTRL | Qt::Key_C), &TForm1::CopyPicture, Qt::WindowShortcut},
        {QKeySequence(Qt::CTRL | Qt::Key_V), &TForm1::PastePicture, Qt::WindowShortcut},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), &TForm1::CopyStepsAsCommand},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &TForm1::ShowSteps},
    };
    for (const auto& key : keys)
        Bind(this, new QShortcut(key.Keys, this, nullptr, nullptr, key.Context), &QShortcut::activated, key.Handler);

    // Where the platform has no Quit key, Ctrl+Q is.
    auto* quit = new QShortcut(QKeySequence::Quit, this, nullptr, nullptr, Qt::ApplicationShortcut);
    if (quit->keys().isEmpty())
        quit->setKey(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QShortcut::activated, this, &QWidget::close);
}

void TForm1::ShowHistogram()
{
    HistogramWindow::ShowFor(this);
}

// A viewer opens, and the history moves, once a source arriving is whole:
// both would wait on rows it does not have yet.
void TForm1::ViewSource()
{
    WhenSourceRead([this] { (new ViewerWindow(this, Image1))->show(); });
}

void TForm1::ViewResult()
{
    WhenSourceRead([this] { (new ViewerWindow(this, Image2))->show(); });
}

void TForm1::Undo()
{
    WhenSourceRead([this] { UndoHistory::Of(this)->Undo(); });
}

void TForm1::Redo()
{
    WhenSourceRead([this] { UndoHistory::Of(this)->Redo(); });
}
