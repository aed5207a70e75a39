#pragma once

#include "app/Steps.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

class TForm1;

// The record of what made each pane's picture, kept from the moment the
// window is made: the file the source was read from and the steps run
// since, and the steps that made the result. The code that changes a pane
// tells it why; a picture given to a pane without a word counts as pasted.
// The viewers' titles, the histogram window's marks, the undo history and
// the Steps window read it. One per window.
class PaneOrigins : public QObject {
    Q_OBJECT
public:
    // Both panes' origins, as the undo history keeps them.
    struct Record {
        PictureOrigin Source, Result;
        // A number for each picture the source pane takes, and the number
        // of the one the result was made from, when it was made from one.
        std::int64_t SourcePicture = 0;
        std::optional<std::int64_t> ResultMadeFrom;

        bool operator==(const Record&) const = default;
    };

    static PaneOrigins* Of(TForm1* form);

    const Record& Current() const { return record_; }
    void Restore(const Record& record);

    // After the source pane took the picture of the file named.
    void SourceRead(const QString& fileName);
    // After the source pane took the result pane's picture.
    void ResultBecameSource();
    // After the result pane took what step made of the source.
    void ResultMade(const Step& step);

    // In words a user knows: the source's file and the steps since
    // ("photo.bmp + 灰階"), the step that made the result ("二值化 125");
    // empty when the pane holds no picture or nothing is known of it.
    QString SourceName() const;
    QString ResultName() const;
    // A step as the window names it: its button's caption, and its value.
    QString NameOf(const Step& step) const;
    // The step that made the result from the picture the source pane holds
    // now; nothing when the result was made otherwise or from another one.
    std::optional<Step> StepOnShownSource() const;

signals:
    // After the record changed.
    void Changed();

private:
    explicit PaneOrigins(TForm1* form);
    void SourceTaken(const PictureOrigin& origin);

    TForm1* form_;
    Record record_;
    std::int64_t pictures_ = 0;
};
