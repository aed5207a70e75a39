#pragma once

#include "imaging/Operations.h"

#include <QString>

#include <vector>

// One operation run on a picture, with the value it ran with (0 for an
// operation without one).
struct Step {
    const imaging::Operation* Operation = nullptr;
    int Value = 0;

    bool operator==(const Step&) const = default;
};

// What made a pane's picture: where the picture it was made from came
// from, and every step run on it since, in order. A result made from a
// result that became the source carries both results' steps.
struct PictureOrigin {
    enum class Start {
        Nothing,  // the pane holds no picture
        File,     // a picture file was read (Laod, a drop, a pasted name, the demonstration pictures)
        Pasted,   // a picture was given to the pane itself, from the clipboard
        Overlay,  // the transparent copy the press on the source pane makes
    };
    Start From = Start::Nothing;
    QString File = {};  // the file's absolute name, for Start::File
    std::vector<Step> Steps = {};

    bool operator==(const PictureOrigin&) const = default;
};
