#pragma once

#include "imaging/Operations.h"
#include "tests/platform/TestFiles.h"

#include <QProcess>

#include <gtest/gtest.h>

// What bmplab-cli writes to output for operation with value (when it takes
// one) on input, read back.
inline QByteArray CliResult(const imaging::Operation& operation, int value, const QString& input,
                            const QString& output)
{
    QStringList arguments{QString::fromLatin1(operation.Name)};
    if (operation.Setting)
        arguments << QStringLiteral("--%1=%2").arg(QString::fromLatin1(operation.Setting->LongName)).arg(value);
    arguments << input << output;
    QProcess process;
    process.start(QStringLiteral(BMPLAB_CLI), arguments);
    process.waitForFinished(120000);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return ReadFile(output);
}
