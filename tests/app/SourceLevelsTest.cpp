#include "app/SourceLevels.h"
#include "tests/app/CliResult.h"
#include "tests/app/TestPictures.h"
#include "tests/app/WindowFixture.h"
#include "tests/imaging/ThreadsRefused.h"

namespace {

const imaging::Operation& Contrast = imaging::OperationOf(imaging::OperationId::Contrast);
const imaging::Operation& GrayContrast = imaging::OperationOf(imaging::OperationId::GrayContrast);

// Presses a stretch's button (對比 or 灰階對比), saves the result as the
// n-th file, and expects the bytes bmplab-cli writes for source.bmp.
class StretchTest : public WindowTest {
protected:
    void ExpectSavedStretchIsTheCommandLines(QPushButton* button, int n)
    {
        button->click();
        const QString windowFile = Path(QStringLiteral("window%1.bmp").arg(n));
        dialogs.FileNames = {windowFile};
        form.Button2->click();
        EXPECT_EQ(ReadFile(windowFile),
                  CliResult(button == form.Button14 ? Contrast : GrayContrast, 0, Path(QStringLiteral("source.bmp")),
                            Path(QStringLiteral("cli%1.bmp").arg(n))));
    }
};

}  // namespace

// The stretches take their means from counts of the source made once, when
// the pane takes it: pressing them again and again counts nothing more, a
// new source is counted once again, and every result is the command line's.
TEST_F(StretchTest, StretchesTakeTheSourcesLevelsCountedOncePerPicture)
{
    SourceLevels* const levels = SourceLevels::Of(form.Image1);
    int saved = 0;
    for (const TBitmap& picture : {Pattern(700, 500), Pattern(301, 97)}) {
        const std::int64_t before = levels->Counts();
        Load(picture);
        for (QPushButton* button : {form.Button14, form.Button15, form.Button14, form.Button15}) {
            ExpectSavedStretchIsTheCommandLines(button, ++saved);
        }
        EXPECT_EQ(levels->Counts(), before + 1);
    }
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}

// Without a thread to count in the background, the first stretch counts
// the source when it is pressed, and the next ones take those counts.
TEST_F(StretchTest, StretchesCountTheSourceAtThePressWhenNoThreadStarts)
{
    const ThreadsRefused refused;
    Load(Pattern(300, 200));
    SourceLevels* const levels = SourceLevels::Of(form.Image1);
    EXPECT_EQ(levels->Counts(), 0);
    int saved = 0;
    for (QPushButton* button : {form.Button15, form.Button14}) {
        ExpectSavedStretchIsTheCommandLines(button, ++saved);
        EXPECT_EQ(levels->Counts(), 1);
    }
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}
