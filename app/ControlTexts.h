#pragma once

#include <QCoreApplication>

class HistogramWindow;
class TForm1;
class ViewerWindow;

// What every control, pane, chart and canvas of the windows does, in the
// user's language: an accessible name and description for each, a tooltip
// for each button and slider, and each label named as the label of what it
// describes. The form's captions stay as they are.
class ControlTexts {
    Q_DECLARE_TR_FUNCTIONS(ControlTexts)
public:
    static void Explain(TForm1& form);
    static void Explain(ViewerWindow& viewer, bool ofSource);
    static void Explain(HistogramWindow& window);
};
