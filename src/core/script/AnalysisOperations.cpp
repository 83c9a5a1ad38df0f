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
#include "script/ScriptChecks.h"
#include "script/ScriptRunner.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "util/Numbers.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// A number argument as the window's box receives it: as text, so that the window's parser decides.
QString numberText(const QJsonObject& args, const QString& key)
{
    return argString(args, key, false);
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

// An id the step may leave out, checked when given.
std::optional<int> optionalId(Session& s, const QJsonObject& args, const QString& key, IdKind kind)
{
    if (!args.contains(key))
        return std::nullopt;
    const int id = argInt(args, key);
    requireId(s, key, QString::number(id), kind);
    return id;
}

QString materialArg(Session& s, const QJsonObject& args, bool required = false)
{
    const QString clid = idArg(s, args, u"clid"_s, IdKind::Material);
    if (required && clid.isEmpty())
        throw ScriptError(u"missing argument: clid"_s);
    return clid;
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
    const QString kind =
        argChoice(args, u"kind"_s, {u"all"_s, u"material"_s, u"zero"_s, u"quantity"_s, u"category"_s}, u"all"_s);
    StockQueryRequest r;
    r.kind = kinds.value(kind);
    r.clid = materialArg(s, args);
    r.quantity = numberText(args, u"quantity"_s);
    r.flbh = optionalId(s, args, u"flbh"_s, IdKind::Category);
    // The rows are written as they are read: 50,000 rows never stand in memory as values.
    static const char* colours[] = {"", "red", "green", "yellow"};
    QByteArray rows, cs;
    StockQuery q(s);
    const auto read = q.each(r, [&](const QStringList& fields, const QVariantList& row, StockColour c) {
        QJsonObject o;
        for (int i = 0; i < fields.size(); ++i)
            o.insert(fields[i], jsonOf(row.value(i)));
        if (!rows.isEmpty()) {
            rows += ',';
            cs += ',';
        }
        rows += QJsonDocument(o).toJson(QJsonDocument::Compact);
        cs += '"' + QByteArray(colours[int(c)]) + '"';
    });
    if (!read)
        return {false, QJsonValue::Null};
    // A query that found nothing says so with a warning: an answer, not a refusal. The result's keys in
    // the order of a JSON object's: colours, rows, total.
    OpOutcome out{true, {}, {}, read->rows == 0};
    out.resultText = {"{\"colours\":[", cs, "],\"rows\":[", rows, "],\"total\":", compactJson(read->total), "}"};
    return out;
}

// analysis.count {"clid", "count", "note"}
OpOutcome countOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    const QString clid = materialArg(s, args, true);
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

// analysis.clearNegative {} — answers the question from "answers". With no negative stock there is
// nothing to clear; with some, clearing none (the question answered No) did not do what was asked.
OpOutcome clearNegativeOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    const bool negative = s.db.row(u"SELECT clid FROM kc WHERE ssgc = :g AND ssck = :k AND kcsl < 0"_s,
                                   {{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}})
                              .has_value();
    const int cleared = clearNegativeStock(s);
    return {!(negative && cleared == 0), QJsonObject{{u"cleared"_s, cleared}}};
}

// analysis.countHistory {"by": "year" | "month" | "day" | "material", "date", "clid"}
OpOutcome countHistoryOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    static const QHash<QString, CountHistoryQuery::By> bys = {{u"year"_s, CountHistoryQuery::By::Year},
                                                              {u"month"_s, CountHistoryQuery::By::Month},
                                                              {u"day"_s, CountHistoryQuery::By::Day},
                                                              {u"material"_s, CountHistoryQuery::By::Material}};
    const QString by = argChoice(args, u"by"_s, {u"year"_s, u"month"_s, u"day"_s, u"material"_s}, u"day"_s);
    CountHistoryQuery q;
    q.by = bys.value(by);
    q.date = dateArg(args, u"date"_s, s.clock.today());
    q.clid = materialArg(s, args);
    const auto t = countHistory(s, q);
    if (!t)
        return {false, QJsonValue::Null};
    return {true, jsonRows(*t), {}, t->rows.empty()};
}

// analysis.usage {"from", "to", "mode": "all" | "category" | "material", "flbh", "clid"}
OpOutcome usageOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    static const QHash<QString, UsageQuery::Mode> modes = {{u"all"_s, UsageQuery::Mode::All},
                                                           {u"category"_s, UsageQuery::Mode::Category},
                                                           {u"material"_s, UsageQuery::Mode::Material}};
    const QString mode = argChoice(args, u"mode"_s, {u"all"_s, u"category"_s, u"material"_s}, u"all"_s);
    UsageQuery q;
    q.mode = modes.value(mode);
    q.from = dateArg(args, u"from"_s, s.clock.today());
    q.to = dateArg(args, u"to"_s, s.clock.today());
    q.flbh = optionalId(s, args, u"flbh"_s, IdKind::Category);
    q.clid = materialArg(s, args);
    // A following report.pdf "明细单" prints these rows.
    const auto r = monthlyUsage(s, q);
    if (!r || !fillUsageTable(s, q))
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
    const QString filter = argChoice(
        args, u"filter"_s, {u"all"_s, u"in"_s, u"out"_s, u"return"_s, u"transfer"_s, u"supplierReturn"_s}, u"all"_s);
    // A following report.pdf "材料流水表" prints these movements.
    MaterialLedger l(s, materialArg(s, args, true));
    if (!l.open() || !l.fillReportTable())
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
    q.gysid = optionalId(s, args, u"gysid"_s, IdKind::Supplier);
    q.materialChosen = args.contains(u"clid"_s);
    q.clid = materialArg(s, args);
    if (args.contains(u"from"_s) || args.contains(u"to"_s))
        q.period = std::pair{dateArg(args, u"from"_s, s.clock.today()), dateArg(args, u"to"_s, s.clock.today())};
    // A following report.pdf "对帐单" prints the statement of these documents.
    const auto r = supplyDetails(s, q);
    if (!r || !fillSupplyStatement(s, q))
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
    const QString by = argChoice(
        args, u"by"_s, {u"all"_s, u"supplier"_s, u"code"_s, u"ysdh"_s, u"date"_s, u"owed"_s, u"paid"_s}, u"all"_s);
    DebtQuery q;
    q.by = bys.value(by);
    // The value as its way reads it: a supplier, a date, an amount or a text.
    if (q.by == DebtQuery::By::Supplier) {
        q.gysid = argInt(args, u"value"_s);
        requireId(s, u"value"_s, QString::number(q.gysid), IdKind::Supplier);
    } else if (q.by == DebtQuery::By::Date) {
        q.date = dateArg(args, u"value"_s);
    } else if (q.by == DebtQuery::By::Owed || q.by == DebtQuery::By::Paid) {
        q.text = argNumberText(args, u"value"_s);
    } else if (q.by != DebtQuery::By::All) {
        q.text = argText(args, u"value"_s);
    }
    return {true, jsonRows(debtList(s, q))};
}

// analysis.payDebt {"code", "amount", "date"}
OpOutcome payDebtOp(Session& s, const QJsonObject& args)
{
    requireProject(s, args);
    const QString code = argString(args, u"code"_s);
    const QString amount = numberText(args, u"amount"_s);
    // The window checks the payment before the document.
    if (numberValue(amount, kAmountRule).value_or(0) > 0)
        requireDocument(s, u"materin"_s, code);
    const PaymentOutcome o = payDebt(s, code, amount, dateArg(args, u"date"_s, s.clock.today()));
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
