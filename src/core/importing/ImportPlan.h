#pragma once

#include "importing/ImportTargets.h"
#include "importing/SheetReader.h"
#include "plans/PlanLine.h"
#include "stock/Receipt.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace clgl {

struct Session;

// Progress of long work: done out of total; false from the callback asks to stop (where stopping is safe).
using ImportProgress = std::function<bool(qint64 done, qint64 total)>;

// One data row of the sheet and what the import makes of it.
struct ImportRow {
    int sheetRow = 0;    // 1-based row number in the sheet, as the spreadsheet program shows it
    QStringList cells;   // one per field of the target, trimmed
    QString message;     // the refusal; empty for a row the import takes
    QString clid;        // the catalogue material of a material line
    QString category;    // a catalogue row's category id; empty when the import creates it
    double quantity = 0; // a material line's quantity, unit price and amount as they will be saved
    double price = 0;
    double amount = 0;
    bool ok() const { return message.isEmpty(); }
};

// What an import would do: the sheet's rows after the header, each with its verdict.
struct ImportPreview {
    ImportTarget target = ImportTarget::Catalogue;
    std::vector<ImportRow> rows;
    QString error; // the whole import refused (no right, no project, a required column unmatched, no rows)
    int valid() const;
    int refused() const;
};

// Reads a spreadsheet to import: never the program's own files (settings, database, backups), whatever
// the operator's rights; otherwise readSheet.
SheetData readImportFile(const Session& s, const QString& path, const QString& sheet = {});

// The sheet's columns for each field of the target: -1 for a field not taken.
struct ImportColumns {
    int headerRow = 0; // 0-based; the data follows it
    std::vector<int> columns;
};
// The header row found and its columns matched by their header text.
ImportColumns guessColumns(ImportTarget t, const SheetData& sheet);

// Checks every row with the parser and the checks of a typed line of the target (the catalogue of the
// open project's template, the live documents of the open project and warehouse), and the rows against
// each other. Reads only; the operator must hold the "new" right of the target's window. Blank rows are
// left out.
ImportPreview previewImport(Session& s, ImportTarget t, const SheetData& sheet, const ImportColumns& columns,
                            const ImportProgress& progress = {});

// What an import saves beside its lines: the date of opening stock, the header of a purchase plan or of a
// receipt (as their windows hold them).
struct ImportHeader {
    QDate ondate;   // opening stock, receipt, plan (编制日期); today when not valid
    QString name;   // 计划名称
    QString jhr;    // 计划人
    QDate dhdate;   // 预计到货时间
    QString supp;   // 供应商 (receipt, plan)
    QString gysid;  // its id
    QString ysdh;   // 原始单号
    QString yfje;   // 已付金额
    QString fp, zp; // 发票号, 支票号
    QString note;
};

struct ImportOutcome {
    bool ok = false;
    int imported = 0;
    QString code;    // the document saved (opening stock, receipt, plan)
    QString message; // why nothing was imported
};

// Imports the rows the preview takes, in one transaction: catalogue materials (with the categories they
// name that the template lacks, added under "所有材料"), or one document saved through its kind's save
// (opening stock as a "期初入库" receipt, a purchase plan, a receipt). Nothing is written when a check
// of the save refuses; rows the preview refused are never imported.
ImportOutcome runImport(Session& s, const ImportPreview& preview, const ImportHeader& header = {},
                        const ImportProgress& progress = {});

// The valid rows as lines of the receipt and purchase-plan windows, for their "从表格导入".
std::vector<ReceiptLine> receiptLinesOf(const ImportPreview& preview);
std::vector<PlanLine> planLinesOf(const ImportPreview& preview);

// The audit record of a catalogue import.
inline const QString kCatalogueImportEvent = u"导入材料"_s;

} // namespace clgl
