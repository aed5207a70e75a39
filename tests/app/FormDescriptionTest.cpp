/*
 * Checks that the main window is built as its form describes: the title, position, size and fonts
 * with their fallback faces, each control's place and caption, the starting values, the dialog
 * filters and the tab order. ControlTable supplies one expected row per child widget, in the order
 * the form creates them. The creation-order test walks that table beside the form's widget
 * children, using CaptionOf to read the text of whichever kind of control a row names. All tests
 * run on the WindowTest fixture's form.
 */
#include "tests/app/WindowFixture.h"

#include <QFontInfo>

namespace {

// One expected control: the name only labels failure messages, and Place is compared with the
// widget's geometry in its parent's coordinates.
struct Placed {
    const char* Name;
    QWidget* Widget;
    QRect Place;
    const char* Caption;  // nullptr for the panes and scroll bars
};

// Rows must stay in the form's creation order, because the test matches row i against child i; a
// new control needs its row at the same position. An empty caption, as for Edit1 and Edit3, is
// still checked and requires blank text, unlike nullptr, which skips the check.
std::vector<Placed> ControlTable(TForm1& f)
{
    return {
        {"Image1", f.Image1, {0, 0, 321, 241}, nullptr},
        {"Image2", f.Image2, {320, 0, 321, 241}, nullptr},
        {"Label1", f.Label1, {360, 248, 96, 15}, "二值化臨界值"},
        {"Label2", f.Label2, {376, 272, 80, 15}, "亮度增減量"},
        {"Button1", f.Button1, {8, 248, 57, 25}, "Laod"},
        {"Button2", f.Button2, {440, 296, 75, 25}, "Save"},
        {"ScrollBar1", f.ScrollBar1, {464, 248, 121, 17}, nullptr},
        {"Edit1", f.Edit1, {592, 245, 41, 23}, ""},
        {"Button3", f.Button3, {64, 248, 49, 25}, "灰階"},
        {"Button4", f.Button4, {112, 248, 65, 25}, "二值化"},
        {"Button5", f.Button5, {176, 248, 57, 25}, "LPF"},
        {"Button6", f.Button6, {232, 248, 75, 25}, "邊緣偵測"},
        {"Button7", f.Button7, {232, 272, 75, 25}, "任意角度旋轉"},
        {"Edit2", f.Edit2, {312, 272, 25, 23}, "45"},
        {"Button8", f.Button8, {8, 272, 57, 25}, "MPF"},
        {"Button9", f.Button9, {64, 272, 49, 25}, "膨脹"},
        {"Button10", f.Button10, {112, 272, 65, 25}, "侵蝕"},
        {"Button11", f.Button11, {176, 272, 57, 25}, "透明"},
        {"Button12", f.Button12, {8, 296, 57, 25}, "亮度"},
        {"Button13", f.Button13, {64, 296, 49, 25}, "底片"},
        {"Button14", f.Button14, {112, 296, 65, 25}, "對比"},
        {"Button15", f.Button15, {176, 296, 57, 25}, "灰階對比"},
        {"ScrollBar2", f.ScrollBar2, {464, 272, 121, 17}, nullptr},
        {"Edit3", f.Edit3, {592, 272, 41, 23}, ""},
    };
}

// The last cast assumes a line edit, so only rows naming a push button, a label or a line edit may
// carry a caption.
QString CaptionOf(QWidget* widget)
{
    if (auto* button = qobject_cast<QPushButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    return qobject_cast<QLineEdit*>(widget)->text();
}

}  // namespace

TEST_F(WindowTest, WindowHasItsCaptionPlaceSizeAndFont)
{
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8(
        "灰階+二值化+低(中)通率波+邊緣偵測+旋轉+侵蝕+膨脹+透明+亮度+底片+對比(彩色與灰階)"));
    EXPECT_EQ(form.pos(), QPoint(192, 114));
    EXPECT_EQ(form.size(), QSize(651, 367));
    // The window's background must match the button colour in the same palette, so no hard-coded
    // colour is needed.
    EXPECT_EQ(form.palette().color(QPalette::Window), form.palette().color(QPalette::Button));
    // The global Form1 must point at this fixture's form.
    EXPECT_EQ(Form1, &form);
    EXPECT_TRUE(form.DoubleBuffered);
}

TEST_F(WindowTest, FontsFallBackWhereTheirFacesAreMissing)
{
    // Families are listed in order, with the second face used where the first is not installed;
    // sizes are in pixels, and pixelSize() gives -1 for a font sized in points.
    const struct {
        QWidget* Widget;
        QStringList Families;
        int PixelSize;
    } cases[] = {
        {&form, {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")}, 13},
        {form.Button1, {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")}, 13},
        {form.Button7, {QString::fromUtf8("新細明體"), QStringLiteral("AR PL UMing TW")}, 11},
        {form.Button15, {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")}, 11},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Widget->font().families(), c.Families);
        EXPECT_EQ(c.Widget->font().pixelSize(), c.PixelSize);
    }
}

TEST_F(WindowTest, EveryControlHasItsPlaceAndCaptionInCreationOrder)
{
    const std::vector<Placed> table = ControlTable(form);
    QList<QWidget*> created;
    // children() keeps insertion order; children that are not widgets are skipped, so only widgets
    // count against the table.
    for (QObject* child : form.children())
        if (auto* widget = qobject_cast<QWidget*>(child))
            created << widget;
    // ASSERT rather than EXPECT, so a count mismatch stops the test before created[i] could be
    // read out of range.
    ASSERT_EQ(created.size(), static_cast<qsizetype>(table.size()));
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Placed& c = table[i];
        EXPECT_EQ(created[i], c.Widget) << c.Name;
        EXPECT_EQ(c.Widget->geometry(), c.Place) << c.Name;
        // Rows with nullptr (images and scroll bars) get only their identity and geometry checked.
        if (c.Caption) {
            EXPECT_EQ(CaptionOf(c.Widget), QString::fromUtf8(c.Caption)) << c.Name;
        }
    }
}

TEST_F(WindowTest, ControlsStartWithTheirValues)
{
    EXPECT_EQ(form.ScrollBar1->minimum(), 0);
    EXPECT_EQ(form.ScrollBar1->maximum(), 255);
    EXPECT_EQ(form.ScrollBar1->value(), 125);
    EXPECT_EQ(form.ScrollBar2->minimum(), -255);
    EXPECT_EQ(form.ScrollBar2->maximum(), 255);
    EXPECT_EQ(form.ScrollBar2->value(), 100);
    EXPECT_EQ(form.ScrollBar1->orientation(), Qt::Horizontal);
    EXPECT_TRUE(form.Edit1->isReadOnly());
    EXPECT_FALSE(form.Edit2->isReadOnly());
    EXPECT_FALSE(form.Edit3->isReadOnly());
    // Neither pane holds a picture before anything is loaded.
    EXPECT_TRUE(Source().Empty());
    EXPECT_TRUE(Result().Empty());
    EXPECT_FALSE(form.Image2->AutoSize());
    EXPECT_EQ(form.OpenPictureDialog1.Filter, QStringLiteral("Bitmaps (*.bmp)|*.bmp"));
    EXPECT_EQ(form.SavePictureDialog1.Filter,
              QStringLiteral("Bitmaps (*.bmp)|*.bmp|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg"));
}

TEST_F(WindowTest, TabOrderFollowsTheRowsAndSkipsLabelsAndPanes)
{
    const QList<QWidget*> expected{form.Button1, form.Button2, form.ScrollBar1, form.Edit1, form.Button3,
                                   form.Button4, form.Button5, form.Button6, form.Button7, form.Edit2,
                                   form.Button8, form.Button9, form.Button10, form.Button11, form.Button12,
                                   form.Button13, form.Button14, form.Button15, form.ScrollBar2, form.Edit3};
    QList<QWidget*> order;
    QWidget* widget = form.Button1;
    // Goes once round the focus chain starting at Button1, keeping only the form's direct children
    // that take Tab focus; the form itself and any nested widgets in the chain are dropped.
    do {
        if (widget->parent() == &form && (widget->focusPolicy() & Qt::TabFocus))
            order << widget;
        widget = widget->nextInFocusChain();
    } while (widget != form.Button1);
    EXPECT_EQ(order, expected);
    // Images and labels must take no focus at all, not merely be left out of the Tab order.
    for (QWidget* unfocused : {static_cast<QWidget*>(form.Image1), static_cast<QWidget*>(form.Image2),
                               static_cast<QWidget*>(form.Label1), static_cast<QWidget*>(form.Label2)})
        EXPECT_EQ(unfocused->focusPolicy(), Qt::NoFocus);
}
