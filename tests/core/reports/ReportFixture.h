#pragma once

#include "reports/Report.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QString>

using namespace Qt::StringLiterals;

namespace clgl::test {

// A project "青杉花园二期工程" (id 7) with its warehouse "一号仓库" (id 3) and site address, open in the
// session, and helpers that write document lines straight into their tables.
class ReportTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        addProject(7, 3, u"青杉花园二期工程"_s, u"一号仓库"_s);
        m_s->project.ssgc = 7;
        m_s->project.ssck = 3;
    }

    void addProject(int xmid, int ckid, const QString& name, const QString& warehouse)
    {
        m_db->exec(u"INSERT INTO ck (id, name, note) VALUES (:id, :n, '')"_s, {{u"id"_s, ckid}, {u"n"_s, warehouse}});
        m_db->exec(u"INSERT INTO xmb (xmid, xmmc, noid, id1, sortid, fwid) VALUES (:x, :n, 0, 0, 1, 1)"_s,
                   {{u"x"_s, xmid}, {u"n"_s, name}});
        m_db->exec(u"INSERT INTO xmsy (xmid, ckid) VALUES (:x, :c)"_s, {{u"x"_s, xmid}, {u"c"_s, ckid}});
        m_db->exec(u"INSERT INTO xmgcxx (id, xmid, id1, mc, bl, nr, sortid, lb) "
                   "VALUES (:id, :x, 0, '建设地点', 'jsdd', :nr, 1, 0)"_s,
                   {{u"id"_s, xmid * 10}, {u"x"_s, xmid}, {u"nr"_s, name + u"施工现场"_s}});
    }

    QVariant date(const QDate& d) const { return m_db->dialect().dateValue(d); }

    // One receipt line of the open project.
    void addReceiptLine(const QString& code, int clh, const QString& name, const QString& spec, const QString& dw,
                        double sl, double price, const QString& supplier = u"杭州建材有限公司"_s,
                        const QDate& on = QDate(2026, 8, 27))
    {
        m_db->exec(u"INSERT INTO materin (code, clh, xh, ondate, name, spec, dw, sl, clid, note, writer, ssgc, ssck, "
                   "zf, djdate, sum1, sum2, supp, gysid, ysdh, zje, yfje, qkje) VALUES (:code, :clh, 1, :on, :name, "
                   ":spec, :dw, :sl, :clid, '', 'admin', :g, :k, 0, :on, :dj, :je, :supp, 1, 'YS-1', 0, 0, 0)"_s,
                   {{u"code"_s, code},
                    {u"clh"_s, clh},
                    {u"on"_s, date(on)},
                    {u"name"_s, name},
                    {u"spec"_s, spec},
                    {u"dw"_s, dw},
                    {u"sl"_s, sl},
                    {u"clid"_s, QString::number(clh)},
                    {u"g"_s, m_s->project.ssgc},
                    {u"k"_s, m_s->project.ssck},
                    {u"dj"_s, price},
                    {u"je"_s, sl * price},
                    {u"supp"_s, supplier}});
    }

    // Sets the document totals repeated on every line of a receipt.
    void setReceiptTotals(const QString& code, double zje, double yfje)
    {
        m_db->exec(u"UPDATE materin SET zje = :z, yfje = :y, qkje = :q WHERE code = :c"_s,
                   {{u"z"_s, zje}, {u"y"_s, yfje}, {u"q"_s, zje - yfje}, {u"c"_s, code}});
    }

    // A catalogue row whose template is given as JSON in bb (bbdate set) or as a file (bbdate empty).
    void addReportRow(int bbid, const QString& name, const QString& json, const QString& bbpath = {},
                      bool inDatabase = true)
    {
        m_db->exec(u"INSERT INTO stbb (bbid, bbmc, bbtype, bbsort, bbdate, bb, bbpath) "
                   "VALUES (:id, :mc, 0, 0, :d, :bb, :p)"_s,
                   {{u"id"_s, bbid},
                    {u"mc"_s, name},
                    {u"d"_s, inDatabase ? date(QDate(2026, 8, 1)) : date(QDate())},
                    {u"bb"_s, inDatabase ? json : QString()},
                    {u"p"_s, bbpath}});
    }
};

} // namespace clgl::test
