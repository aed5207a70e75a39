#pragma once

#include "imaging/Operations.h"

#include <string>

namespace imaging {

// What a setting is, as --help, the manual page and the Python docstrings
// all put it: its summary, then its range and default ("the threshold,
// 0..255, default 125"), or for a value typed as text the rules it is read by.
std::string SettingText(const OperationSetting& setting);

}  // namespace imaging
