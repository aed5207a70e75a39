#include "cli/HelpText.h"

#include "imaging/Operations.h"
#include "imaging/SettingText.h"
#include "pictures/PictureFile.h"

#include <QStringList>

#include <climits>

namespace {

// The words of text after line (which is column characters wide), wrapped
// at 80 characters, each further line indented to column.
QString WrappedAfter(QString line, const QString& text, int column)
{
    constexpr int Width = 80;
    QString result;
    bool lineHasWords = false;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        if (lineHasWords && line.size() + 1 + word.size() > Width) {
            result += line + QLatin1Char('\n');
            line = QString(column, QLatin1Char(' '));
            lineHasWords = false;
        }
        line += (lineHasWords ? QStringLiteral(" ") : QString()) + word;
        lineHasWords = true;
    }
    return result + line + QLatin1Char('\n');
}

// "  name    text": the name, then the text in a column of its own. A long
// name gets a line of its own.
QString Entry(const QString& name, const QString& text)
{
    constexpr int Column = 26;
    QString result;
    QString line = QStringLiteral("  ") + name;
    if (line.size() + 2 > Column) {
        result = line + QLatin1Char('\n');
        line.clear();
    }
    return result + WrappedAfter(line.leftJustified(Column), text, Column);
}

// A paragraph of text, wrapped.
QString Wrapped(const QString& text)
{
    return WrappedAfter(QString(), text, 0);
}

QString SettingEntry(const imaging::OperationSetting& setting)
{
    const QString value = setting.TypedAsText ? QStringLiteral("TEXT") : QStringLiteral("N");
    const QString name = QStringLiteral("    -%1, --%2 %3").arg(QLatin1Char(setting.ShortName))
                             .arg(QLatin1String(setting.LongName), value);
    return Entry(name.mid(2), QString::fromStdString(imaging::SettingText(setting)));
}

}  // namespace

QString HelpText(int threads)
{
    QString text = QStringLiteral(
        "Usage: bmplab-cli OPERATION [OPTION]... [+ OPERATION [OPTION]...]... INPUT OUTPUT\n"
        "  or:  bmplab-cli OPERATION [OPTION]... [+ OPERATION [OPTION]...]... -o DIR INPUT...\n"
        "  or:  bmplab-cli --help | --version\n"
        "Runs one of bmplab's operations on the picture INPUT and writes the result\n"
        "to OUTPUT, or, with -o, on every INPUT, writing each result into DIR.\n"
        "A chain (gray + binarize -t 100 + rotate -a 30) runs its operations in order,\n"
        "each on the last one's result, with one decoding and one encoding; each takes\n"
        "its own options.\n"
        "\n"
        "Operations:\n");
    for (const imaging::Operation& operation : imaging::Operations()) {
        text += Entry(QLatin1String(operation.Name), QString::fromUtf8(operation.Summary));
        if (operation.Setting)
            text += SettingEntry(*operation.Setting);
    }
    text += QStringLiteral(
        "\n"
        "Options:\n");
    text += Entry(QStringLiteral("-f, --format KIND"),
                  QStringLiteral("the kind to write: %1 (default: by OUTPUT's name, %2, case ignored; BMP "
                                 "when it has no extension)")
                      .arg(QString::fromStdString(KindNamesListed(true)),
                           QString::fromStdString(KindNamesListed(true, "."))));
    text += Entry(QStringLiteral("    --quality N"),
                  QStringLiteral("JPEG quality, 1..100, default %1; for WebP: lossy at N (default lossless)")
                      .arg(DefaultJpegQuality));
    text += Entry(QStringLiteral("-o, --output-dir DIR"),
                  QStringLiteral("a batch: each INPUT's result goes into DIR (created when missing) under "
                                 "INPUT's name; its extension is that of --format when given, and .bmp when "
                                 "INPUT's kind cannot be written"));
    text += Entry(QStringLiteral("-j, --jobs N"),
                  QStringLiteral("a batch: N files at a time, each on its share of the cores; "
                                 "default the number of cores, or BMPLAB_THREADS when set (%1 here)")
                      .arg(threads));
    text += Entry(QStringLiteral("    --quiet"), QStringLiteral("no progress line"));
    text += Entry(QStringLiteral("-h, --help"), QStringLiteral("print this help and exit"));
    text += Entry(QStringLiteral("    --version"), QStringLiteral("print the version and exit"));
    text += Entry(QStringLiteral("--"), QStringLiteral("end of options: every later argument is a file name"));
    text += QStringLiteral(
        "\n"
        "A short option takes its value attached or apart (-t100, -t 100; -o DIR apart\n"
        "only), a long one after '=' or apart. An argument beginning with '-' is a file\n"
        "name unless it is one of the options above.\n");
    text += Wrapped(QStringLiteral("INPUT is read as the window's Load reads it, by its extension: %1. '-' as "
                                   "INPUT is standard input, whose kind is told from its first bytes; '-' as "
                                   "OUTPUT is standard output (BMP unless --format says otherwise), never a "
                                   "terminal.")
                        .arg(QString::fromStdString(KindNamesListed(false))));
    text += Wrapped(QStringLiteral(
        "A file is written through a temporary file in its folder, so a failure leaves the old "
        "one as it was; a device or a FIFO named as OUTPUT is written into. A batch never writes "
        "over one of its INPUTs, nor over a result written earlier in the same run, nor into a "
        "result name that is no regular file: such an INPUT fails, and the others go on. A file "
        "that fails for memory while others are in flight is tried again alone after them. On a "
        "terminal a batch shows one progress line on standard error: files done and failed, time "
        "elapsed and time remaining; a batch with failures ends with 'bmplab-cli: F of N files "
        "failed'. Names that hold control characters are quoted in messages as a shell would read "
        "them back ('a'$'\\n''b.bmp')."));
    text += QStringLiteral(
        "\n"
        "Exit status:\n"
        "  0  every operation succeeded\n"
        "  1  an operation failed; each failure is one line on standard error,\n"
        "     'bmplab-cli: ', in a batch INPUT and ': ', then the text the window\n"
        "     shows; the failed OUTPUT is left as it was\n"
        "  2  usage error; nothing was read or written\n"
        "\n"
        "Examples:\n"
        "  bmplab-cli gray photo.jpg gray.png\n"
        "  bmplab-cli binarize --threshold 100 scan.bmp black-and-white.bmp\n"
        "  bmplab-cli rotate --angle 30 scan.bmp - | bmplab-cli contrast - out.jpg --quality 90\n"
        "  bmplab-cli negative -o out/ *.bmp *.jpg\n"
        "  bmplab-cli gray -- -hat.bmp hat.bmp\n");
    return text;
}
