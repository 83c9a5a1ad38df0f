#pragma once

namespace clgl {

// A query window whose query the program may run for the operator (the stock query after the project
// opening found stock outside its levels). The shell and the project opening know query windows only
// through this.
class QueryWindow {
public:
    virtual ~QueryWindow() = default;
    // Runs the chosen query; false when refused or nothing was found.
    virtual bool query() = 0;
};

} // namespace clgl
