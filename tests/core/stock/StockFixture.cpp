#include "StockFixture.h"

#include "db/Database.h"

namespace clgl::test {

void StockTest::SetUp()
{
    DbTest::SetUp();
    addProject(1, 1, QStringLiteral("一号工程"), QStringLiteral("0A01"));
    openProject(1, 1, QStringLiteral("0A01"));
    grantRights(true, true);
    addMaterial(QStringLiteral("101"), QStringLiteral("水泥"), QStringLiteral("P.O42.5"), QStringLiteral("吨"), 420);
    addMaterial(QStringLiteral("102"), QStringLiteral("中砂"), QString(), QStringLiteral("立方米"), 95,
                QStringLiteral("7"), QStringLiteral("吨"), QStringLiteral("1.45"));
    addMaterial(QStringLiteral("103"), QStringLiteral("碎石"), QStringLiteral("5-20mm"), QStringLiteral("立方米"), 128);
    addMaterial(QStringLiteral("104"), QStringLiteral("C30混凝土"), QString(), QStringLiteral("立方米"), 0);
}

void StockTest::addProject(int xmid, int ckid, const QString& name, const QString& djsb)
{
    m_db->exec(QStringLiteral("INSERT INTO ck (id, name, note) VALUES (:id, :n, '')"),
               {{QStringLiteral("id"), ckid}, {QStringLiteral("n"), name + QStringLiteral("仓库")}});
    m_db->exec(QStringLiteral("INSERT INTO xmb (xmid, xmmc, noid, id1, sortid, fwid) VALUES (:x, :n, 0, 0, :x2, 1)"),
               {{QStringLiteral("x"), xmid}, {QStringLiteral("n"), name}, {QStringLiteral("x2"), xmid}});
    m_db->exec(QStringLiteral("INSERT INTO xmsy (xmid, ckid) VALUES (:x, :k)"),
               {{QStringLiteral("x"), xmid}, {QStringLiteral("k"), ckid}});
    int id = m_db->scalar(QStringLiteral("SELECT COALESCE(max(id), 0) FROM xmgcxx")).toInt();
    ++id;
    m_db->exec(QStringLiteral("INSERT INTO xmgcxx (id, xmid, id1, mc, bl, nr, sortid, lb) "
                              "VALUES (:id, :x, 0, :mc, '', '', :id2, 0)"),
               {{QStringLiteral("id"), id},
                {QStringLiteral("x"), xmid},
                {QStringLiteral("mc"), name},
                {QStringLiteral("id2"), id}});
    const int header = id;
    for (const auto& [bl, nr] :
         std::vector<std::pair<QString, QString>>{{QStringLiteral("djsb"), djsb},
                                                  {QStringLiteral("mbid"), QStringLiteral("1")},
                                                  {QStringLiteral("ssck"), QString::number(ckid)}}) {
        ++id;
        m_db->exec(QStringLiteral("INSERT INTO xmgcxx (id, xmid, id1, mc, bl, nr, sortid, lb) "
                                  "VALUES (:id, :x, :h, :bl, :bl2, :nr, :id2, 0)"),
                   {{QStringLiteral("id"), id},
                    {QStringLiteral("x"), xmid},
                    {QStringLiteral("h"), header},
                    {QStringLiteral("bl"), bl},
                    {QStringLiteral("bl2"), bl},
                    {QStringLiteral("nr"), nr},
                    {QStringLiteral("id2"), id}});
    }
}

void StockTest::openProject(int xmid, int ckid, const QString& djsb)
{
    m_s->ssgc = QString::number(xmid);
    m_s->ssck = ckid;
    m_s->djsb = djsb;
    m_s->mbid = QStringLiteral("1");
}

void StockTest::addMaterial(const QString& id, const QString& name, const QString& spec, const QString& unit,
                            double price, const QString& pid, const QString& hsdw, const QString& hsxs)
{
    m_db->exec(
        QStringLiteral("INSERT INTO materialx (id, pid, name, spec, unit, hsdw, hsxs, price, mbid) "
                       "VALUES (:id, :pid, :n, :sp, :u, :hd, :hx, :p, 1)"),
        {{QStringLiteral("id"), id},
         {QStringLiteral("pid"), pid},
         {QStringLiteral("n"), name},
         {QStringLiteral("sp"), spec},
         {QStringLiteral("u"), unit},
         {QStringLiteral("hd"), hsdw.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(hsdw)},
         {QStringLiteral("hx"), hsxs.isEmpty() ? QVariant(QMetaType::fromType<double>()) : QVariant(hsxs.toDouble())},
         {QStringLiteral("p"), price}});
}

void StockTest::addMix(const QString& mix, const std::vector<std::pair<QString, double>>& components)
{
    const QString pbid = QStringLiteral("pb") + mix;
    m_db->exec(QStringLiteral("INSERT INTO clpb (id, clid, clmc, spec, dw, ssgc, ssck, czy) "
                              "SELECT :pb, id, name, spec, unit, :g, :k, 'admin' FROM materialx WHERE id = :c"),
               {{QStringLiteral("pb"), pbid},
                {QStringLiteral("c"), mix},
                {QStringLiteral("g"), m_s->ssgc.toInt()},
                {QStringLiteral("k"), m_s->ssck}});
    for (const auto& [clid, sl] : components) {
        m_db->exec(QStringLiteral("INSERT INTO pbmx (pbid, clid, clmc, spec, sl, dw, ssgc, ssck) "
                                  "SELECT :pb, id, name, spec, :sl, unit, :g, :k FROM materialx WHERE id = :c"),
                   {{QStringLiteral("pb"), pbid},
                    {QStringLiteral("c"), clid},
                    {QStringLiteral("sl"), sl},
                    {QStringLiteral("g"), m_s->ssgc.toInt()},
                    {QStringLiteral("k"), m_s->ssck}});
    }
}

void StockTest::grantRights(bool receipt, bool issue)
{
    m_db->exec(QStringLiteral("DELETE FROM stkz WHERE qslb = 0"));
    int id = 1000;
    for (const auto& [cd, on] :
         {std::pair{QStringLiteral("mifrkd"), receipt}, std::pair{QStringLiteral("mifckd"), issue}}) {
        m_db->exec(QStringLiteral("INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
                                  "VALUES (:id, 0, 0, :cd, '', '', 0, 1, 0, :on, 1, 1, 1)"),
                   {{QStringLiteral("id"), ++id}, {QStringLiteral("cd"), cd}, {QStringLiteral("on"), on ? 1 : 0}});
    }
}

ReceiptLine StockTest::line(const QString& clid, const QString& sl, const QString& sum1)
{
    const auto m = m_db->row(QStringLiteral("SELECT name, spec, unit, pid FROM materialx WHERE id = :id"),
                             {{QStringLiteral("id"), clid}});
    ReceiptLine l;
    if (m) {
        l.name = m->value(QStringLiteral("name")).toString();
        l.spec = m->value(QStringLiteral("spec")).toString();
        l.dw = m->value(QStringLiteral("unit")).toString();
        l.pid = m->value(QStringLiteral("pid")).toString();
    }
    l.clid = clid;
    l.sl = sl;
    l.sum1 = sum1;
    return l;
}

IssueLine StockTest::issueLine(const QString& clid, const QString& sl)
{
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
    r.header.supp = QStringLiteral("青山建材");
    r.header.gysid = QStringLiteral("5");
    r.lines = std::move(lines);
    return r;
}

Issue StockTest::issue(std::vector<IssueLine> lines)
{
    Issue is;
    is.header.ondate = m_clock.today();
    is.header.llr = QStringLiteral("张三");
    is.header.llbm = QStringLiteral("一工区");
    is.header.ygid = QStringLiteral("3");
    is.header.bmid = QStringLiteral("2");
    is.lines = std::move(lines);
    return is;
}

void StockTest::stockUp(const QString& clid, double q)
{
    m_prompt.setAnswers({false});
    ASSERT_TRUE(saveReceipt(*m_s, receipt({line(clid, QString::number(q, 'g', 15))})).saved());
    m_prompt.clear();
}

Row StockTest::kc(const QString& clid)
{
    return m_db
        ->row(QStringLiteral("SELECT * FROM kc WHERE clid = :c AND ssgc = :g AND ssck = :k"),
              {{QStringLiteral("c"), clid}, {QStringLiteral("g"), m_s->ssgc.toInt()}, {QStringLiteral("k"), m_s->ssck}})
        .value_or(Row{});
}

int StockTest::count(const QString& table)
{
    return m_db->scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
}

void StockTest::expectBalanced()
{
    for (const Row& r :
         m_db->rows(QStringLiteral("SELECT clid, kcsl, jcsl - ccsl + fcsl + dbrc - dbck - thsl AS f FROM kc"))) {
        EXPECT_NEAR(r.value(QStringLiteral("kcsl")).toDouble(), r.value(QStringLiteral("f")).toDouble(), 1e-6)
            << r.value(QStringLiteral("clid")).toString().toStdString();
    }
}

} // namespace clgl::test
