#pragma once

#include <QObject>
#include <QString>

class TForm1;

// What each pane's picture came from, in words a user knows: the loaded
// file's name for the source, the operation (with its value) for the result.
// It watches the window's controls, so the form's handlers stay as they are.
// One per window, made on first use.
class PaneOrigins : public QObject {
    Q_OBJECT
public:
    enum class Operation { None, Binarize, Brightness, ColourContrast, GrayContrast, Other };

    static PaneOrigins* Of(TForm1* form);

    // Empty when the pane holds no picture or its origin is unknown.
    QString SourceName() const;
    QString ResultName() const { return result_.Name; }
    Operation ResultOperation() const { return result_.Kind; }

signals:
    // After a pane's picture changed and its origin is known.
    void Changed();

private:
    explicit PaneOrigins(TForm1* form);

    struct Origin {
        QString Name;
        Operation Kind = Operation::None;
    };
    void Acted(const QString& name, Operation kind) { acting_ = {name, kind}; }

    TForm1* form_;
    Origin acting_;  // the control that acted last
    Origin result_;
};
