#include "cli/RunFile.h"

#include "cli/PictureFiles.h"
#include "cli/QuotedName.h"
#include "pictures/Exception.h"
#include "pictures/FileNames.h"
#include "pictures/RunOperation.h"

#include <new>

namespace {

// Inside a catch block: whether the exception being handled is memory that
// could not be had.
bool ShortOfMemory()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return true;
    } catch (const Exception& e) {
        return e.Message() == OutOfResources().Message();
    } catch (...) {
        return false;
    }
}

}  // namespace

FileRun RunFile(const std::vector<Step>& steps, const std::string& input, const PictureKind& kind, int quality,
                const std::string& output)
{
    try {
        pictures::Picture picture = ReadInput(input);
        const std::string profile = picture.ColourProfile();
        for (auto step = steps.begin(); step + 1 != steps.end(); ++step)
            picture = RunOperation(*step->Operation, step->SettingValue, std::move(picture));
        RunOperationAndWrite(*steps.back().Operation, steps.back().SettingValue, std::move(picture),
                             [&](const imaging::ConstPixelRows& rows, const FilledRows& filled) {
                                 WriteOutput(rows, filled, kind, quality, output, profile);
                             });
        return {};
    } catch (...) {
        // The texts name INPUT, OUTPUT or INPUT's extension.
        return {WithNamesQuoted(CurrentExceptionMessage(), {input, output, ExtensionOf(input)}), ShortOfMemory()};
    }
}
