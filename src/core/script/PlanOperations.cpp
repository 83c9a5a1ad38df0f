// Operations of the plans: budget plans and their execution, purchase plans, stock levels and the
// receipt's import of a purchase plan.
#include "db/Database.h"
#include "plans/BudgetPlan.h"
#include "plans/PlanPicker.h"
#include "plans/PurchasePlan.h"
#include "plans/StockLevels.h"
#include "projects/Projects.h"
#include "script/Operations.h"
#include "script/ScriptRunner.h"
#include "session/Rights.h"
#include "session/Session.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

QString text(const QJsonObject& o, const char* key)
{
    return argString(o, QString::fromLatin1(key), false);
}

// A read is allowed to whoever may open the window.
OpOutcome refusedRead()
{
    return {false, QJsonValue::Null};
}

QDate typedDate(const QJsonObject& args, const QString& key, const QDate& fallback)
{
    const QString t = argString(args, key, false).trimmed();
    if (t.isEmpty())
        return fallback;
    QDate d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(t, u"yyyy-M-d"_s);
    return d; // an invalid date reaches the service, which refuses it
}

QJsonValue jsonNumber(const QVariant& v)
{
    return v.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(v.toDouble());
}

QString isoDate(const QDate& d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

std::vector<PlanLine> planLines(const QJsonObject& args, const char* quantityKey)
{
    const QJsonValue v = args.value(u"lines"_s);
    if (!v.isArray())
        throw ScriptError(u"missing argument: lines (an array of line objects)"_s);
    std::vector<PlanLine> out;
    for (const QJsonValue& l : v.toArray()) {
        const QJsonObject o = l.toObject();
        out.push_back({text(o, "mc"), text(o, "spec"), text(o, "dw"), text(o, quantityKey), text(o, "jhdj"),
                       text(o, "jhje"), text(o, "clid")});
    }
    return out;
}

QJsonArray jsonLines(const std::vector<PlanLine>& lines, const char* quantityKey)
{
    QJsonArray out;
    for (const PlanLine& l : lines) {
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
    static const QStringList tables = {u"materys"_s, u"matercg"_s};
    if (!tables.contains(table))
        return {};
    const QString order = table == u"materys"_s ? u"ysh"_s : u"cgh"_s;
    QJsonArray out;
    for (const Row& r :
         s.db.rows(u"SELECT * FROM %1 WHERE code = :c ORDER BY %2"_s.arg(table, order), {{u"c"_s, code}})) {
        QJsonObject o;
        for (auto it = r.cbegin(); it != r.cend(); ++it) {
            const QVariant& v = it.value();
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

OpOutcome saveOutcome(Session& s, const SaveOutcome& o, const QString& table)
{
    static const char* names[] = {"saved", "empty", "refused"};
    QJsonObject r{{u"status"_s, QString::fromLatin1(names[int(o.status)])}, {u"code"_s, o.code}};
    if (o.failedLine >= 0)
        r.insert(u"failedLine"_s, o.failedLine);
    r.insert(u"lines"_s, o.saved() ? storedLines(s, table, o.code) : QJsonArray());
    return {o.status != SaveOutcome::Status::Refused, r};
}

OpOutcome saveBudgetOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    BudgetPlan p;
    p.code = text(args, "code");
    p.name = text(args, "name");
    p.ondate = typedDate(args, u"ondate"_s, s.clock.today());
    p.bzr = args.contains(u"bzr"_s) ? text(args, "bzr") : s.zh;
    p.note = text(args, "note");
    p.lines = planLines(args, "jhl");
    return saveOutcome(s, saveBudgetPlan(s, p), u"materys"_s);
}

OpOutcome openBudgetOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    const auto p = openBudgetPlan(s, argString(args, u"code"_s));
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
    return {voidBudgetPlan(s, argString(args, u"code"_s)), QJsonValue::Null};
}

OpOutcome deleteBudgetOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    return {deleteBudgetPlan(s, argString(args, u"code"_s)), QJsonValue::Null};
}

OpOutcome budgetExecutionOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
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
    p.ondate = typedDate(args, u"ondate"_s, s.clock.today());
    p.dhdate = typedDate(args, u"dhdate"_s, s.clock.today());
    p.tx = argBool(args, u"tx"_s);
    p.jhr = args.contains(u"jhr"_s) ? text(args, "jhr") : s.zh;
    p.note = text(args, "note");
    p.zygys = text(args, "zygys");
    p.gysid = text(args, "gysid");
    p.lines = planLines(args, "jhsl");
    return saveOutcome(s, savePurchasePlan(s, p), u"matercg"_s);
}

OpOutcome voidPurchaseOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    return {voidPurchasePlan(s, argString(args, u"code"_s)), QJsonValue::Null};
}

OpOutcome deletePurchaseOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    return {deletePurchasePlan(s, argString(args, u"code"_s)), QJsonValue::Null};
}

OpOutcome importBudgetOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    if (checkqx(s, kPurchaseKey, u"xs"_s) == 0)
        return refusedRead();
    std::vector<PlanLine> grid = args.contains(u"lines"_s) ? planLines(args, "jhsl") : std::vector<PlanLine>{};
    if (grid.size() < 20)
        grid.resize(20);
    const auto imported = budgetImportLines(s, argString(args, u"budget"_s), argInt(args, u"ysh"_s, false, 0));
    const int placed = placeImportedLines(s.prompt, grid, argInt(args, u"row"_s, false, 0), imported);
    return {true, QJsonObject{{u"placed"_s, placed}, {u"lines"_s, jsonLines(grid, "jhsl")}}};
}

OpOutcome stockLevelsOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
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
    const bool exists = s.db.row(u"SELECT clid FROM cljh WHERE clid = :c AND ssgc = :g AND ssck = :k"_s,
                                 {{u"c"_s, clid}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}})
                            .has_value();
    if (!exists && !addStockLevel(s, clid))
        return {false, QJsonValue::Null};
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
    return {addStockLevel(s, argString(args, u"clid"_s)), QJsonValue::Null};
}

OpOutcome deleteStockLevelOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    return {deleteStockLevel(s, argString(args, u"clid"_s)), QJsonValue::Null};
}

OpOutcome receiptImportOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    if (checkqx(s, u"mifrkd"_s, u"xs"_s) == 0)
        return refusedRead();
    QStringList grid;
    for (const QJsonValue& v : args.value(u"gridClids"_s).toArray())
        grid << v.toString();
    const ReceiptPlanImport imp =
        receiptPlanImport(s, {argString(args, u"code"_s), argInt(args, u"cgh"_s, false, 0)}, grid);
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
