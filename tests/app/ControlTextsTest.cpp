// Every control of the three windows explained, as a screen reader and the
// mouse find them: accessible names and descriptions, one-line tooltips on
// buttons and sliders, labels as the labels of what they describe; in
// Traditional Chinese under that translation, with what the viewers and the
// histogram window show of their own, the form's captions as they are in
// every language; and a translation for every text.
#include "app/HistogramWindow.h"
#include "app/PixelReadout.h"
#include "app/Translation.h"
#include "app/ViewerWindow.h"
#include "tests/app/OpenViewer.h"
#include "tests/app/TestPictures.h"
#include "tests/app/WindowFixture.h"

#include "imaging/PointOperations.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAccessible>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <string_view>
#include <vector>

namespace {

// The form, a viewer of each pane and the histogram window.
std::vector<QWidget*> WindowsOf(TForm1& form)
{
    return {&form, new ViewerWindow(&form, form.Image1), new ViewerWindow(&form, form.Image2),
            HistogramWindow::ShowFor(&form)};
}

// A window and every widget in it, in the order they were made (the windows
// it owns have their own).
std::vector<QWidget*> WidgetsOf(QWidget* window)
{
    std::vector<QWidget*> widgets{window};
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget->window() == window)
            widgets.push_back(widget);
    return widgets;
}

std::vector<QWidget*> EveryWidgetOf(TForm1& form)
{
    std::vector<QWidget*> widgets;
    for (QWidget* window : WindowsOf(form))
        for (QWidget* widget : WidgetsOf(window))
            widgets.push_back(widget);
    return widgets;
}

QString Described(QWidget* widget)
{
    return QStringLiteral("%1 \"%2\"").arg(widget->metaObject()->className(), widget->accessibleName());
}

bool HasTip(QWidget* widget)
{
    return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractSlider*>(widget);
}

// What the form's description fixes: a control's caption or text, a
// window's title.
QString CaptionOf(QWidget* widget)
{
    if (widget->isWindow())
        return widget->windowTitle();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    return {};
}

const QLocale TraditionalChinese(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);

struct ShownText {
    const char* What;
    QString Text;
};

// What the histogram window and a viewer of the result show of their own
// while a picture is loaded, made gray and turned by 90 degrees: their
// titles, check boxes, statistics lines, status lines and pixel readout.
std::vector<ShownText> TextsShownBeside(TForm1& form, RecordingDialogs& dialogs, const QString& picture)
{
    std::vector<ShownText> texts;
    HistogramWindow* histogram = HistogramWindow::ShowFor(&form);
    histogram->WaitUntilCounted();
    texts.push_back({"histogram title", histogram->windowTitle()});
    for (QCheckBox* box :
         {histogram->GrayShown, histogram->RedShown, histogram->GreenShown, histogram->BlueShown, histogram->Logarithmic})
        texts.push_back({"check box", box->text()});
    texts.push_back({"empty source's statistics", histogram->SourceStatistics->text()});
    texts.push_back({"empty result's statistics", histogram->ResultStatistics->text()});

    dialogs.FileNames = {picture};
    form.Button1->click();
    form.Button3->click();  // gray
    histogram->WaitUntilCounted();
    texts.push_back({"source's statistics", histogram->SourceStatistics->text()});
    texts.push_back({"gray result's statistics", histogram->ResultStatistics->text()});
    texts.push_back({"pixel readout", PixelReadout(form.Image1->Picture()->Bitmap(), 5, 7)});

    ViewerWindow* viewer = OpenViewer(form.Image2);
    if (!viewer)
        return texts;
    PictureCanvas& canvas = *viewer->Canvas;
    texts.push_back({"viewer title", viewer->windowTitle()});
    QTest::keyPress(&canvas, Qt::Key_Space);
    texts.push_back({"other pane's status", viewer->CompareStatus->text()});
    QTest::keyRelease(&canvas, Qt::Key_Space);
    QTest::keyClick(&canvas, Qt::Key_S);
    texts.push_back({"split status", viewer->CompareStatus->text()});
    QTest::keyClick(&canvas, Qt::Key_S);
    QTest::keyClick(&canvas, Qt::Key_D);
    canvas.WaitUntilDifferenceMade();
    QCoreApplication::processEvents();
    texts.push_back({"difference status", viewer->CompareStatus->text()});
    QTest::keyClick(&canvas, Qt::Key_D);

    form.Edit2->setText("90");
    form.Button7->click();
    histogram->WaitUntilCounted();
    texts.push_back({"turned result's statistics", histogram->ResultStatistics->text()});
    texts.push_back({"viewer title after turning", viewer->windowTitle()});
    texts.push_back({"different sizes status", viewer->CompareStatus->text()});
    return texts;
}

QString TextOf(const std::vector<ShownText>& texts, std::string_view what)
{
    for (const ShownText& text : texts)
        if (text.What == what)
            return text.Text;
    return {};
}

// The numbers of a text, in their order.
QStringList NumbersIn(const QString& text)
{
    QStringList numbers;
    for (const QRegularExpressionMatch& match : QRegularExpression(QStringLiteral("\\d+(?:\\.\\d+)?")).globalMatch(text))
        numbers.push_back(match.captured());
    return numbers;
}

}  // namespace

TEST_F(WindowTest, EveryControlOfTheThreeWindowsIsExplained)
{
    const std::vector<QWidget*> widgets = EveryWidgetOf(form);
    ASSERT_GE(widgets.size(), 25u + 2 * 5 + 10);  // the form and its 24 controls, two viewers, the histogram window
    for (QWidget* widget : widgets) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr) << Described(widget).toStdString();
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << Described(widget).toStdString();
        EXPECT_FALSE(accessible->text(QAccessible::Description).isEmpty()) << Described(widget).toStdString();
        if (!widget->isWindow()) {
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << Described(widget).toStdString();
        }
        if (HasTip(widget)) {
            EXPECT_FALSE(widget->toolTip().isEmpty()) << Described(widget).toStdString();
            EXPECT_FALSE(widget->toolTip().contains(QLatin1Char('\n'))) << Described(widget).toStdString();
        }
    }
}

// A screen reader reads a label as the label of its buddy, and the buddy as
// labelled by it.
TEST_F(WindowTest, EveryLabelIsTheLabelOfWhatItDescribes)
{
    int labels = 0;
    for (QWidget* widget : EveryWidgetOf(form)) {
        auto* label = qobject_cast<QLabel*>(widget);
        if (!label)
            continue;
        ++labels;
        ASSERT_NE(label->buddy(), nullptr) << Described(label).toStdString();
        QAccessibleInterface* buddy = QAccessible::queryAccessibleInterface(label->buddy());
        bool labelled = false;
        for (const auto& [other, relation] : buddy->relations(QAccessible::Label))
            labelled = labelled || other->object() == label;
        EXPECT_TRUE(labelled) << Described(label).toStdString();
    }
    EXPECT_EQ(labels, 2 + 3 * 2 + 2);
    EXPECT_EQ(form.Label1->buddy(), form.ScrollBar1);
    EXPECT_EQ(form.Label2->buddy(), form.ScrollBar2);
}

TEST_F(WindowTest, TraditionalChineseTranslatesEveryTextAndNoCaption)
{
    const std::vector<QWidget*> english = EveryWidgetOf(form);
    const Translation translation(TraditionalChinese);
    ASSERT_TRUE(translation.Installed());
    TForm1 translatedForm;
    const std::vector<QWidget*> translated = EveryWidgetOf(translatedForm);
    ASSERT_EQ(translated.size(), english.size());
    for (std::size_t i = 0; i < english.size(); ++i) {
        const std::string what = Described(english[i]).toStdString();
        // The form's captions are fixed; the other windows' are this
        // program's own and speak the user's language.
        if (english[i]->window() == &form) {
            EXPECT_EQ(CaptionOf(translated[i]), CaptionOf(english[i])) << what;
        } else if (CaptionOf(english[i]).contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) {
            EXPECT_NE(CaptionOf(translated[i]), CaptionOf(english[i])) << what;
        }
        const std::pair<QString, QString> texts[] = {
            {english[i]->accessibleName(), translated[i]->accessibleName()},
            {english[i]->accessibleDescription(), translated[i]->accessibleDescription()},
            {english[i]->toolTip(), translated[i]->toolTip()},
        };
        for (const auto& [inEnglish, inChinese] : texts) {
            EXPECT_EQ(inChinese.isEmpty(), inEnglish.isEmpty()) << what;
            if (!inEnglish.isEmpty()) {
                EXPECT_NE(inChinese, inEnglish) << what;
            }
        }
    }
    EXPECT_EQ(translatedForm.Button4->toolTip(),
              QString::fromUtf8("灰階值大於臨界值處為白色，其餘為黑色；灰階值 = 0.299 R + 0.587 G + 0.114 B，"
                                "無條件捨去，因此白色為 254"));
    EXPECT_EQ(translatedForm.Button4->text(), QString::fromUtf8("二值化"));
}

TEST_F(WindowTest, TraditionalChineseTranslatesTheViewerAndHistogramTextsAndKeepsTheirNumbers)
{
    form.show();
    const QString picture = Path(QStringLiteral("pattern.bmp"));
    Pattern(64, 48).SaveToFile(picture);
    const std::vector<ShownText> english = TextsShownBeside(form, dialogs, picture);
    ASSERT_EQ(english.size(), 18u);
    const Translation translation(TraditionalChinese);
    ASSERT_TRUE(translation.Installed());
    TForm1 translatedForm;
    translatedForm.show();
    const std::vector<ShownText> translated = TextsShownBeside(translatedForm, dialogs, picture);
    ASSERT_EQ(translated.size(), english.size());
    for (std::size_t i = 0; i < english.size(); ++i) {
        const std::string what = std::string(english[i].What) + ": " + english[i].Text.toStdString();
        EXPECT_NE(translated[i].Text, english[i].Text) << what;
        EXPECT_EQ(NumbersIn(translated[i].Text), NumbersIn(english[i].Text)) << what;
    }
    EXPECT_EQ(TextOf(translated, "check box"), QString::fromUtf8("灰階"));
    const int differing = ChangedPixels(Pattern(64, 48), Processed(Pattern(64, 48), imaging::Grayscale));
    EXPECT_EQ(TextOf(english, "difference status"), QStringLiteral("%1 pixels differ").arg(differing));
    EXPECT_EQ(TextOf(translated, "difference status"), QString::fromUtf8("%1 個像素不同").arg(differing));
}

// Every text the window program passes through tr() has its Traditional
// Chinese translation: the translation file, brought up to date with the
// sources as the update_translations target does, holds no unfinished one.
TEST(Translation, TraditionalChineseHasEveryText)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString ts = folder.filePath(QStringLiteral("bmplab_zh_TW.ts"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PROJECT_SOURCE_DIR "/translations/bmplab_zh_TW.ts"), ts));
    QFile::setPermissions(ts, QFile::ReadOwner | QFile::WriteOwner);
    QProcess lupdate;
    lupdate.start(QStringLiteral(LUPDATE), {QStringLiteral(PROJECT_SOURCE_DIR "/app"), QStringLiteral("-ts"), ts,
                                            QStringLiteral("-locations"), QStringLiteral("none"),
                                            QStringLiteral("-no-obsolete"), QStringLiteral("-silent")});
    ASSERT_TRUE(lupdate.waitForFinished(60000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
    QFile file(ts);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    ASSERT_TRUE(text.contains(QStringLiteral("<source>Histogram - %1</source>")));
    const QRegularExpression unfinished(QStringLiteral("<source>([^<]*)</source>\\s*(?:<extracomment>[^<]*</extracomment>\\s*)?"
                                                       "<translation type=\"unfinished\""));
    for (const QRegularExpressionMatch& match : unfinished.globalMatch(text))
        ADD_FAILURE() << "not translated: " << match.captured(1).toStdString();
}

// The program carries Traditional Chinese; any other language keeps the
// English texts.
TEST(Translation, IsChosenByTheLocale)
{
    const struct {
        QLocale Locale;
        bool Installed;
    } cases[] = {
        {TraditionalChinese, true},
        {QLocale(QStringLiteral("zh_TW")), true},
        {QLocale(QLocale::English, QLocale::UnitedStates), false},
        {QLocale::c(), false},
    };
    for (const auto& c : cases) {
        const Translation translation(c.Locale);
        EXPECT_EQ(translation.Installed(), c.Installed) << c.Locale.name().toStdString();
    }
    const Translation chinese(TraditionalChinese);
    EXPECT_EQ(QCoreApplication::translate("ControlTexts", "Grayscale"), QString::fromUtf8("灰階"));
}
