#include "app/TForm1.h"

#include "app/Bind.h"
#include "app/ControlTexts.h"

#include "platform/TApplication.h"

#include <QFont>
#include <QMouseEvent>

TForm1* Form1 = nullptr;

namespace {

QFont FontOf(const QStringList& families, int pixelSize)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    return font;
}

const QStringList TimesNewRoman{QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")};
const QStringList MingLiU{QStringLiteral("新細明體"), QStringLiteral("AR PL UMing TW")};

// A button without a handler runs an operation, bound with the others.
QPushButton* NewButton(TForm1* form, int left, int top, int width, const char* caption,
                       void (TForm1::*onClick)() = nullptr)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), form);
    button->setGeometry(left, top, width, 25);
    if (onClick)
        Bind(form, button, &QPushButton::clicked, onClick);
    return button;
}

QLineEdit* NewEdit(QWidget* parent, int left, int top, int width, const char* text)
{
    auto* edit = new QLineEdit(QString::fromUtf8(text), parent);
    edit->setGeometry(left, top, width, 23);
    return edit;
}

QScrollBar* NewScrollBar(QWidget* parent, int left, int top, int min, int max, int position)
{
    auto* scrollBar = new QScrollBar(Qt::Horizontal, parent);
    scrollBar->setGeometry(left, top, 121, 17);
    scrollBar->setFocusPolicy(Qt::StrongFocus);  // it has its place in the tab order
    scrollBar->setRange(min, max);
    // A click beside the thumb moves it by one, and the thumb keeps its
    // smallest size.
    scrollBar->setPageStep(1);
    scrollBar->setValue(position);
    return scrollBar;
}

QLabel* NewLabel(QWidget* parent, int left, int top, int width, const char* caption)
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setGeometry(left, top, width, 15);
    // A press on a label goes nowhere, not to the window beneath.
    label->setAttribute(Qt::WA_NoMousePropagation);
    return label;
}

TImage* NewImage(QWidget* parent, int left)
{
    auto* image = new TImage(parent);
    image->setGeometry(left, 0, 321, 241);
    return image;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    Form1 = this;
    setWindowTitle(QString::fromUtf8(
        "灰階+二值化+低(中)通率波+邊緣偵測+旋轉+侵蝕+膨脹+透明+亮度+底片+對比(彩色與灰階)"));
    move(192, 114);
    resize(651, 367);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));  // clBtnFace
    setPalette(colours);
    setFont(FontOf(TimesNewRoman, 13));

    CreateComponents();
    SetTabOrder();
    BindOperationControls();
    AddShortcuts();
    AddDropAndTips();
    ControlTexts::Explain(*this);
    FormCreate();
}

TForm1::~TForm1()
{
    // The windows of its own read the panes, the histogram window on a
    // thread of its own and from the source pane's levels: they go first.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isWindow())
            delete child;
    if (Form1 == this)
        Form1 = nullptr;
}

// The form description, in the order of creation: later controls lie above
// earlier ones, so a result pane grown by AutoSize stays under the controls.
void TForm1::CreateComponents()
{
    Image1 = NewImage(this, 0);
    // The overlay's press copies the source: on one still arriving, once it
    // is whole.
    connect(Image1, &TImage::MouseDown, this, [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        WhenSourceRead([=, this] { Application->Handle([&] { Image1MouseDown(button, shift, x, y); }); });
    });
    Image2 = NewImage(this, 320);
    Label1 = NewLabel(this, 360, 248, 96, "二值化臨界值");
    Label2 = NewLabel(this, 376, 272, 80, "亮度增減量");
    Button1 = NewButton(this, 8, 248, 57, "Laod", &TForm1::Button1Click);
    Button2 = NewButton(this, 440, 296, 75, "Save", &TForm1::Button2Click);
    ScrollBar1 = NewScrollBar(this, 464, 248, 0, 255, 125);
    Edit1 = NewEdit(this, 592, 245, 41, "");
    Edit1->setReadOnly(true);
    Button3 = NewButton(this, 64, 248, 49, "灰階");
    Button4 = NewButton(this, 112, 248, 65, "二值化");
    Button5 = NewButton(this, 176, 248, 57, "LPF");
    Button6 = NewButton(this, 232, 248, 75, "邊緣偵測");
    Button7 = NewButton(this, 232, 272, 75, "任意角度旋轉");
    Button7->setFont(FontOf(MingLiU, 11));
    Edit2 = NewEdit(this, 312, 272, 25, "45");
    Button8 = NewButton(this, 8, 272, 57, "MPF");
    Button9 = NewButton(this, 64, 272, 49, "膨脹");
    Button10 = NewButton(this, 112, 272, 65, "侵蝕");
    Button11 = NewButton(this, 176, 272, 57, "透明", &TForm1::Button11Click);
    Button12 = NewButton(this, 8, 296, 57, "亮度");
    Button13 = NewButton(this, 64, 296, 49, "底片");
    Button14 = NewButton(this, 112, 296, 65, "對比");
    Button15 = NewButton(this, 176, 296, 57, "灰階對比");
    Button15->setFont(FontOf(TimesNewRoman, 11));
    ScrollBar2 = NewScrollBar(this, 464, 272, -255, 255, 100);
    Edit3 = NewEdit(this, 592, 272, 41, "");

    OpenPictureDialog1.Filter = QStringLiteral("Bitmaps (*.bmp)|*.bmp");
    SavePictureDialog1.Filter = QStringLiteral(
        "Bitmaps (*.bmp)|*.bmp|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg");
}

void TForm1::SetTabOrder()
{
    QWidget* const order[] = {Button1, Button2, ScrollBar1, Edit1, Button3, Button4, Button5,
                              Button6, Button7, Edit2, Button8, Button9, Button10, Button11,
                              Button12, Button13, Button14, Button15, ScrollBar2, Edit3};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void TForm1::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    Application->Handle([&] { FormMouseDown(event->button(), event->modifiers(), at.x(), at.y()); });
}

void TForm1::FormCreate()
{
    Form1->DoubleBuffered = true;
}
