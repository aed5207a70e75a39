// Replays the fuzzer's corpus through the same loading and operations as the
// fuzzer, in the ordinary (and the sanitized) build: every seed gives a
// picture, and no input the fuzzer ever failed on fails again.
#include "fuzz/PictureFuzz.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

TEST(PictureFileCorpus, EveryInputLoadsAndProcessesOrIsRefused)
{
    const QDir corpus(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../fuzz/corpus")));
    const QStringList names = corpus.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const bool decoded = LoadAndProcess({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                             static_cast<std::size_t>(bytes.size())});
        if (name.startsWith(QLatin1String("seed-"))) {
            EXPECT_TRUE(decoded);
        }
    }
}
