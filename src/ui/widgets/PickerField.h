#pragma once

class QLineEdit;

namespace clgl {

// A field that only a picker fills: read-only, drawn in the window's colour like a label, and its tool
// tip says how to fill it.
void markPickerOnly(QLineEdit* field);

} // namespace clgl
