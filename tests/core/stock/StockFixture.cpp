/*
 * Builds the database rows and document values that the stock tests start from. SetUp chains to
 * DbTest, then seeds project 1 with warehouse 1, puts it in the session, grants both rights and
 * adds four catalogue materials. The helpers write through m_db and read the open project from
 * m_s->project, so addMix, kc and stockUp act on whichever project openProject last set. stockUp
 * is the only helper that saves a document; expectBalanced checks every kc row.
 */
#include "StockFixture.h"

#include "db/Database.h"

using namespace Qt::StringLiterals;

namespace clgl::test {

void StockTest::SetUp()
{
    DbTest::SetUp();
    addProject(1, 1, u"一号工程"_s, u"0A01"_s);
    openProject(1, 1, u"0A01"_s);
    grantRights(true, true);
    addMaterial(u"101"_s, u"水泥"_s, u"P.O42.5"_s, u"吨"_s, 420);
    // Only material 102 gets hsdw and hsxs values; the other materials leave them empty, so
    // addMaterial stores NULL in both columns for them.
    addMaterial(u"102"_s, u"中砂"_s, QString(), u"立方米"_s, 95, u"7"_s, u"吨"_s, u"1.45"_s);
    addMaterial(u"103"_s, u"碎石"_s, u"5-20mm"_s, u"立方米"_s, 128);
    // Material 104 has price 0.
    addMaterial(u"104"_s, u"C30混凝土"_s, QString(), u"立方米"_s, 0);
}

void StockTest::addProject(int xmid, int ckid, const QString& name, const QString& djsb)
{
    m_db->exec(u"INSERT INTO ck (id, name, note) VALUES (:id, :n, '')"_s,
               {{u"id"_s, ckid}, {u"n"_s, name + u"仓库"_s}});
    m_db->exec(u"INSERT INTO xmb (xmid, xmmc, noid, id1, sortid, fwid) VALUES (:x, :n, 0, 0, :x2, 1)"_s,
               {{u"x"_s, xmid}, {u"n"_s, name}, {u"x2"_s, xmid}});
    m_db->exec(u"INSERT INTO xmsy (xmid, ckid) VALUES (:x, :k)"_s, {{u"x"_s, xmid}, {u"k"_s, ckid}});
    // COALESCE makes the first header id 1 on an empty table; with max(id) = 7 the header becomes
    // 8 and its three children 9, 10 and 11, each with id1 = 8.
    int id = m_db->scalar(u"SELECT COALESCE(max(id), 0) FROM xmgcxx"_s).toInt();
    ++id;
    m_db->exec(u"INSERT INTO xmgcxx (id, xmid, id1, mc, bl, nr, sortid, lb) "
               "VALUES (:id, :x, 0, :mc, '', '', :id2, 0)"_s,
               {{u"id"_s, id}, {u"x"_s, xmid}, {u"mc"_s, name}, {u"id2"_s, id}});
    const int header = id;
    // Three child rows hang under the header: djsb, mbid "1" and ssck holding the warehouse id as
    // text; sortid always equals the row id.
    for (const auto& [bl, nr] : std::vector<std::pair<QString, QString>>{
             {u"djsb"_s, djsb}, {u"mbid"_s, u"1"_s}, {u"ssck"_s, QString::number(ckid)}}) {
        ++id;
        m_db->exec(u"INSERT INTO xmgcxx (id, xmid, id1, mc, bl, nr, sortid, lb) "
                   "VALUES (:id, :x, :h, :bl, :bl2, :nr, :id2, 0)"_s,
                   {{u"id"_s, id},
                    {u"x"_s, xmid},
                    {u"h"_s, header},
                    {u"bl"_s, bl},
                    {u"bl2"_s, bl},
                    {u"nr"_s, nr},
                    {u"id2"_s, id}});
    }
}

void StockTest::openProject(int xmid, int ckid, const QString& djsb)
{
    // Changes only the session, not the database; mbid is always 1.
    m_s->project.ssgc = xmid;
    m_s->project.ssck = ckid;
    m_s->project.djsb = djsb;
    m_s->project.mbid = 1;
}

void StockTest::addMaterial(const QString& id, const QString& name, const QString& spec, const QString& unit,
                            double price, const QString& pid, const QString& hsdw, const QString& hsxs)
{
    m_db->exec(u"INSERT INTO materialx (id, pid, name, spec, unit, hsdw, hsxs, price, mbid) "
               "VALUES (:id, :pid, :n, :sp, :u, :hd, :hx, :p, 1)"_s,
               {{u"id"_s, id},
                {u"pid"_s, pid},
                {u"n"_s, name},
                {u"sp"_s, spec},
                {u"u"_s, unit},
                {u"hd"_s, hsdw.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(hsdw)},
                {u"hx"_s, hsxs.isEmpty() ? QVariant(QMetaType::fromType<double>()) : QVariant(hsxs.toDouble())},
                {u"p"_s, price}});
}

void StockTest::addMix(const QString& mix, const std::vector<std::pair<QString, double>>& components)
{
    // The mix id is "pb" plus the material id, e.g. "pb104". INSERT … SELECT copies name, spec and
    // unit from materialx, so an unknown material id inserts no row.
    const QString pbid = u"pb"_s + mix;
    m_db->exec(u"INSERT INTO clpb (id, clid, clmc, spec, dw, ssgc, ssck, czy) "
               "SELECT :pb, id, name, spec, unit, :g, :k, 'admin' FROM materialx WHERE id = :c"_s,
               {{u"pb"_s, pbid}, {u"c"_s, mix}, {u"g"_s, m_s->project.ssgc}, {u"k"_s, m_s->project.ssck}});
    // One pbmx row per component with its quantity per unit, stamped with the open project and
    // warehouse.
    for (const auto& [clid, sl] : components) {
        m_db->exec(
            u"INSERT INTO pbmx (pbid, clid, clmc, spec, sl, dw, ssgc, ssck) "
            "SELECT :pb, id, name, spec, :sl, unit, :g, :k FROM materialx WHERE id = :c"_s,
            {{u"pb"_s, pbid}, {u"c"_s, clid}, {u"sl"_s, sl}, {u"g"_s, m_s->project.ssgc}, {u"k"_s, m_s->project.ssck}});
    }
}

void StockTest::grantRights(bool receipt, bool issue)
{
    // Deleting the qslb = 0 rows first makes repeated calls replace the two rights instead of
    // adding more; the ids used are always 1001 and 1002.
    m_db->exec(u"DELETE FROM stkz WHERE qslb = 0"_s);
    int id = 1000;
    for (const auto& [cd, on] : {std::pair{u"mifrkd"_s, receipt}, std::pair{u"mifckd"_s, issue}}) {
        m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
                   "VALUES (:id, 0, 0, :cd, '', '', 0, 1, 0, :on, 1, 1, 1)"_s,
                   {{u"id"_s, ++id}, {u"cd"_s, cd}, {u"on"_s, on ? 1 : 0}});
    }
}

ReceiptLine StockTest::line(const QString& clid, const QString& sl, const QString& sum1)
{
    // A material id not in materialx leaves name, spec, dw and pid empty but still fills clid, sl
    // and sum1.
    const auto m = m_db->row(u"SELECT name, spec, unit, pid FROM materialx WHERE id = :id"_s, {{u"id"_s, clid}});
    ReceiptLine l;
    if (m) {
        l.name = m->value(u"name"_s).toString();
        l.spec = m->value(u"spec"_s).toString();
        l.dw = m->value(u"unit"_s).toString();
        l.pid = m->value(u"pid"_s).toString();
    }
    l.clid = clid;
    l.sl = sl;
    l.sum1 = sum1;
    return l;
}

IssueLine StockTest::issueLine(const QString& clid, const QString& sl)
{
    // Reuses line() for the catalogue lookup; pid and sum1 are not carried over.
    const ReceiptLine r = line(clid, sl);
    IssueLine l;
    l.name = r.name;
    l.spec = r.spec;
    l.dw = r.dw;
    l.clid = clid;
    l.sl = sl;
    return l;
}

Receipt StockTest::receipt(std::vector<ReceiptLine> lines)
{
    Receipt r;
    r.header.ondate = m_clock.today();
    r.header.supp = u"青山建材"_s;
    r.header.gysid = u"5"_s;
    r.lines = std::move(lines);
    return r;
}

Issue StockTest::issue(std::vector<IssueLine> lines)
{
    Issue is;
    is.header.ondate = m_clock.today();
    is.header.llr = u"张三"_s;
    is.header.llbm = u"一工区"_s;
    is.header.ygid = u"3"_s;
    is.header.bmid = u"2"_s;
    is.lines = std::move(lines);
    return is;
}

void StockTest::stockUp(const QString& clid, double q)
{
    m_prompt.setAnswers({false});
    // The quantity is written with 7 decimals (2.5 becomes "2.5000000"), and the single queued
    // answer is No. On failure ASSERT_TRUE returns from stockUp at once.
    ASSERT_TRUE(saveReceipt(*m_s, receipt({line(clid, QString::number(q, 'f', 7))})).saved());
    m_prompt.clear();
}

Row StockTest::kc(const QString& clid)
{
    // Filtered by the open project and warehouse; value_or gives an empty Row when no stock row
    // exists.
    return m_db
        ->row(u"SELECT * FROM kc WHERE clid = :c AND ssgc = :g AND ssck = :k"_s,
              {{u"c"_s, clid}, {u"g"_s, m_s->project.ssgc}, {u"k"_s, m_s->project.ssck}})
        .value_or(Row{});
}

int StockTest::count(const QString& table)
{
    // The table name is concatenated into the SQL as given.
    return m_db->scalar(u"SELECT count(*) FROM "_s + table).toInt();
}

void StockTest::expectBalanced()
{
    // f is computed in SQL for every kc row; pysl and pksl are not part of it. With jcsl 10, ccsl
    // 3 and fcsl 1 (others 0), f is 8 and kcsl must lie within 1e-6 of 8; a failure names the
    // clid.
    for (const Row& r : m_db->rows(u"SELECT clid, kcsl, jcsl - ccsl + fcsl + dbrc - dbck - thsl AS f FROM kc"_s)) {
        EXPECT_NEAR(r.value(u"kcsl"_s).toDouble(), r.value(u"f"_s).toDouble(), 1e-6)
            << r.value(u"clid"_s).toString().toStdString();
    }
}

} // namespace clgl::test
