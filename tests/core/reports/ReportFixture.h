#pragma once

#include "reports/Report.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QString>

namespace clgl::test {

// A project "青杉花园二期工程" (id 7) with its warehouse "一号仓库" (id 3) and site address, open in the
// session, and helpers that write document lines straight into their tables.
class ReportTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        addProject(7, 3, QStringLiteral("青杉花园二期工程"), QStringLiteral("一号仓库"));
        m_s->ssgc = QStringLiteral("7");
        m_s->ssck = 3;
    }

    void addProject(int xmid, int ckid, const QString& name, const QString& warehouse)
    {
        m_db->exec(QStringLiteral("INSERT INTO ck (id, name, note) VALUES (:id, :n, '')"),
                   {{QStringLiteral("id"), ckid}, {QStringLiteral("n"), warehouse}});
        m_db->exec(QStringLiteral("INSERT INTO xmb (xmid, xmmc, noid, id1, sortid, fwid) VALUES (:x, :n, 0, 0, 1, 1)"),
                   {{QStringLiteral("x"), xmid}, {QStringLiteral("n"), name}});
        m_db->exec(QStringLiteral("INSERT INTO xmsy (xmid, ckid) VALUES (:x, :c)"),
                   {{QStringLiteral("x"), xmid}, {QStringLiteral("c"), ckid}});
        m_db->exec(QStringLiteral("INSERT INTO xmgcxx (id, xmid, id1, mc, bl, nr, sortid, lb) "
                                  "VALUES (:id, :x, 0, '建设地点', 'jsdd', :nr, 1, 0)"),
                   {{QStringLiteral("id"), xmid * 10},
                    {QStringLiteral("x"), xmid},
                    {QStringLiteral("nr"), name + QStringLiteral("施工现场")}});
    }

    QVariant date(const QDate& d) const { return m_db->dialect().dateValue(d); }

    // One receipt line of the open project.
    void addReceiptLine(const QString& code, int clh, const QString& name, const QString& spec, const QString& dw,
                        double sl, double price, const QString& supplier = QStringLiteral("杭州建材有限公司"),
                        const QDate& on = QDate(2026, 8, 27))
    {
        m_db->exec(
            QStringLiteral(
                "INSERT INTO materin (code, clh, xh, ondate, name, spec, dw, sl, clid, note, writer, ssgc, ssck, "
                "zf, djdate, sum1, sum2, supp, gysid, ysdh, zje, yfje, qkje) VALUES (:code, :clh, 1, :on, :name, "
                ":spec, :dw, :sl, :clid, '', 'admin', :g, :k, 0, :on, :dj, :je, :supp, 1, 'YS-1', 0, 0, 0)"),
            {{QStringLiteral("code"), code},
             {QStringLiteral("clh"), clh},
             {QStringLiteral("on"), date(on)},
             {QStringLiteral("name"), name},
             {QStringLiteral("spec"), spec},
             {QStringLiteral("dw"), dw},
             {QStringLiteral("sl"), sl},
             {QStringLiteral("clid"), QString::number(clh)},
             {QStringLiteral("g"), m_s->ssgc.toInt()},
             {QStringLiteral("k"), m_s->ssck},
             {QStringLiteral("dj"), price},
             {QStringLiteral("je"), sl * price},
             {QStringLiteral("supp"), supplier}});
    }

    // Sets the document totals repeated on every line of a receipt.
    void setReceiptTotals(const QString& code, double zje, double yfje)
    {
        m_db->exec(QStringLiteral("UPDATE materin SET zje = :z, yfje = :y, qkje = :q WHERE code = :c"),
                   {{QStringLiteral("z"), zje},
                    {QStringLiteral("y"), yfje},
                    {QStringLiteral("q"), zje - yfje},
                    {QStringLiteral("c"), code}});
    }

    // A catalogue row whose template is given as JSON in bb (bbdate set) or as a file (bbdate empty).
    void addReportRow(int bbid, const QString& name, const QString& json, const QString& bbpath = {},
                      bool inDatabase = true)
    {
        m_db->exec(QStringLiteral("INSERT INTO stbb (bbid, bbmc, bbtype, bbsort, bbdate, bb, bbpath) "
                                  "VALUES (:id, :mc, 0, 0, :d, :bb, :p)"),
                   {{QStringLiteral("id"), bbid},
                    {QStringLiteral("mc"), name},
                    {QStringLiteral("d"), inDatabase ? date(QDate(2026, 8, 1)) : date(QDate())},
                    {QStringLiteral("bb"), inDatabase ? json : QString()},
                    {QStringLiteral("p"), bbpath}});
    }
};

} // namespace clgl::test
