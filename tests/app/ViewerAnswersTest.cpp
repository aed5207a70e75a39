// The viewer answers while the reduced copy it draws is still being made: a
// paint draws what is ready and the accessible tree is read without waiting
// for pixels; the copy is drawn once it is made.
#include "tests/app/OpenViewer.h"
#include "tests/app/WindowFixture.h"

#include "pictures/PixelsInProgress.h"

#include <QAccessible>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using ViewerAnswersTest = WindowTest;

constexpr int Side = 2400;
// Rows from here on wait for the gate: the form's panes show none of them.
constexpr int HeldFromRow = 1024;
const QRgb Colour = qRgb(10, 200, 60);

// Holds whoever comes until it is opened; opens by itself after a minute,
// so that a test of something that waits fails instead of hanging. Shared
// by the picture's maker, which may outlive the test's scope.
class Gate {
public:
    Gate()
        : watchdog_([this] {
              std::unique_lock lock(mutex_);
              if (!changed_.wait_for(lock, std::chrono::minutes(1), [&] { return open_; })) {
                  openedByWatchdog_ = true;
                  open_ = true;
                  changed_.notify_all();
              }
          })
    {
    }
    ~Gate()
    {
        Open();
        watchdog_.join();
    }
    void Pass()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return open_; });
    }
    void Open()
    {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool OpenedByWatchdog()
    {
        const std::lock_guard lock(mutex_);
        return openedByWatchdog_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    bool openedByWatchdog_ = false;
    std::thread watchdog_;
};

// A picture of Colour whose rows from HeldFromRow on are made once gate opens.
TBitmap HeldPicture(const std::shared_ptr<Gate>& gate)
{
    auto pixels = std::make_shared<PixelBuffer>(Side, Side);
    pixels->ClearPadding();
    auto made = std::make_shared<PixelsInProgress>(Side, Side, [gate, pixels](const PixelsInProgress::Part& part) {
        if (part.Bottom > HeldFromRow)
            gate->Pass();
        for (int y = part.Top; y < part.Bottom; ++y)
            for (int x = part.Left; x < part.Right; ++x) {
                std::uint8_t* pixel = pixels->Rows().ScanLine(y) + 3 * x;
                pixel[0] = qBlue(Colour);
                pixel[1] = qGreen(Colour);
                pixel[2] = qRed(Colour);
            }
    });
    return TBitmap(pixels, made);
}

// Reads every node's name, description, value and place; returns how many.
int ReadAccessibleTree(QAccessibleInterface* node)
{
    if (!node || !node->isValid())
        return 0;
    node->text(QAccessible::Name);
    node->text(QAccessible::Description);
    node->text(QAccessible::Value);
    node->rect();
    int nodes = 1;
    for (int child = 0; child < node->childCount(); ++child)
        nodes += ReadAccessibleTree(node->child(child));
    return nodes;
}

QRgb MiddleOf(PictureCanvas& canvas)
{
    const QImage shown = canvas.grab().toImage();
    return shown.pixel(shown.width() / 2, shown.height() / 2) | 0xff000000;
}

}  // namespace

TEST_F(ViewerAnswersTest, PaintsAndTheAccessibleTreeDoNotWaitForAReducedCopyBeingMade)
{
    const auto gate = std::make_shared<Gate>();
    form.show();
    form.Image2->Picture()->Assign(HeldPicture(gate));
    ViewerWindow* viewer = OpenViewer(form.Image2);
    ASSERT_NE(viewer, nullptr);
    PictureCanvas& canvas = *viewer->Canvas;
    QApplication::processEvents();
    ASSERT_LT(canvas.Scale(), 1) << "the picture is drawn reduced";

    const QRgb beforeMade = MiddleOf(canvas);
    EXPECT_GT(ReadAccessibleTree(QAccessible::queryAccessibleInterface(&form)), 1);
    EXPECT_GT(ReadAccessibleTree(QAccessible::queryAccessibleInterface(viewer)), 1);
    EXPECT_FALSE(gate->OpenedByWatchdog()) << "the paint or the tree read waited for the copy";
    EXPECT_NE(beforeMade, Colour);

    gate->Open();
    canvas.WaitUntilReduced();
    QApplication::processEvents();
    EXPECT_EQ(MiddleOf(canvas), Colour);
}
