#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace clgl {

// A grid's contents as plain data: its header rows (captions) and its data rows.
struct TableData {
    std::vector<QStringList> headerRows;
    std::vector<QVariantList> rows;
};

} // namespace clgl
