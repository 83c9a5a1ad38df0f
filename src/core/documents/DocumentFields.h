#pragma once

#include <QString>
#include <QStringView>

#include <span>

namespace clgl {

// How a column of a document's entry grid takes its value.
enum class EntryKind {
    Typed,    // free text
    Digits,   // a number: digits and "." only
    Date,     // a date "yyyy-M-d"
    DropDown, // a list to choose from or type into
    Picker,   // filled by a picker (double-click or Space opens it)
    Computed, // filled by the window from other cells
    Fixed,    // text shown as it is, never typed (a number, a name copied from elsewhere)
    Hidden,   // carried along, never shown
};

// How the grid shows a column's value.
enum class Shown { AsTyped, Money, Quantity };

// One field of a document line: the column caption, the key that names the table column it fills and
// the argument a script passes, how it is entered and shown, and the member of the line struct that
// holds its cell text (null for a column that is only computed on screen, such as an amount).
template <typename Line> struct LineField {
    QStringView caption;
    QStringView key;
    EntryKind kind = EntryKind::Typed;
    int width = 90;
    QString Line::*member = nullptr;
    Shown shown = Shown::AsTyped;
};

template <typename Line> using LineFields = std::span<const LineField<Line>>;

} // namespace clgl
