#include "app/Translation.h"

#include <QCoreApplication>

// The translations are built into the program (":/i18n/bmplab_zh_TW.qm"), so
// that an installed program and one run from its build folder speak alike.
Translation::Translation(const QLocale& locale)
{
    installed_ = translator_.load(locale, QStringLiteral("bmplab"), QStringLiteral("_"), QStringLiteral(":/i18n"))
                 && QCoreApplication::installTranslator(&translator_);
}

Translation::~Translation()
{
    if (installed_)
        QCoreApplication::removeTranslator(&translator_);
}
