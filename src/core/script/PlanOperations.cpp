// Operations of the plans: budget plans and their execution, purchase plans, stock levels and the
// receipt's import of a purchase plan.
#include "db/Database.h"
#include "plans/BudgetPlan.h"
#include "plans/PlanPicker.h"
#include "plans/PurchasePlan.h"
#include "plans/StockLevels.h"
#include "projects/Projects.h"
#include "script/Operations.h"
#include "script/ScriptChecks.h"
#include "script/ScriptRunner.h"
#include "session/Rights.h"
#include "session/Session.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

QString text(const QJsonObject& o, const char* key)
{
    // Every field read through this helper is optional text; the key is converted from Latin-1.
    return argString(o, QString::fromLatin1(key), false);
}

// A read is allowed to whoever may open the window.
OpOutcome refusedRead()
{
    // A failure with null data and no message, used both for a missing right and for a plan or
    // result that is not found.
    return {false, QJsonValue::Null};
}

// A plan's date: refused unless it is one.
QDate typedDate(const QJsonObject& args, const QString& key, const QDate& fallback)
{
    return dateArg(args, key, fallback);
}

QJsonValue jsonNumber(const QVariant& v)
{
    // A null value becomes JSON null rather than 0, so an unset stock level stays distinguishable
    // from a level of zero.
    return v.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(v.toDouble());
}

QString isoDate(const QDate& d)
{
    // An invalid date gives an empty string.
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

std::vector<PlanLine> planLines(Session& s, const QJsonObject& args, const char* quantityKey)
{
    std::vector<PlanLine> out;
    forEachLine(args, [&](const QJsonObject& o, int) {
        // The seven values are brace-initialised in PlanLine's member order; only the quantity key
        // differs, "jhl" for budgets and "jhsl" for purchases.
        out.push_back({text(o, "mc"), text(o, "spec"), text(o, "dw"), text(o, quantityKey), text(o, "jhdj"),
                       text(o, "jhje"), text(o, "clid")});
    });
    // The lines' materials are checked after every line is read.
    requireLineMaterials(s, args);
    return out;
}

QJsonArray jsonLines(const std::vector<PlanLine>& lines, const char* quantityKey)
{
    QJsonArray out;
    for (const PlanLine& l : lines) {
        // Uses the same keys planLines reads, so lines the step gets back can be passed to a later
        // save as they are.
        out.append(QJsonObject{{u"mc"_s, l.mc},
                               {u"spec"_s, l.spec},
                               {u"dw"_s, l.dw},
                               {QString::fromLatin1(quantityKey), l.quantity},
                               {u"jhdj"_s, l.price},
                               {u"jhje"_s, l.amount},
                               {u"clid"_s, l.clid}});
    }
    return out;
}

// The stored lines of a plan, as every save gives them back.
QJsonArray storedLines(Session& s, const QString& table, const QString& code)
{
    // The table name is put into the SQL text, so only the two plan tables are accepted; any other
    // name gives an empty array.
    static const QStringList tables = {u"materys"_s, u"matercg"_s};
    if (!tables.contains(table))
        return {};
    // Budget lines are ordered by ysh, purchase lines by cgh.
    const QString order = table == u"materys"_s ? u"ysh"_s : u"cgh"_s;
    QJsonArray out;
    for (const Row& r :
         s.db.rows(u"SELECT * FROM %1 WHERE code = :c ORDER BY %2"_s.arg(table, order), {{u"c"_s, code}})) {
        QJsonObject o;
        for (auto it = r.cbegin(); it != r.cend(); ++it) {
            const QVariant& v = it.value();
            // Nulls stay JSON null, dates become ISO text, and every other value is converted by
            // QJsonValue::fromVariant.
            if (v.isNull())
                o.insert(it.key(), QJsonValue::Null);
            else if (v.typeId() == QMetaType::QDate)
                o.insert(it.key(), v.toDate().toString(Qt::ISODate));
            else
                o.insert(it.key(), QJsonValue::fromVariant(v));
        }
        out.append(o);
    }
    return out;
}

OpOutcome saveOutcome(Session& s, const SaveOutcome& o, const QString& table, const QJsonObject& args)
{
    // The status is used as an index, so 0, 1 and 2 give "saved", "empty" and "refused", and the
    // names must follow the order of the status values.
    static const char* names[] = {"saved", "empty", "refused"};
    QJsonObject r{{u"status"_s, QString::fromLatin1(names[int(o.status)])}, {u"code"_s, o.code}};
    // failedLine is reported only when it is 0 or more.
    if (o.failedLine >= 0)
        r.insert(u"failedLine"_s, o.failedLine);
    // Stored lines are read back only after a save; any other status gets an empty array.
    r.insert(u"lines"_s, o.saved() ? storedLines(s, table, o.code) : QJsonArray());
    return saveAnswer(o, r, args);
}

OpOutcome saveBudgetOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    BudgetPlan p;
    p.code = text(args, "code");
    p.name = text(args, "name");
    // ondate defaults to today.
    p.ondate = typedDate(args, u"ondate"_s, s.clock.today());
    // An absent "bzr" becomes the signed-in operator; a given empty one stays empty.
    p.bzr = args.contains(u"bzr"_s) ? text(args, "bzr") : s.zh;
    p.note = text(args, "note");
    p.lines = planLines(s, args, "jhl");
    return saveOutcome(s, saveBudgetPlan(s, p), u"materys"_s, args);
}

OpOutcome openBudgetOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    const QString code = argString(args, u"code"_s);
    // The plan must exist before it is opened; an open that finds nothing is refused with no
    // message.
    requireDocument(s, u"materys"_s, code);
    const auto p = openBudgetPlan(s, code);
    if (!p)
        return refusedRead();
    return {true, QJsonObject{{u"code"_s, p->code},
                              {u"name"_s, p->name},
                              {u"ondate"_s, isoDate(p->ondate)},
                              {u"bzr"_s, p->bzr},
                              {u"note"_s, p->note},
                              {u"gridRows"_s, planGridRows(int(p->lines.size()))},
                              {u"total"_s, planTotal(p->lines)},
                              {u"lines"_s, jsonLines(p->lines, "jhl")}}};
}

OpOutcome voidBudgetOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    const QString code = argString(args, u"code"_s);
    // Only the boolean from voidBudgetPlan decides the outcome; the data is null.
    requireDocument(s, u"materys"_s, code);
    return {voidBudgetPlan(s, code), QJsonValue::Null};
}

OpOutcome deleteBudgetOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    const QString code = argString(args, u"code"_s);
    requireDocument(s, u"materys"_s, code);
    return {deleteBudgetPlan(s, code), QJsonValue::Null};
}

OpOutcome budgetExecutionOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    // An empty result means the read was refused; otherwise each row is flattened into JSON.
    const auto rows = budgetExecution(s);
    if (!rows)
        return refusedRead();
    QJsonArray out;
    for (const BudgetExecutionRow& r : *rows) {
        out.append(QJsonObject{{u"ondate"_s, isoDate(r.ondate)},
                               {u"code"_s, r.code},
                               {u"name"_s, r.name},
                               {u"mc"_s, r.mc},
                               {u"spec"_s, r.spec},
                               {u"dw"_s, r.dw},
                               {u"jhl"_s, r.jhl},
                               {u"jhdj"_s, r.jhdj},
                               {u"jhje"_s, r.jhje},
                               {u"jhcg"_s, r.jhcg},
                               {u"dhsl"_s, r.dhsl},
                               {u"sysl"_s, r.sysl},
                               {u"note"_s, r.note},
                               {u"bzr"_s, r.bzr}});
    }
    return {true, out};
}

OpOutcome savePurchaseOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    PurchasePlan p;
    p.code = text(args, "code");
    p.name = text(args, "name");
    // Both the plan date and the arrival date default to today.
    p.ondate = typedDate(args, u"ondate"_s, s.clock.today());
    p.dhdate = typedDate(args, u"dhdate"_s, s.clock.today());
    p.tx = argBool(args, u"tx"_s);
    // As with "bzr", an absent "jhr" becomes the signed-in operator.
    p.jhr = args.contains(u"jhr"_s) ? text(args, "jhr") : s.zh;
    p.note = text(args, "note");
    p.zygys = text(args, "zygys");
    // A given "gysid" is checked as a supplier id.
    p.gysid = idArg(s, args, u"gysid"_s, IdKind::Supplier);
    p.lines = planLines(s, args, "jhsl");
    return saveOutcome(s, savePurchasePlan(s, p), u"matercg"_s, args);
}

OpOutcome voidPurchaseOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    const QString code = argString(args, u"code"_s);
    requireDocument(s, u"matercg"_s, code);
    return {voidPurchasePlan(s, code), QJsonValue::Null};
}

OpOutcome deletePurchaseOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    const QString code = argString(args, u"code"_s);
    requireDocument(s, u"matercg"_s, code);
    return {deletePurchasePlan(s, code), QJsonValue::Null};
}

OpOutcome importBudgetOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    // Importing into a purchase plan needs the "xs" right on the purchase key.
    if (checkqx(s, kPurchaseKey, u"xs"_s) == 0)
        return refusedRead();
    std::vector<PlanLine> grid = args.contains(u"lines"_s) ? planLines(s, args, "jhsl") : std::vector<PlanLine>{};
    // The grid always has at least 20 rows: 5 given lines get 15 blank rows added, while 25 are
    // kept as 25.
    if (grid.size() < 20)
        grid.resize(20);
    const QString budget = argString(args, u"budget"_s);
    requireDocument(s, u"materys"_s, budget);
    // "ysh" and "row" default to 0; the whole grid, blank rows included, is returned with the
    // count placed.
    const auto imported = budgetImportLines(s, budget, argInt(args, u"ysh"_s, false, 0));
    const int placed = placeImportedLines(s.prompt, grid, argInt(args, u"row"_s, false, 0), imported);
    return {true, QJsonObject{{u"placed"_s, placed}, {u"lines"_s, jsonLines(grid, "jhsl")}}};
}

OpOutcome stockLevelsOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    // Reading the levels needs the "xs" right on the stock-level key; "clmc" filters the
    // materials.
    if (checkqx(s, kStockLevelKey, u"xs"_s) == 0)
        return refusedRead();
    QJsonArray out;
    for (const PlanLevels& l : stockLevels(s, text(args, "clmc"))) {
        out.append(QJsonObject{{u"clid"_s, l.clid},
                               {u"clmc"_s, l.clmc},
                               {u"spec"_s, l.spec},
                               {u"unit"_s, l.unit},
                               {u"zdyj"_s, jsonNumber(l.zdyj)},
                               {u"zxyj"_s, jsonNumber(l.zxyj)},
                               {u"jhyj"_s, jsonNumber(l.jhyj)}});
    }
    return {true, out};
}

// Sets the levels named in the step ("zdyj", "zxyj", "jhyj"), adding the material's row first when it
// has none.
OpOutcome setStockLevelOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    const QString clid = argString(args, u"clid"_s);
    requireId(s, u"clid"_s, clid, IdKind::Material);
    // The row is looked up for this material within the open project's ssgc and ssck.
    const bool exists = s.db.row(u"SELECT clid FROM cljh WHERE clid = :c AND ssgc = :g AND ssck = :k"_s,
                                 {{u"c"_s, clid}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}})
                            .has_value();
    // When the row is missing and adding it fails, the step fails before any level is set.
    if (!exists && !addStockLevel(s, clid))
        return {false, QJsonValue::Null};
    // Each level is set only when its key is present; the first failing set stops the step, so
    // levels set before it remain.
    for (LevelColumn c : {LevelColumn::Max, LevelColumn::Min, LevelColumn::Planned}) {
        const QString key = levelColumnName(c);
        if (args.contains(key) && !setStockLevel(s, clid, c, argString(args, key, false)))
            return {false, QJsonValue::Null};
    }
    return {true, QJsonValue::Null};
}

OpOutcome addStockLevelOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    const QString clid = argString(args, u"clid"_s);
    requireId(s, u"clid"_s, clid, IdKind::Material);
    // No existence check here; what happens for a material that already has a row is up to
    // addStockLevel.
    return {addStockLevel(s, clid), QJsonValue::Null};
}

OpOutcome deleteStockLevelOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    const QString clid = argString(args, u"clid"_s);
    // Instead of requireId, the material must already have a stock-level row in the open project,
    // or the step throws.
    if (!s.db.row(u"SELECT clid FROM cljh WHERE clid = :c AND ssgc = :g AND ssck = :k"_s,
                  {{u"c"_s, clid.trimmed()}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}}))
        throw ScriptError(u"clid: "_s + clid + u" has no stock level in the open project"_s);
    return {deleteStockLevel(s, clid), QJsonValue::Null};
}

OpOutcome receiptImportOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    // Importing a purchase plan into a receipt needs the "xs" right on "mifrkd".
    if (checkqx(s, u"mifrkd"_s, u"xs"_s) == 0)
        return refusedRead();
    QStringList grid;
    const QJsonValue clids = args.value(u"gridClids"_s);
    // An absent or null "gridClids" means an empty grid; any other non-array throws.
    if (!(clids.isArray() || clids.isUndefined() || clids.isNull()))
        throw ScriptError(u"gridClids: expects an array of material ids"_s);
    for (const QJsonValue& v : clids.toArray()) {
        if (!v.isString())
            throw ScriptError(u"gridClids: expects an array of material ids (JSON strings)"_s);
        // Each element must be a JSON string, and is wrapped as a "clid" argument so it goes
        // through argString like one.
        grid << argString(QJsonObject{{u"clid"_s, v}}, u"clid"_s);
    }
    const QString code = argString(args, u"code"_s);
    requireDocument(s, u"matercg"_s, code);
    // "cgh" is optional and defaults to 0.
    const ReceiptPlanImport imp = receiptPlanImport(s, {code, argInt(args, u"cgh"_s, false, 0)}, grid);
    QJsonArray lines;
    for (const ReceiptLine& l : imp.lines) {
        lines.append(QJsonObject{{u"name"_s, l.name},
                                 {u"spec"_s, l.spec},
                                 {u"dw"_s, l.dw},
                                 {u"sl"_s, l.sl},
                                 {u"hsdw"_s, l.hsdw},
                                 {u"hsxs"_s, l.hsxs},
                                 {u"clid"_s, l.clid},
                                 {u"pid"_s, l.pid}});
    }
    return {true, QJsonObject{{u"supp"_s, imp.supp}, {u"gysid"_s, imp.gysid}, {u"lines"_s, lines}}};
}

} // namespace

void registerPlanOperations(OperationRegistry& r)
{
    // Each plan operation is registered under a "plans." name.
    r.add(u"plans.saveBudget"_s, saveBudgetOp);
    r.add(u"plans.openBudget"_s, openBudgetOp);
    r.add(u"plans.voidBudget"_s, voidBudgetOp);
    r.add(u"plans.deleteBudget"_s, deleteBudgetOp);
    r.add(u"plans.budgetExecution"_s, budgetExecutionOp);
    r.add(u"plans.savePurchase"_s, savePurchaseOp);
    r.add(u"plans.voidPurchase"_s, voidPurchaseOp);
    r.add(u"plans.deletePurchase"_s, deletePurchaseOp);
    r.add(u"plans.importBudget"_s, importBudgetOp);
    r.add(u"plans.stockLevels"_s, stockLevelsOp);
    r.add(u"plans.addStockLevel"_s, addStockLevelOp);
    r.add(u"plans.setStockLevel"_s, setStockLevelOp);
    r.add(u"plans.deleteStockLevel"_s, deleteStockLevelOp);
    r.add(u"plans.receiptImport"_s, receiptImportOp);
}

} // namespace clgl
