// The steps that made the result as text: Ctrl+Shift+C copies one
// bmplab-cli command, which is run here and writes Save's bytes; the Steps
// window lists the steps and copies the same command, or a Python script.
#include "app/StepsWindow.h"
#include "tests/app/TestPictures.h"
#include "tests/app/WindowFixture.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <functional>

namespace {

// Runs command in the shell with bmplab-cli on the path, standard output
// into output.
void RunInShell(const QString& command, const QString& output)
{
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(BMPLAB_CLI)).absolutePath() +
                                                   QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    shell.setProcessEnvironment(environment);
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command + QStringLiteral(" > ") + output});
    ASSERT_TRUE(shell.waitForFinished(120000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
}

QString Clipboard()
{
    return QGuiApplication::clipboard()->text();
}

}  // namespace

// Each step, run alone from a file whose name needs quoting: the copied
// command writes the bytes Save writes.
TEST_F(WindowTest, CopiedCommandRemakesTheResultAsSaveWritesIt)
{
    ActivateWindow(form);
    const QString source = Path(QStringLiteral("it's a picture.bmp"));
    Pattern(37, 23).SaveToFile(source);
    const struct {
        std::function<void()> Act;
        const char* Steps;
    } cases[] = {
        {[&] { form.Button3->click(); }, "gray"},
        {[&] { form.ScrollBar1->setValue(90); }, "binarize -t 90"},
        {[&] { form.ScrollBar2->setValue(-30); }, "brightness -d -30"},
        {[&] { form.Button8->click(); }, "mpf"},
        {[&] { form.Button14->click(); }, "contrast"},
        {[&] { form.Button15->click(); }, "gray-contrast"},
        {[&] {
             form.Edit2->setText("-120");
             form.Button7->click();
         },
         "rotate -a -120"},
    };
    for (const auto& step : cases) {
        Load(source);
        step.Act();
        QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QString command = Clipboard();
        EXPECT_EQ(command.toStdString(), QStringLiteral("bmplab-cli %1 '%2' -")
                                             .arg(QString::fromLatin1(step.Steps),
                                                  Path(QStringLiteral("it'\\''s a picture.bmp")))
                                             .toStdString());
        const QString saved = Path(QStringLiteral("saved.bmp")), remade = Path(QStringLiteral("remade.bmp"));
        QFile::remove(saved);
        dialogs.FileNames = {saved};
        form.Button2->click();
        RunInShell(command, remade);
        EXPECT_EQ(ReadFile(remade), ReadFile(saved)) << step.Steps;
    }
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}

// Through results that became the source, every step since the file was
// read, joined with " + " into one chain that remakes the result; the Steps window lists them and copies the same,
// or a Python script on the module.
TEST_F(WindowTest, StepsThroughChainsAreOneCommandAndOneScript)
{
    ActivateWindow(form);
    Load(Pattern(20, 10));
    const QString file = Path(QStringLiteral("source.bmp"));
    form.Button3->click();
    QTest::keyClick(&form, Qt::Key_R, Qt::ControlModifier);
    form.ScrollBar1->setValue(100);
    QTest::keyClick(&form, Qt::Key_R, Qt::ControlModifier);
    form.Edit2->setText("30");
    form.Button7->click();
    QCoreApplication::processEvents();
    QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString command = QStringLiteral("bmplab-cli gray + binarize -t 100 + rotate -a 30 '%1' -").arg(file);
    EXPECT_EQ(Clipboard().toStdString(), command.toStdString());
    // Run, the chain writes the bytes Save writes.
    const QString saved = Path(QStringLiteral("saved.bmp")), remade = Path(QStringLiteral("remade.bmp"));
    dialogs.FileNames = {saved};
    form.Button2->click();
    RunInShell(command, remade);
    EXPECT_EQ(ReadFile(remade), ReadFile(saved));

    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    StepsWindow* window = form.findChild<StepsWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    QStringList items;
    for (int i = 0; i < window->Steps->count(); ++i)
        items << window->Steps->item(i)->text();
    EXPECT_EQ(items, QStringList({QStringLiteral("Read source.bmp"), QString::fromUtf8("灰階 (gray)"),
                                  QString::fromUtf8("二值化 100 (binarize -t 100)"),
                                  QString::fromUtf8("任意角度旋轉 30 (rotate -a 30)")}));
    EXPECT_EQ(window->Command->text(), command);

    QGuiApplication::clipboard()->clear();
    window->CopyCommand->click();
    EXPECT_EQ(Clipboard(), command);
    window->CopyPython->click();
    EXPECT_EQ(Clipboard().toStdString(), QStringLiteral("import bmplab\n"
                                                        "a = bmplab.read('%1')\n"
                                                        "a = bmplab.gray(a)\n"
                                                        "a = bmplab.binarize(a, threshold=100)\n"
                                                        "a = bmplab.rotate(a, angle=30)\n"
                                                        "bmplab.write(a, 'out.bmp')\n")
                                             .arg(file)
                                             .toStdString());

    // The window follows the result pane.
    form.Button13->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->Steps->count(), 4);
    EXPECT_EQ(window->Steps->item(3)->text(), QString::fromUtf8("底片 (negative)"));
}

// The script the Steps window copies, run on the module, writes the bytes
// Save writes.
TEST_F(WindowTest, CopiedPythonScriptRemakesTheResultAsSaveWritesIt)
{
#ifndef BMPLAB_PYTHON
    GTEST_SKIP() << "built without the Python module";
#else
    ActivateWindow(form);
    Load(Pattern(31, 17));
    form.ScrollBar1->setValue(140);
    QTest::keyClick(&form, Qt::Key_R, Qt::ControlModifier);
    form.Button14->click();
    StepsWindow::ShowFor(&form)->CopyPython->click();
    const QString script = Clipboard();
    ASSERT_TRUE(script.startsWith("import bmplab\n"));
    dialogs.FileNames = {Path(QStringLiteral("saved.bmp"))};
    form.Button2->click();

    QProcess python;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PYTHONPATH"), QStringLiteral(BMPLAB_PYTHON_PATH));
    python.setProcessEnvironment(environment);
    python.setWorkingDirectory(folder.path());
    python.start(QStringLiteral(BMPLAB_PYTHON), {QStringLiteral("-c"), script});
    ASSERT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(ReadFile(Path(QStringLiteral("out.bmp"))), ReadFile(Path(QStringLiteral("saved.bmp"))));
#endif
}

// Dilation and erosion read "test.bmp", which becomes the source: their
// steps start from it.
TEST_F(WindowTest, StepsOfTheTestPictureStartFromIt)
{
    ActivateWindow(form);
    Pattern(9, 7).SaveToFile(Path(QStringLiteral("test.bmp")));
    Load(Pattern(20, 10));
    form.Button10->click();
    QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Clipboard(), QStringLiteral("bmplab-cli erode '%1' -").arg(Path(QStringLiteral("test.bmp"))));
}

// The overlay's copy, a pasted source and an empty result cannot be remade
// from a file: a message says so, and the clipboard keeps what it held.
TEST_F(WindowTest, StepsTheCommandLineCannotExpressAreNotCopied)
{
    ActivateWindow(form);
    const auto copy = [&] {
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Clipboard(), "kept");
        const QStringList messages = dialogs.Messages;
        dialogs.Messages.clear();
        return messages.join(QLatin1Char('\n')).toStdString();
    };
    EXPECT_EQ(copy(), "The result pane holds no picture: there are no steps to copy.");

    Load(Pattern(20, 10));
    QTest::mouseClick(form.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(copy(), "The transparent copy cannot be made outside the window: nothing was copied.");

    QGuiApplication::clipboard()->setImage(Pattern(5, 4).Image());
    QTest::keyClick(&form, Qt::Key_V, Qt::ControlModifier);
    form.Button5->click();
    EXPECT_EQ(copy(), "The steps begin with a pasted picture, which no file holds: nothing was copied.");
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}
