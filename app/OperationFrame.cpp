/*
 * Runs one operation control: it takes the value from the control's slider or text, shows it if
 * asked, and checks that the source is loaded when the control is guarded. It may load the test
 * picture into the source first, then makes the result in the background under a busy cursor and
 * assigns it to the result pane.
 */
#include "app/OperationFrame.h"

#include "app/BusyCursor.h"
#include "app/SourceLevels.h"

#include "pictures/RunOperation.h"
#include "platform/ShowMessage.h"
#include "platform/StrToInt.h"

int OperationValue(const OperationControl& control)
{
    // A slider wins over text; a control with neither runs with 0.
    if (control.ValueSlider)
        return control.ValueSlider->value();
    if (control.ValueText)
        return StrToInt(control.ValueText->text());
    return 0;
}

bool SourcePictureLoadedOrReported(const TImage& source)
{
    if (!source.Picture()->Bitmap().Empty())
        return true;
    ShowMessage(QString::fromUtf8("請載入圖檔!!"));
    return false;
}

void RunOperationControl(const OperationControl& control, TImage& source, TImage& result)
{
    // Unguarded controls go on even when the source pane is empty.
    if (control.Guarded && !SourcePictureLoadedOrReported(source))
        return;
    if (control.Operation->SizeOf)
        result.SetAutoSize(true);
    const int value = OperationValue(control);
    if (control.ShowsValue)
        control.ShowsValue->setText(QString::number(value));
    ShowResult(result, [&] {
        TBitmap picture = source.Picture()->Bitmap();
        if (control.OnTestPicture) {
            // A test picture that cannot be read leaves both panes as they were.
            picture.LoadFromFile(QStringLiteral("test.bmp"));
            source.Picture()->Assign(picture);
        }
        imaging::PartSetting setting{value};
        // Means come from picture, which after the test-picture load is the new source.
        if (control.Operation->MeansOf)
            setting.Means = control.Operation->MeansOf(SourceLevels::Of(&source)->LevelsOf(picture));
        // What the result pane shows is made first.
        return RunOperationInBackground(*control.Operation, setting, picture,
                                        PartOfRect(result.visibleRegion().boundingRect()));
    });
}

void ShowResult(TImage& result, const std::function<TBitmap()>& make)
{
    // The busy cursor spans both making and assigning; if make throws, Assign never runs and the
    // result pane keeps its picture.
    BusyCursor busy;
    result.Picture()->Assign(make());
}
