// The parts of a file name that kinds and results are told by: the last
// part of its path, the extension after its last dot, the stem before it.
#include "pictures/FileNames.h"

#include <gtest/gtest.h>

namespace {

TEST(FileNameParts, LastPartExtensionAndStem)
{
    struct NameCase {
        const char* name;
        const char* last;
        const char* extension;
        const char* stem;
    };
    const NameCase cases[] = {
        {"photo.jpg", "photo.jpg", "jpg", "photo"},
        {"dir/photo.JPG", "photo.JPG", "JPG", "photo"},
        {"archive.tar.gz", "archive.tar.gz", "gz", "archive.tar"},
        {"dir.x/file", "file", "", "file"},     // a dot of a folder is none of the name's
        {".bmp", ".bmp", "bmp", ""},           // a hidden file's name is its extension
        {"a..b", "a..b", "b", "a."},
        {"..", "..", "", "."},
        {"x/.", ".", "", ""},
        {"a.bmp/", "", "", ""},                // a folder's name, ending in '/'
        {"/", "", "", ""},
        {"latin\xE9.b\xFF", "latin\xE9.b\xFF", "b\xFF", "latin\xE9"},  // bytes, whatever they are
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(LastPartOf(c.name), c.last) << c.name;
        EXPECT_EQ(ExtensionOf(c.name), c.extension) << c.name;
        EXPECT_EQ(StemOf(c.name), c.stem) << c.name;
    }
}

}  // namespace
