#pragma once

#include <QLocale>
#include <QTranslator>

// The texts added beside the form's own (tooltips, accessible names and
// descriptions, what the viewers, the histogram and Steps windows and the
// result pane's menu show of their own) in the language of a locale
// the program carries a translation for, Traditional Chinese first: installed
// in the application while this lives. For any other locale nothing is
// installed and the texts stay English. The form's captions and messages are
// never translated.
class Translation {
public:
    explicit Translation(const QLocale& locale);
    ~Translation();
    Translation(const Translation&) = delete;
    Translation& operator=(const Translation&) = delete;

    bool Installed() const { return installed_; }

private:
    QTranslator translator_;
    bool installed_ = false;
};
