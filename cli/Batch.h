#pragma once

#include "cli/CommandLine.h"
#include "cli/PictureFiles.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One INPUT of a batch and where its result goes.
struct BatchFile {
    QString Input;
    QString Result;  // DIR/INPUT's name, with the extension of Kind when INPUT's cannot be written
    WritableKind Kind;
    // Why the result may not be written (it would land on an INPUT or on an
    // earlier result of the run); empty when it may.
    QString Refusal;
};

// Each INPUT's result in dir, which exists; format is --format's kind.
std::vector<BatchFile> PlanBatch(const QStringList& inputs, const QString& dir,
                                 const std::optional<WritableKind>& format);

// Runs a batch: creates DIR when missing, then runs the operation with value
// on every INPUT, several at a time, going on past failures. Returns the
// exit status: 0 when every file succeeded, 1 otherwise.
int RunBatch(const Request& request, int value);
