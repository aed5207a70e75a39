#pragma once

#include "platform/Dialogs.h"

#include <QStringList>

#include <deque>
#include <optional>

// Dialogs for tests: file dialogs answer with the names a test queues (none
// queued counts as cancel), the replace question with ReplaceAnswer, and every
// message, error report and question is recorded with its title.
class RecordingDialogs : public Dialogs {
public:
    RecordingDialogs() : previous_(ReplaceDialogs(this)) {}
    ~RecordingDialogs() override { ReplaceDialogs(previous_); }
    RecordingDialogs(const RecordingDialogs&) = delete;
    RecordingDialogs& operator=(const RecordingDialogs&) = delete;

    std::deque<QString> FileNames;
    bool ReplaceAnswer = false;

    QStringList OpenFilters, SaveFilters;
    QStringList Messages, Errors, Questions;
    QStringList Titles;  // of every message, error report and question, in order

    std::optional<QString> OpenFileName(const QString& filter) override
    {
        OpenFilters << filter;
        return NextFileName();
    }
    std::optional<QString> SaveFileName(const QString& filter) override
    {
        SaveFilters << filter;
        return NextFileName();
    }
    bool ConfirmReplace(const QString& title, const QString& fileName) override
    {
        Titles << title;
        Questions << fileName;
        return ReplaceAnswer;
    }
    void Message(const QString& title, const QString& text) override
    {
        Titles << title;
        Messages << text;
    }
    void ErrorReport(const QString& title, const QString& text) override
    {
        Titles << title;
        Errors << text;
    }

private:
    std::optional<QString> NextFileName()
    {
        if (FileNames.empty())
            return std::nullopt;
        QString name = FileNames.front();
        FileNames.pop_front();
        return name;
    }

    Dialogs* previous_;
};
