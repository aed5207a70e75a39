// The texts of every control, one table per window. Each says what the
// control does as the code behind it does it: the formulas are those of the
// pixel work (gray level, filters, rotation, stretch), so a text changes
// with the operation it describes.
#include "app/ControlTexts.h"

#include "app/HistogramWindow.h"
#include "app/TForm1.h"
#include "app/ViewerWindow.h"

#include <initializer_list>

namespace {

// One control's entry in a table; Control is only used, never deleted, and must point to a control
// that already exists when Give runs.
struct Texts {
    QWidget* Control;
    QString Name;
    QString Description;
    // Left empty by default: Give then does not touch the control's tooltip at all.
    QString ToolTip = {};  // for buttons and sliders
};

// Applies the entries in table order: each control always gets its accessible name and
// description, and a tooltip only when its entry has one.
void Give(std::initializer_list<Texts> table)
{
    for (const Texts& texts : table) {
        texts.Control->setAccessibleName(texts.Name);
        texts.Control->setAccessibleDescription(texts.Description);
        // An empty ToolTip skips setToolTip, so an entry without a tooltip keeps whatever tooltip
        // the control already had instead of clearing it.
        if (!texts.ToolTip.isEmpty())
            texts.Control->setToolTip(texts.ToolTip);
    }
}

}  // namespace

// Gives the main window its own description and then each pane, label, button, slider and edit box
// its texts, and finally ties each label to its slider. It must run after the form has built its
// controls, because every entry dereferences a form member without a null check.
void ControlTexts::Explain(TForm1& form)
{
    // The shortcut named here is only described; this text binds nothing, so a changed shortcut
    // must be changed in this sentence too.
    form.setAccessibleDescription(
        tr("Loads a picture into the left pane and shows the result of each button or slider in the right pane; "
           "Ctrl+H opens the histogram window"));
    // The descriptions restate the pixel formulas and the files read from the current folder; they
    // document behaviour only, so when an operation's code changes, its entry here must be changed
    // with it or the tooltip will describe the old behaviour.
    Give({
        {form.Image1, tr("Source picture"),
         tr("The picture every operation starts from, drawn at its own size from the top-left corner; hovering "
            "shows the pixel under the mouse, a press copies the picture into the result with the pressed colour "
            "transparent")},
        {form.Image2, tr("Result picture"),
         tr("The result of the last operation, which Save writes; hovering shows the pixel under the mouse, a "
            "double click opens a viewer of the whole picture")},
        {form.Label1, tr("Binarization threshold"), tr("Names the threshold slider beside it")},
        {form.Label2, tr("Brightness change"), tr("Names the brightness slider beside it")},
        {form.Button1, tr("Load"), tr("Opens a file dialog and shows the chosen picture in the source pane; the result pane keeps its picture"),
         tr("Loads a picture file into the source pane (Ctrl+O)")},
        {form.Button2, tr("Save"),
         tr("Asks for a file name, and before it replaces an existing file; writes through a temporary file, so a "
            "failed save leaves the old file as it was"),
         tr("Saves the result pane's picture in the kind its file name's extension names, BMP when it names none "
            "that can be written (Ctrl+S)")},
        {form.ScrollBar1, tr("Binarization threshold"),
         tr("Moving it binarizes the source picture at once and shows the threshold in the box beside it"),
         tr("Threshold 0..255: each step binarizes the source, white where its gray level is above the threshold")},
        {form.Edit1, tr("Threshold"), tr("The binarization threshold, shown once the slider moves or 二值化 runs")},
        {form.Button3, tr("Grayscale"), tr("Makes the result a gray picture of the source"),
         tr("Every pixel becomes its gray level: 0.299 R + 0.587 G + 0.114 B, truncated, so white becomes 254")},
        {form.Button4, tr("Binarize"),
         tr("Binarizes the source at the threshold slider's value and shows the threshold in the box beside the "
            "slider"),
         tr("White where the gray level is above the threshold, black elsewhere; gray level = 0.299 R + 0.587 G + "
            "0.114 B, truncated, so white is 254")},
        {form.Button5, tr("Low-pass filter"),
         tr("Smooths the source: each pixel becomes the mean of the blue values of the 3×3 pixels around it, in all "
            "three channels"),
         tr("3×3 mean of the blue channel, truncated, as a gray picture; outside the picture counts as 0")},
        {form.Button6, tr("Edge detection"),
         tr("Bright where the blue values change across a pixel's 3×3 neighbourhood, black where they are even"),
         tr("Blue channel: |sum of the 3 below − sum of the 3 above| / 4 + |sum of the 3 left − sum of the 3 right| / "
            "4, each truncated, as a gray picture; outside the picture counts as 0")},
        {form.Button7, tr("Rotate"),
         tr("Turns by angle × 6.2832 / 360 radians, each result pixel taking the source pixel it maps back to "
            "(truncated, no interpolation); from then on the result pane takes each result's size"),
         tr("Turns the source clockwise by the whole degrees in the box beside it, about its top-left corner, "
            "white around it")},
        {form.Edit2, tr("Angle"), tr("The rotation's angle in whole degrees, clockwise, read when 任意角度旋轉 is pressed")},
        {form.Button8, tr("Median filter"),
         tr("Removes specks: each pixel becomes the median of the blue values of the 3×3 pixels around it, in all "
            "three channels"),
         tr("3×3 median of the blue channel, as a gray picture; outside the picture counts as 0")},
        {form.Button9, tr("Dilation"),
         tr("Reads test.bmp from the current folder into the source pane and dilates it into the result pane"),
         tr("Loads test.bmp as the source, then each pixel becomes the sum of its eight neighbours' blue values, "
            "at most 255, as a gray picture; outside the picture counts as 0")},
        {form.Button10, tr("Erosion"),
         tr("Reads test.bmp from the current folder into the source pane and erodes it into the result pane"),
         tr("Loads test.bmp as the source, then each pixel becomes the bitwise AND of the 3×3 blue values, as a "
            "gray picture; outside the picture counts as 0")},
        {form.Button11, tr("Transparent"),
         tr("Reads color.bmp from the current folder into the source pane and asks for a press on it; a press on "
            "the window's free area makes the result opaque again"),
         tr("Loads color.bmp as the source; a press on it then copies it into the result with the pressed colour "
            "transparent")},
        {form.Button12, tr("Brightness"), tr("Brightens or darkens the source by the brightness slider's value"),
         tr("Adds the brightness slider's value (−255..255) to every red, green and blue value, within 0..255")},
        {form.Button13, tr("Negative"), tr("Makes the result the negative of the source"),
         tr("Every red, green and blue value v becomes 255 − v")},
        {form.Button14, tr("Contrast stretch"), tr("Stretches each colour channel of the source away from its mean"),
         tr("Each channel's value t becomes 2t − m, within 0..255, m being that channel's truncated mean over the "
            "picture")},
        {form.Button15, tr("Gray contrast stretch"), tr("Makes the source gray and stretches its levels away from their mean"),
         tr("Gray level first (0.299 R + 0.587 G + 0.114 B, truncated), then each level t becomes 2t − m, within "
            "0..255, m being the truncated mean gray level")},
        {form.ScrollBar2, tr("Brightness change"),
         tr("Moving it changes the source's brightness at once and shows the change in the box beside it"),
         tr("Change −255..255: each step adds it to every red, green and blue value of the source, within 0..255")},
        {form.Edit3, tr("Brightness change shown"), tr("The brightness slider's value, shown once the slider moves")},
    });
    // setBuddy makes each label the label of its slider for assistive tools and lets a mnemonic in
    // the label move focus to the slider; the labels' captions stay unchanged.
    form.Label1->setBuddy(form.ScrollBar1);
    form.Label2->setBuddy(form.ScrollBar2);
}

// ofSource only chooses the canvas's name, whole source or whole result; every other text is the
// same for the viewers of both panes.
void ControlTexts::Explain(ViewerWindow& viewer, bool ofSource)
{
    viewer.setAccessibleDescription(
        tr("Shows a pane's whole picture and follows the pane; Esc closes it, H opens the histogram window"));
    // The canvas's description lists its keys and drag actions as text only; a key changed in the
    // viewer has to be changed in this sentence as well.
    Give({
        {viewer.Canvas, ofSource ? tr("Whole source picture") : tr("Whole result picture"),
         tr("+ and - or the wheel zoom, 1 shows one picture pixel per screen pixel, F fits the picture, a drag or "
            "the arrow keys pan; while the panes have the same size, Space shows the other pane, S splits source "
            "and result at a divider that a drag moves, D shows where they differ")},
        {viewer.PixelStatus, tr("Pixel under the mouse"),
         tr("x, y, red, green, blue and gray level of the pixel under the mouse")},
        {viewer.CompareStatus, tr("Comparison"), tr("What Space, S or D shows, or why the panes cannot be compared")},
        {viewer.ScaleStatus, tr("Scale"), tr("Screen pixels per picture pixel, as a percentage")},
    });
    // The braced list builds a std::initializer_list of the three status labels, each of which
    // names the canvas as its buddy, so assistive tools read them as describing it.
    for (QLabel* status : {viewer.PixelStatus, viewer.CompareStatus, viewer.ScaleStatus})
        status->setBuddy(viewer.Canvas);
}

// Gives the histogram window its description and each curve checkbox, chart and statistics label
// its texts. The checkboxes get tooltips giving the gray formula and the logarithmic scale, and
// the charts get descriptions only.
void ControlTexts::Explain(HistogramWindow& window)
{
    window.setAccessibleDescription(
        tr("The histograms of the source and the result with their statistics; Ctrl+C copies the statistics lines "
           "as text and the charts as an image, Esc closes it"));
    // Built once and used as the tooltip of both statistics labels, so the two tooltips stay word
    // for word the same.
    const QString copies = tr("Ctrl+C copies both statistics lines as text and the charts as an image");
    Give({
        {window.GrayShown, tr("Gray curve"), tr("The curve of the gray levels, on both charts and in their readouts"),
         tr("Shows or hides the gray levels' curve (0.299 R + 0.587 G + 0.114 B, truncated)")},
        {window.RedShown, tr("Red curve"), tr("The curve of the red values, on both charts and in their readouts"),
         tr("Shows or hides the red values' curve")},
        {window.GreenShown, tr("Green curve"), tr("The curve of the green values, on both charts and in their readouts"),
         tr("Shows or hides the green values' curve")},
        {window.BlueShown, tr("Blue curve"), tr("The curve of the blue values, on both charts and in their readouts"),
         tr("Shows or hides the blue values' curve")},
        {window.Logarithmic, tr("Logarithmic counts"),
         tr("Draws the counts on a logarithmic scale, so that small counts show beside large ones"),
         tr("Heights by the logarithm of 1 + count instead of the count")},
        {window.SourceChart, tr("Source histogram"),
         tr("How many pixels of the source have each level 0..255, for each curve shown; the orange line is the "
            "binarization threshold, which a drag moves; hovering shows the counts under the mouse")},
        {window.SourceStatistics, tr("Source statistics"),
         tr("Size, and the gray levels' minimum, maximum, mean and standard deviation of the source"), copies},
        {window.ResultChart, tr("Result histogram"),
         tr("How many pixels of the result have each level 0..255, for each curve shown; hovering shows the counts "
            "under the mouse")},
        {window.ResultStatistics, tr("Result statistics"),
         tr("Size, the gray levels' minimum, maximum, mean and standard deviation of the result, and, when both "
            "have the same size, how many pixels differ from the source"),
         copies},
    });
    // Each statistics label is tied to the chart of the same picture, source to source and result
    // to result.
    window.SourceStatistics->setBuddy(window.SourceChart);
    window.ResultStatistics->setBuddy(window.ResultChart);
}
