/*
 * Shows the result pane's origin as a list of steps in a window of the form's own, and copies it
 * to the clipboard. ShowSteps rebuilds the list and the command line from PaneOrigins each time it
 * reports Changed, and both copy buttons go through CopySteps, which reads the current origin
 * again at the moment of the press.
 */
#include "app/StepsWindow.h"

#include "app/PaneOrigins.h"
#include "app/StepsText.h"
#include "app/TForm1.h"

#include "platform/ShowMessage.h"
#include "platform/TApplication.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

void CopySteps(TForm1* form, bool python)
{
    const PictureOrigin& result = PaneOrigins::Of(form)->Current().Result;
    const StepsTextOrReason text = python ? PythonScriptOf(result) : CommandOf(result);
    if (const auto* reason = std::get_if<NotExpressible>(&text)) {
        ShowMessage(reason->Reason);
        return;
    }
    QGuiApplication::clipboard()->setText(std::get<StepsText>(text).Text);
}

void TForm1::CopyStepsAsCommand()
{
    CopySteps(this, false);
}

void TForm1::ShowSteps()
{
    StepsWindow::ShowFor(this);
}

StepsWindow* StepsWindow::ShowFor(TForm1* form)
{
    // Only a direct child counts, so each form has at most one Steps window; once closed it is
    // deleted and the next call makes a new one.
    StepsWindow* window = form->findChild<StepsWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new StepsWindow(form);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// Qt::Window with the form as parent makes a separate top-level window that the form still owns,
// so the form's closing and destruction take it along.
StepsWindow::StepsWindow(TForm1* form) : QWidget(form, Qt::Window), form_(form)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Steps - %1").arg(Application->Title()));

    Steps = new QListWidget(this);
    Command = new QLabel(this);
    Command->setWordWrap(true);
    Command->setTextInteractionFlags(Qt::TextSelectableByMouse);
    CopyCommand = new QPushButton(tr("Copy as a command"), this);
    CopyCommand->setToolTip(tr("One bmplab-cli command that remakes the result from the file (Ctrl+Shift+C)"));
    CopyPython = new QPushButton(tr("Copy as Python"), this);
    CopyPython->setToolTip(tr("A short script on the bmplab module that remakes the result from the file"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CopyCommand);
    buttons->addWidget(CopyPython);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Steps, 1);
    layout->addWidget(Command);
    layout->addLayout(buttons);

    // Each button's flag is captured by value per connection; false copies the command, true the
    // Python script.
    for (auto [button, python] : {std::pair{CopyCommand, false}, std::pair{CopyPython, true}}) {
        connect(button, &QPushButton::clicked, this,
                [this, asPython = python] { Application->Handle([this, asPython] { CopySteps(form_, asPython); }); });
    }
    connect(PaneOrigins::Of(form), &PaneOrigins::Changed, this, &StepsWindow::ShowSteps);
    resize(520, 360);
    ShowSteps();
}

// "Read photo.bmp", then each step as the window names it and as the
// command line writes it: "二值化 125 (binarize -t 125)".
void StepsWindow::ShowSteps()
{
    const PaneOrigins* origins = PaneOrigins::Of(form_);
    const PictureOrigin& result = origins->Current().Result;
    // The list is rebuilt from scratch on every change, never patched.
    Steps->clear();
    switch (result.From) {
    case PictureOrigin::Start::Nothing:
        break;
    case PictureOrigin::Start::File:
        Steps->addItem(tr("Read %1").arg(QFileInfo(result.File).fileName()));
        break;
    case PictureOrigin::Start::Pasted:
        Steps->addItem(tr("A pasted picture"));
        break;
    case PictureOrigin::Start::Overlay:
        // The transparent copy is named by the overlay button's current caption.
        Steps->addItem(tr("The transparent copy of the source (%1)").arg(form_->Button11->text()));
        break;
    }
    for (const Step& step : result.Steps)
        Steps->addItem(QStringLiteral("%1 (%2)").arg(origins->NameOf(step), CommandLineStep(step)));
    const StepsTextOrReason text = CommandOf(result);
    // Only CommandOf is asked: the Python script is refused for exactly the same origins, so one
    // answer enables or disables both buttons.
    const bool expressible = std::holds_alternative<StepsText>(text);
    Command->setText(expressible ? std::get<StepsText>(text).Text : std::get<NotExpressible>(text).Reason);
    CopyCommand->setEnabled(expressible);
    CopyPython->setEnabled(expressible);
}

void StepsWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window, which deletes it as WA_DeleteOnClose is set.
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}
