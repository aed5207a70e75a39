/*
 * Builds a setting's one-line description from its summary and then either its reading rules or
 * its range, each with the default.
 */
#include "imaging/SettingText.h"

namespace imaging {

std::string SettingText(const OperationSetting& setting)
{
    std::string text = setting.Summary;
    // A text-typed setting shows no Min..Max range, and its default appears quoted.
    if (setting.TypedAsText)
        return text + ", read as the window's angle box reads it (leading spaces, a whole number, or hexadecimal "
                      "after $ or 0x), default \"" + std::to_string(setting.Default) + "\"";
    return text + ", " + std::to_string(setting.Min) + ".." + std::to_string(setting.Max) + ", default " +
           std::to_string(setting.Default);
}

}  // namespace imaging
