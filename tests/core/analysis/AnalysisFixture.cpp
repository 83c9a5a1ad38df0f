/*
 * Helpers write document lines, stock moves, plans and warehouses straight into the database,
 * apart from any window's save. addLine builds a line from the material's catalogue row, the
 * fixture clock and the open project, and lets `more` override any column. After a receipt or
 * transfer line it calls resumValuation, which clears jjsl and jjje and then calls
 * fillValuationSums. move sends one StockMove through StockRules inside its own transaction.
 */
#include "AnalysisFixture.h"

#include "db/Database.h"
#include "db/Schema.h"
#include "stock/StockRules.h"

namespace clgl::test {

void AnalysisTest::addLine(const QString& table, const QString& clid, double sl, QVariantMap more)
{
    // Without a catalogue row the name falls back to the clid, and spec and unit to empty.
    const auto m = m_db->row(u"SELECT name, spec, unit FROM materialx WHERE id = :id"_s, {{u"id"_s, clid}});
    QVariantMap v{{u"code"_s, u"DOC"_s},
                  {u"ondate"_s, m_db->dialect().dateValue(m_clock.today())},
                  {u"name"_s, m ? m->value(u"name"_s) : QVariant(clid)},
                  {u"spec"_s, m ? m->value(u"spec"_s) : QVariant(QString())},
                  {u"dw"_s, m ? m->value(u"unit"_s) : QVariant(QString())},
                  {u"sl"_s, sl},
                  {u"clid"_s, clid},
                  {u"writer"_s, u"admin"_s},
                  {u"ssgc"_s, m_s->project.ssgc},
                  {u"ssck"_s, m_s->project.ssck},
                  {u"zf"_s, 0}};
    // Entries in `more` replace the defaults; a QDate under ondate goes through the dialect like
    // the default, so callers may pass plain dates.
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        v.insert(it.key(), it.key() == u"ondate"_s && it.value().typeId() == QMetaType::QDate
                               ? m_db->dialect().dateValue(it.value().toDate())
                               : it.value());
    // Columns and named placeholders come from one map in one order, so each value binds to its
    // own column.
    QStringList cols, marks;
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        cols << it.key();
        marks << u':' + it.key();
    }
    m_db->exec(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, cols.join(u", "_s), marks.join(u", "_s)), v);
    if (table == u"materin"_s || table == u"materall"_s)
        resumValuation();
}

void AnalysisTest::resumValuation()
{
    // Clears every row's sums before fillValuationSums runs, so none keeps a value from before the
    // direct change.
    m_db->exec(u"UPDATE kc SET jjsl = NULL, jjje = NULL"_s);
    fillValuationSums(*m_db);
}

void AnalysisTest::move(StockEvent e, const QString& clid, double q, int ssgc, int ssck)
{
    // m is dereferenced below without a check, so clid must exist in materialx.
    const auto m = m_db->row(u"SELECT name, spec, unit FROM materialx WHERE id = :id"_s, {{u"id"_s, clid}});
    Transaction tx(*m_db);
    StockRules rules(*m_db, ssgc, ssck);
    StockMove mv;
    mv.event = e;
    mv.clid = clid;
    mv.quantity = q;
    mv.name = m->value(u"name"_s).toString();
    mv.spec = m->value(u"spec"_s).toString();
    rules.applyAll({mv});
    // Committing here makes the move visible to whatever the caller runs next.
    tx.commit();
}

void AnalysisTest::addPlan(const QString& clid, double zdyj, double jhyj, double zxyj)
{
    m_db->exec(u"INSERT INTO cljh (clid, clmc, zdyj, jhyj, zxyj, ssgc, ssck) VALUES (:c, '', :a, :b, :d, :g, :k)"_s,
               {{u"c"_s, clid},
                {u"a"_s, zdyj},
                {u"b"_s, jhyj},
                {u"d"_s, zxyj},
                {u"g"_s, m_s->project.ssgc},
                {u"k"_s, m_s->project.ssck}});
}

void AnalysisTest::addWarehouse(int ckid, const QString& name)
{
    m_db->exec(u"INSERT INTO ck (id, name, note) VALUES (:id, :n, '')"_s, {{u"id"_s, ckid}, {u"n"_s, name}});
    // The new warehouse is linked to project 1 only.
    m_db->exec(u"INSERT INTO xmsy (xmid, ckid) VALUES (1, :k)"_s, {{u"k"_s, ckid}});
}

} // namespace clgl::test
