/*
 * Builds the site-record fixtures on top of the stock fixture. SetUp moves the whole catalogue
 * into category 7, adds material 201 in category 2, and replaces the stfl categories of mbid 1
 * with 1, 2 and 7. The helpers then save a receipt, an inspection record or an issue list through
 * the same calls the tests exercise. Each helper expects the save to succeed and clears the
 * prompter afterwards, so a test sees only its own messages. inspect returns the inspection code
 * that issueList and issue draw on.
 */
#include "SiteFixture.h"

#include "db/Database.h"

namespace clgl::test {

void SiteTest::SetUp()
{
    StockTest::SetUp();
    // Every existing material goes to category 7 before 201 is added, so 201 ends up alone in
    // category 2.
    m_db->exec(u"UPDATE materialx SET flbh = 7"_s);
    addMaterial(u"201"_s, u"螺纹钢"_s, u"HRB400 Φ20"_s, u"吨"_s, 4100, u"2"_s);
    m_db->exec(u"UPDATE materialx SET flbh = 2 WHERE id = '201'"_s);
    m_db->exec(u"DELETE FROM stfl WHERE mbid = 1"_s);
    // Category 7 "水泥类" matches the flid and flmc that inspect writes on every record.
    for (const auto& [id, mc] : {std::pair{1, u"地材"_s}, std::pair{2, u"钢材"_s}, std::pair{7, u"水泥类"_s}})
        m_db->exec(u"INSERT INTO stfl (id, mc, mbid) VALUES (:id, :mc, 1)"_s, {{u"id"_s, id}, {u"mc"_s, mc}});
}

QString SiteTest::receive(const QString& clid, double q, double price, const QDate& day, int gysid)
{
    Receipt r = receipt({line(clid, QString::number(q), QString::number(price))});
    r.header.ondate = day;
    r.header.gysid = QString::number(gysid);
    // Answers no to the first question saveReceipt asks, so the save goes on without a test
    // supplying answers.
    m_prompt.setAnswers({false});
    const SaveOutcome o = saveReceipt(*m_s, r);
    EXPECT_TRUE(o.saved()) << m_prompt.lastText().toStdString();
    m_prompt.clear();
    return o.code;
}

QString SiteTest::inspect(const std::vector<std::tuple<QString, double, double>>& lines)
{
    SiteRecord r;
    r.ondate = m_clock.today();
    r.supp = u"青山建材"_s;
    r.gysid = u"5"_s;
    r.date1 = r.date2 = m_clock.today();
    r.flmc = u"水泥类"_s;
    r.flid = u"7"_s;
    r.dyr = u"李工"_s;
    for (const auto& [clid, sl, je] : lines) {
        RecordLine l;
        l.clid = clid;
        l.clmc = u"材料"_s + clid;
        l.dw = u"吨"_s;
        l.sl = QString::number(sl);
        l.je = QString::number(je);
        // The price is derived from amount over quantity, for example 4200 / 10 = 420 and 285 / 3
        // = 95; a zero quantity gives price 0 and avoids the division.
        l.dj = QString::number(sl == 0 ? 0 : je / sl);
        l.rzje = l.je;
        l.date = u"2026-8-27"_s;
        r.lines.push_back(l);
    }
    const SaveOutcome o = saveSiteRecord(*m_s, RecordKind::Inspection, r);
    EXPECT_TRUE(o.saved()) << m_prompt.lastText().toStdString();
    m_prompt.clear();
    return o.code;
}

IssueList SiteTest::issueList(const QString& dydh, const std::vector<std::pair<int, QString>>& lines)
{
    IssueList l;
    l.ondate = m_clock.today();
    l.llr = u"张三"_s;
    l.llbm = u"一工区"_s;
    l.ygid = u"3"_s;
    l.bmid = u"2"_s;
    // Each pair's number becomes dyid as text and picks the inspection line by its number; the
    // price is fixed at 10.
    for (const auto& [dyh, sl] : lines) {
        IssueListLine x;
        x.clmc = u"材料"_s;
        x.dydh = dydh;
        x.dyid = QString::number(dyh);
        x.sl = sl;
        x.dj = u"10"_s;
        l.lines.push_back(x);
    }
    return l;
}

QString SiteTest::issue(const QString& dydh, const std::vector<std::pair<int, QString>>& lines)
{
    // On a refused save the expectation fails, but the code, possibly empty, is still returned.
    IssueList l = issueList(dydh, lines);
    const SaveOutcome o = saveIssueList(*m_s, l);
    EXPECT_TRUE(o.saved()) << m_prompt.lastText().toStdString();
    m_prompt.clear();
    return o.code;
}

} // namespace clgl::test
