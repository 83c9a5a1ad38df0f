// Operations of the analyses: stock query, stocktaking, monthly usage, ledger, supply details and debts.
// Each checks what its window checks, through the same services.
#include "analysis/MaterialLedger.h"
#include "analysis/MonthlyUsage.h"
#include "analysis/StockQuery.h"
#include "analysis/Stocktaking.h"
#include "analysis/SupplyDetails.h"
#include "db/Database.h"
#include "projects/Projects.h"
#include "script/Operations.h"
#include "script/ScriptRunner.h"
#include "session/Rights.h"
#include "session/Session.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// A number argument as the window's box receives it: as text, so that the window's parser decides.
QString numberText(const QJsonObject& args, const QString& key)
{
    const QJsonValue v = args.value(key);
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

QJsonValue jsonOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QJsonValue::Null;
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return QJsonValue::fromVariant(v);
}

QJsonArray jsonRows(const ResultTable& t)
{
    QJsonArray out;
    for (const QVariantList& r : t.rows) {
        QJsonObject o;
        for (int c = 0; c < t.fields.size(); ++c)
            o.insert(t.fields[c], jsonOf(r.value(c)));
        out.append(o);
    }
    return out;
}

std::optional<int> optionalInt(const QJsonObject& args, const QString& key)
{
    if (!args.contains(key))
        return std::nullopt;
    return argInt(args, key);
}

// analysis.stock {"kind": "all" | "material" | "zero" | "quantity" | "category", "clid", "quantity", "flbh"}
OpOutcome stockQueryOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    static const QHash<QString, StockQueryKind> kinds = {{u"all"_s, StockQueryKind::All},
                                                         {u"material"_s, StockQueryKind::Material},
                                                         {u"zero"_s, StockQueryKind::Zero},
                                                         {u"quantity"_s, StockQueryKind::Quantity},
                                                         {u"category"_s, StockQueryKind::Category}};
    const QString kind = argString(args, u"kind"_s, false);
    if (!kind.isEmpty() && !kinds.contains(kind))
        throw ScriptError(u"kind: one of all, material, zero, quantity, category"_s);
    StockQueryRequest r;
    r.kind = kinds.value(kind, StockQueryKind::All);
    r.clid = argString(args, u"clid"_s, false);
    r.quantity = numberText(args, u"quantity"_s);
    r.flbh = optionalInt(args, u"flbh"_s);
    StockQuery q(s);
    const auto res = q.run(r);
    if (!res)
        return {false, QJsonValue::Null};
    static const char* colours[] = {"", "red", "green", "yellow"};
    QJsonArray cs;
    for (StockColour c : res->colours)
        cs.append(QString::fromLatin1(colours[int(c)]));
    return {true, QJsonObject{{u"rows"_s, jsonRows(res->table)}, {u"colours"_s, cs}, {u"total"_s, res->total}}};
}

// analysis.count {"clid", "count", "note"}
OpOutcome countOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    const QString clid = argString(args, u"clid"_s);
    if (!args.contains(u"count"_s)) {
        if (!storeCountNote(s, clid, argString(args, u"note"_s)))
            return {false, QJsonValue::Null};
        return {true, QJsonObject{{u"stored"_s, true}}};
    }
    const auto o = storeCount(s, clid, numberText(args, u"count"_s), argString(args, u"note"_s, false));
    if (!o)
        return {false, QJsonValue::Null};
    return {true, QJsonObject{{u"lx"_s, o->lx}, {u"pqkc"_s, o->pqkc}, {u"diff"_s, o->diff}, {u"kcsl"_s, o->kcsl}}};
}

// analysis.clearNegative {} — answers the question from "answers"
OpOutcome clearNegativeOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    return {true, QJsonObject{{u"cleared"_s, clearNegativeStock(s)}}};
}

// analysis.countHistory {"by": "year" | "month" | "day" | "material", "date", "clid"}
OpOutcome countHistoryOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    static const QHash<QString, CountHistoryQuery::By> bys = {{u"year"_s, CountHistoryQuery::By::Year},
                                                              {u"month"_s, CountHistoryQuery::By::Month},
                                                              {u"day"_s, CountHistoryQuery::By::Day},
                                                              {u"material"_s, CountHistoryQuery::By::Material}};
    const QString by = argString(args, u"by"_s, false);
    if (!by.isEmpty() && !bys.contains(by))
        throw ScriptError(u"by: one of year, month, day, material"_s);
    CountHistoryQuery q;
    q.by = bys.value(by, CountHistoryQuery::By::Day);
    q.date = dateArg(args, u"date"_s, s.clock.today());
    q.clid = argString(args, u"clid"_s, false);
    const auto t = countHistory(s, q);
    if (!t)
        return {false, QJsonValue::Null};
    return {true, jsonRows(*t)};
}

// analysis.usage {"from", "to", "mode": "all" | "category" | "material", "flbh", "clid"}
OpOutcome usageOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    static const QHash<QString, UsageQuery::Mode> modes = {{u"all"_s, UsageQuery::Mode::All},
                                                           {u"category"_s, UsageQuery::Mode::Category},
                                                           {u"material"_s, UsageQuery::Mode::Material}};
    const QString mode = argString(args, u"mode"_s, false);
    if (!mode.isEmpty() && !modes.contains(mode))
        throw ScriptError(u"mode: one of all, category, material"_s);
    UsageQuery q;
    q.mode = modes.value(mode, UsageQuery::Mode::All);
    q.from = dateArg(args, u"from"_s, s.clock.today());
    q.to = dateArg(args, u"to"_s, s.clock.today());
    q.flbh = optionalInt(args, u"flbh"_s);
    q.clid = argString(args, u"clid"_s, false);
    const auto r = monthlyUsage(s, q);
    if (!r)
        return {false, QJsonValue::Null};
    return {true, jsonRows(r->table)};
}

// analysis.ledger {"clid", "filter": "all" | "in" | "out" | "return" | "transfer" | "supplierReturn", "from", "to"}
OpOutcome ledgerOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    static const QHash<QString, LedgerFilter> filters = {{u"all"_s, LedgerFilter::All},
                                                         {u"in"_s, LedgerFilter::Receipts},
                                                         {u"out"_s, LedgerFilter::Issues},
                                                         {u"return"_s, LedgerFilter::Returns},
                                                         {u"transfer"_s, LedgerFilter::Transfers},
                                                         {u"supplierReturn"_s, LedgerFilter::SupplierReturns}};
    const QString filter = argString(args, u"filter"_s, false);
    if (!filter.isEmpty() && !filters.contains(filter))
        throw ScriptError(u"filter: one of all, in, out, return, transfer, supplierReturn"_s);
    MaterialLedger l(s, argString(args, u"clid"_s));
    if (!l.open())
        return {false, QJsonValue::Null};
    std::optional<std::pair<QDate, QDate>> period;
    if (args.contains(u"from"_s) || args.contains(u"to"_s))
        period = std::pair{dateArg(args, u"from"_s, s.clock.today()), dateArg(args, u"to"_s, s.clock.today())};
    return {true, QJsonObject{{u"summary"_s, jsonRows(l.summary())},
                              {u"rows"_s, jsonRows(l.movements(filters.value(filter, LedgerFilter::All), period))}}};
}

// analysis.supply {"gysid", "clid", "from", "to"}
OpOutcome supplyOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    SupplyQuery q;
    q.supplierChosen = args.contains(u"gysid"_s);
    q.gysid = optionalInt(args, u"gysid"_s);
    q.materialChosen = args.contains(u"clid"_s);
    q.clid = argString(args, u"clid"_s, false);
    if (args.contains(u"from"_s) || args.contains(u"to"_s))
        q.period = std::pair{dateArg(args, u"from"_s, s.clock.today()), dateArg(args, u"to"_s, s.clock.today())};
    const auto r = supplyDetails(s, q);
    if (!r)
        return {false, QJsonValue::Null};
    return {true, QJsonObject{
                      {u"rows"_s, jsonRows(r->table)}, {u"zje"_s, r->zje}, {u"yfje"_s, r->yfje}, {u"qkje"_s, r->qkje}}};
}

// analysis.debts {"by": "all" | "supplier" | "code" | "ysdh" | "date" | "owed" | "paid", "value"}
OpOutcome debtsOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    static const QHash<QString, DebtQuery::By> bys = {
        {u"all"_s, DebtQuery::By::All},   {u"supplier"_s, DebtQuery::By::Supplier},
        {u"code"_s, DebtQuery::By::Code}, {u"ysdh"_s, DebtQuery::By::SupplierCode},
        {u"date"_s, DebtQuery::By::Date}, {u"owed"_s, DebtQuery::By::Owed},
        {u"paid"_s, DebtQuery::By::Paid}};
    const QString by = argString(args, u"by"_s, false);
    if (!by.isEmpty() && !bys.contains(by))
        throw ScriptError(u"by: one of all, supplier, code, ysdh, date, owed, paid"_s);
    DebtQuery q;
    q.by = bys.value(by, DebtQuery::By::All);
    q.text = numberText(args, u"value"_s);
    if (q.by == DebtQuery::By::Supplier)
        q.gysid = argInt(args, u"value"_s);
    if (q.by == DebtQuery::By::Date)
        q.date = dateArg(args, u"value"_s);
    return {true, jsonRows(debtList(s, q))};
}

// analysis.payDebt {"code", "amount", "date"}
OpOutcome payDebtOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    const PaymentOutcome o = payDebt(s, argString(args, u"code"_s), numberText(args, u"amount"_s),
                                     dateArg(args, u"date"_s, s.clock.today()));
    if (!o.paid)
        return {false, QJsonValue::Null};
    return {true, QJsonObject{{u"zje"_s, o.zje}, {u"yfje"_s, o.yfje}, {u"qkje"_s, o.qkje}}};
}

} // namespace

void registerAnalysisOperations(OperationRegistry& r)
{
    r.add(u"analysis.stock"_s, stockQueryOp);
    r.add(u"analysis.count"_s, countOp);
    r.add(u"analysis.clearNegative"_s, clearNegativeOp);
    r.add(u"analysis.countHistory"_s, countHistoryOp);
    r.add(u"analysis.usage"_s, usageOp);
    r.add(u"analysis.ledger"_s, ledgerOp);
    r.add(u"analysis.supply"_s, supplyOp);
    r.add(u"analysis.debts"_s, debtsOp);
    r.add(u"analysis.payDebt"_s, payDebtOp);
}

} // namespace clgl
