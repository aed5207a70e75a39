#pragma once

// File names are bytes, as the system takes them: a std::string that holds
// valid UTF-8 or not.

#include <string>

// The length of the valid UTF-8 sequence at the start of bytes (1 to 4), or
// 0 when they do not start with one.
int ValidUtf8Sequence(const unsigned char* bytes, std::size_t left);

// The name as a message shows it: each byte that is no part of valid UTF-8
// as \xHH.
std::string ReadableFileName(const std::string& fileName);

// The last part of a name's path: what follows its last '/'.
std::string LastPartOf(const std::string& fileName);
// The text after the last dot of a name's last part; empty when it has no
// dot.
std::string ExtensionOf(const std::string& fileName);
// A name's last part up to its last dot (all of it when it has none).
std::string StemOf(const std::string& fileName);
