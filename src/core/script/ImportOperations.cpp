// Operations of the spreadsheet import: preview a sheet's rows for a target, import the valid ones.
#include "importing/ImportPlan.h"
#include "script/Operations.h"
#include "script/ScriptChecks.h"
#include "script/ScriptRunner.h"
#include "script/ScriptSteps.h"
#include "session/Session.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Keeps the preview together with the column mapping it was built from; previewJson indexes both
// columns.columns and each row's cells by the same field index.
struct Prepared {
    ImportPreview preview;
    ImportColumns columns;
};

// Reads the sheet the step names and checks its rows: "target", "path", optional "sheet", "headerRow"
// (1-based) and "columns" ({field key: 0-based column}, in place of the columns found by their headers).
Prepared prepare(Session& s, const QJsonObject& args)
{
    // A target that argChoice does not accept comes back empty and throws with the valid keys;
    // only an accepted key is dereferenced through importTargetByKey.
    const QString key = argChoice(args, u"target"_s, importTargetKeys());
    if (key.isEmpty())
        throw ScriptError(u"target: expects one of "_s + importTargetKeys().join(u", "_s));
    const ImportTarget target = *importTargetByKey(key);
    const ImportTargetInfo& info = importTarget(target);
    const QString path = argString(args, u"path"_s);
    // The open project is required after target and path are read, and before the file is opened.
    requireProject(s, args);
    const SheetData sheet = readImportFile(s, path, argString(args, u"sheet"_s, false));
    Prepared p;
    // The header guess comes first; "headerRow" then replaces the whole mapping, and "columns"
    // then overrides single fields, so the three must stay in this order.
    p.columns = guessColumns(target, sheet);
    if (args.contains(u"headerRow"_s)) {
        const int row = argInt(args, u"headerRow"_s);
        // headerRow is 1-based: in a 10-row sheet, 3 is accepted, stored as index 2, and the
        // columns are rematched from that row's headers.
        if (row < 1 || row > int(sheet.rows.size()))
            throw ScriptError(u"headerRow: expects a row of the sheet (1 to %1)"_s.arg(sheet.rows.size()));
        p.columns.headerRow = row - 1;
        p.columns.columns = matchColumns(target, sheet.rows[size_t(row - 1)]);
    }
    // An absent or null "columns" means no overrides.
    if (const QJsonValue given = args.value(u"columns"_s); !given.isUndefined() && !given.isNull()) {
        if (!given.isObject())
            throw ScriptError(u"columns: expects an object {field: column}"_s);
        const QJsonObject map = given.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            const int f = info.fieldIndex(it.key());
            if (f < 0)
                throw ScriptError(u"columns.%1: not a field of %2"_s.arg(it.key(), key));
            const int c = argInt(map, it.key());
            // A column must lie from -1 (no column) to one less than SheetLimits' maxColumns.
            if (c < -1 || c >= SheetLimits{}.maxColumns)
                throw ScriptError(u"columns.%1: expects a column from 0 (or -1 for none)"_s.arg(it.key()));
            p.columns.columns[size_t(f)] = c;
        }
    }
    p.preview = previewImport(s, target, sheet, p.columns);
    return p;
}

QJsonObject previewJson(const Prepared& p)
{
    const ImportTargetInfo& info = importTarget(p.preview.target);
    QJsonObject columns;
    for (size_t f = 0; f < info.fields.size(); ++f)
        columns.insert(info.fields[f].key.toString(), p.columns.columns[f]);
    QJsonArray rows;
    for (const ImportRow& r : p.preview.rows) {
        QJsonObject cells;
        for (size_t f = 0; f < info.fields.size(); ++f)
            cells.insert(info.fields[f].key.toString(), r.cells.value(qsizetype(f)));
        QJsonObject row{{u"row"_s, r.sheetRow}, {u"ok"_s, r.ok()}, {u"cells"_s, cells}};
        if (!r.ok())
            row.insert(u"message"_s, r.message);
        if (!r.clid.isEmpty())
            row.insert(u"clid"_s, r.clid);
        rows.append(row);
    }
    // headerRow is turned back into the 1-based row the step gave.
    return {{u"target"_s, info.key.toString()}, {u"headerRow"_s, p.columns.headerRow + 1}, {u"columns"_s, columns},
            {u"valid"_s, p.preview.valid()},    {u"refused"_s, p.preview.refused()},       {u"rows"_s, rows}};
}

OpOutcome previewOp(Session& s, const QJsonObject& args)
{
    const Prepared p = prepare(s, args);
    // A preview error fails the step with that error and no data; refused rows alone do not, they
    // show up in the valid and refused counts.
    if (!p.preview.error.isEmpty())
        return {false, {}, p.preview.error};
    return {true, previewJson(p)};
}

OpOutcome runOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    ImportHeader h;
    // ondate defaults to today; the supplier id in "gysid" is checked as a supplier id.
    h.ondate = dateArg(args, u"ondate"_s, s.clock.today());
    h.dhdate = dateArg(args, u"dhdate"_s);
    h.name = argString(args, u"name"_s, false);
    h.jhr = argString(args, u"jhr"_s, false);
    h.supp = argString(args, u"supp"_s, false);
    h.gysid = idArg(s, args, u"gysid"_s, IdKind::Supplier);
    h.ysdh = argString(args, u"ysdh"_s, false);
    h.yfje = argNumberText(args, u"yfje"_s);
    h.fp = argString(args, u"fp"_s, false);
    h.zp = argString(args, u"zp"_s, false);
    h.note = argString(args, u"note"_s, false);
    // The header is read before the sheet, so a bad header argument throws before the file is
    // opened.
    const Prepared p = prepare(s, args);
    if (!p.preview.error.isEmpty())
        return {false, {}, p.preview.error};
    const ImportOutcome o = runImport(s, p.preview, h);
    QJsonObject result{{u"imported"_s, o.imported}, {u"code"_s, o.code}};
    // Rows the checks refused were given and not stored: the step says so, with each row and why.
    QJsonArray dropped;
    for (const ImportRow& r : p.preview.rows) {
        if (!r.ok())
            dropped.append(QJsonObject{{u"row"_s, r.sheetRow}, {u"message"_s, r.message}});
    }
    if (!dropped.isEmpty())
        result.insert(u"dropped"_s, dropped);
    // A failed import reports the import's own message, but still lists the dropped rows with the
    // result.
    if (!o.ok)
        return {false, result, o.message};
    // An import that stored rows while others were dropped still fails the step: with rows 4 and 9
    // refused, the message is "第4行: " plus row 4's message, followed by " (2 rows not imported)".
    if (!dropped.isEmpty()) {
        QString why = u"第%1行: "_s.arg(dropped.at(0)[u"row"_s].toInt()) + dropped.at(0)[u"message"_s].toString();
        if (dropped.size() > 1)
            why += u" (%1 rows not imported)"_s.arg(dropped.size());
        return {false, result, why};
    }
    return {true, result};
}

} // namespace

void registerImportOperations(OperationRegistry& r)
{
    // Preview and run each prepare the sheet on their own, so run reads and checks the file again.
    r.add(u"import.preview"_s, previewOp);
    r.add(u"import.run"_s, runOp);
}

} // namespace clgl
