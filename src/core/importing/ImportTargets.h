#pragma once

#include "util/OutputFile.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <span>
#include <vector>

namespace clgl {

// What a spreadsheet's rows become.
enum class ImportTarget {
    Catalogue,    // materials of the open project's catalogue template
    OpeningStock, // a "期初入库" receipt of the open project and warehouse
    PurchasePlan, // the lines of a purchase plan
    Receipt,      // the lines of a receipt (a supplier's delivery note)
};

// A column a target takes: its key, the header of the import template and the other headers that name it.
struct ImportField {
    QStringView key;
    QStringView caption;
    QStringView aliases;   // separated by "|"
    bool required = false; // the import needs the column to be matched
};

struct ImportTargetInfo {
    ImportTarget target;
    QStringView key;     // the scripting entry's name: catalogue, opening, purchase, receipt
    QStringView caption; // the window's name of it
    QStringView command; // the window whose "new" right an import needs
    std::span<const ImportField> fields;

    int fieldIndex(QStringView key) const;
};

const ImportTargetInfo& importTarget(ImportTarget t);
std::optional<ImportTarget> importTargetByKey(const QString& key);
QStringList importTargetKeys();

// A header as compared: without spaces, without a bracketed note ("单价(元)" → "单价"), lower case.
QString normalisedHeader(const QString& header);
// The sheet column of each field of the target (-1 when no header names it), each column used once.
std::vector<int> matchColumns(ImportTarget t, const QStringList& headers);
// The row among the first ones whose headers name the most fields of the target (0 when none does).
int findHeaderRow(ImportTarget t, const std::vector<QStringList>& rows);

// "导出导入模板": an .xlsx holding the target's headers (and nothing else), under the output-file rule.
bool writeImportTemplate(ImportTarget t, const QString& path, QString* error = nullptr, const OwnFiles& own = {});

} // namespace clgl
