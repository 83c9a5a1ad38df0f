/*
 * Runs the document query: checks the query window's right and whether the kind offers the chosen
 * way, turns the DocQuery into one SELECT on the kind's table with the way's condition, and
 * returns a DocQueryResult. Every query is limited to the open project and warehouse and leaves
 * out void rows. Refusals show their text through the session's prompt. numberFitsType and
 * wrongNumberText serve the number way and can also be called on their own.
 */
#include "stock/DocumentQuery.h"

#include "session/Rights.h"
#include "session/RowSource.h"
#include "session/Session.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Shows the text and returns it in a result whose ran stays false, so a caller can tell a refusal
// from a query that found nothing.
DocQueryResult refused(Session& s, const QString& text)
{
    s.prompt.info(text);
    DocQueryResult r;
    r.message = text;
    return r;
}

} // namespace

bool numberFitsType(DocType t, const QString& code)
{
    // Trimmed and upper-cased here and again when the number is bound, so a number typed in lower
    // case still matches.
    const QString c = code.trimmed().toUpper();
    // The characters at positions 4 and 5, counting from zero, must be the kind's prefix, so a
    // number of another kind is refused before any read.
    return c.size() == 18 && c.mid(4, 2) == docType(t).prefix;
}

QString wrongNumberText(DocType t)
{
    return u"请正确输入要查询的"_s + docType(t).numberName.toString() + u"单号"_s;
}

DocQueryResult queryDocuments(Session& s, const DocQuery& q)
{
    // Without the "xs" right the message is only returned and not prompted, unlike the refusals
    // below.
    if (checkqx(s, kDocumentQueryKey, u"xs"_s) == 0)
        return {.message = kNoRightMessage};
    const DocTypeInfo& t = docType(q.type);
    if (!t.offers(q.by))
        return refused(s, u"该单据类别不能按此方式查询"_s);

    QVariantMap b{{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
    QString cond;
    switch (q.by) {
    case QueryBy::Date:
        if (!q.date.isValid())
            return refused(s, u"请选择要查询的时间!"_s);
        cond = u" AND ondate = :v"_s;
        b.insert(u"v"_s, s.db.dialect().dateValue(q.date));
        break;
    case QueryBy::Supplier:
        if (q.partyId <= 0)
            return refused(s, u"请选择要查询的供应商"_s);
        cond = u" AND gysid = :v"_s;
        b.insert(u"v"_s, q.partyId);
        break;
    case QueryBy::Material:
        if (q.text.trimmed().isEmpty())
            return refused(s, u"请选择要查询的材料名称"_s);
        cond = u" AND clid = :v"_s;
        b.insert(u"v"_s, q.text.trimmed());
        break;
    case QueryBy::Number:
        if (!numberFitsType(q.type, q.text))
            return refused(s, wrongNumberText(q.type));
        cond = u" AND code = :v"_s;
        b.insert(u"v"_s, q.text.trimmed().toUpper());
        break;
    case QueryBy::All:
        break;
    case QueryBy::Department:
        if (q.partyId <= 0)
            return refused(s, q.type == DocType::Issue ? u"请选择要查询领料部门"_s : u"请选择要查询领料的部门"_s);
        cond = u" AND bmid = :v"_s;
        b.insert(u"v"_s, q.partyId);
        break;
    case QueryBy::TargetProject:
        if (q.partyId <= 0)
            return refused(s, u"请选择要查询的工程"_s);
        cond = u" AND drgc = :v"_s;
        b.insert(u"v"_s, q.partyId);
        break;
    case QueryBy::Confirmation:
        // Only 0, 1 and 2 are classes, so DocQuery's default of -1 is refused here.
        if (q.zt < 0 || q.zt > 2)
            return refused(s, u"请选择查询的类别"_s);
        cond = u" AND zt = :v"_s;
        b.insert(u"v"_s, q.zt);
        break;
    case QueryBy::SupplierNumber:
        // This way has no value check and runs with whatever text it is given.
        cond = u" AND ysdh = :v"_s;
        b.insert(u"v"_s, q.text.trimmed().toUpper());
        break;
    }
    // Every way except confirmation adds zt = 1, so those ways list confirmed transfers only.
    if (q.type == DocType::Transfer && q.by != QueryBy::Confirmation)
        cond += u" AND zt = 1"_s;

    // The column names come from the kind's fixed lists.
    QStringList columns{u"id"_s};
    for (const DocColumn& c : t.queryColumns)
        columns << c.key.toString();
    // Only fixed names go into the SQL text: the column, table and line column come from the
    // kind's lists and cond from the fixed strings above, while every typed value is bound.
    // Ordering by number, then line column, then id keeps each document's lines together and in
    // order.
    const QString sql =
        u"SELECT %1 FROM %2 WHERE ssgc = :g AND ssck = :k AND COALESCE(zf, 0) <> 1%3 "
        "ORDER BY code, %4, id"_s.arg(columns.join(u", "_s), t.table.toString(), cond, t.lineColumn.toString());
    DocQueryResult r;
    r.ran = true;
    r.columns = t.queryColumns;
    r.rows = sharedRows(s, sql, b);
    if (q.type == DocType::Receipt) {
        for (const Row& row : r.rows) {
            // Summed unrounded from the rows as read; for example, rows with sl 2 and 3.5 give a
            // total quantity of 5.5.
            r.totalQuantity += row.value(u"sl"_s).toDouble();
            r.totalAmount += row.value(u"sum2"_s).toDouble();
        }
    }
    // True only for a transfer confirmation query of class 0 or 2, because class 1 is already
    // confirmed.
    r.modifiableTransfers = q.type == DocType::Transfer && q.by == QueryBy::Confirmation && q.zt != 1;
    return r;
}

} // namespace clgl
