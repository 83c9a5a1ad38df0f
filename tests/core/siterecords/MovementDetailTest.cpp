// The movement detail: inspection lines set against the live issue lists, its rows in this connection's
// work table, and the report printed from them.
#include "SiteFixture.h"
#include "core/script/ScriptParties.h"

#include "db/Database.h"
#include "reports/Report.h"
#include "script/ScriptRunner.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace clgl::test {

class MovementDetailTest : public SiteTest {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        addScriptParties(*m_db);
    }

    // The lines the report "动态明细表" prints on this connection (the window tests write the PDF).
    int printedLines(Session& s)
    {
        const PreparedReport r = prepareReport(s, ReportRequest(u"动态明细表"_s));
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        return int(r.rows.size());
    }
};

TEST_F(MovementDetailTest, EachInspectionLineShowsWhatWasIssuedAndItsBalance)
{
    const QString dy = inspect({{u"101"_s, 10, 4200}, {u"102"_s, 3, 285}});
    issue(dy, {{1, u"6"_s}});
    const QString voided = issue(dy, {{1, u"1.5"_s}});
    m_prompt.setAnswers({true});
    ASSERT_TRUE(voidIssueList(*m_s, voided));
    m_prompt.clear();

    const QDate day = m_clock.today();
    const auto rows = movementDetail(*m_s, day, day);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    const MovementRow& issued = (*rows)[0];
    EXPECT_EQ(issued.code, dy);
    EXPECT_EQ(issued.clmc, u"材料101"_s);
    EXPECT_EQ(issued.dhsl, 10);
    EXPECT_EQ(issued.dhje, 4200);
    EXPECT_EQ(issued.rzje, 4200);
    EXPECT_EQ(issued.zcsl, 6);
    EXPECT_EQ(issued.zcje, 2520);
    EXPECT_EQ(issued.jw, 4);
    const MovementRow& untouched = (*rows)[1];
    EXPECT_EQ(untouched.zcsl, 0);
    EXPECT_EQ(untouched.zcje, 0);
    EXPECT_EQ(untouched.jw, 3);

    // The work table holds the same rows with the period.
    EXPECT_EQ(count(u"dtmx"_s), 2);
    const Row stored = m_db->row(u"SELECT * FROM dtmx WHERE zcsl > 0"_s).value_or(Row{});
    EXPECT_EQ(stored.value(u"jw"_s).toDouble(), 4);
    EXPECT_EQ(m_db->dialect().toDate(stored.value(u"date1"_s)), day);

    // A period with no inspection empties the work table; an end before the start is refused.
    EXPECT_TRUE(movementDetail(*m_s, day.addDays(1), day.addDays(1))->empty());
    EXPECT_EQ(count(u"dtmx"_s), 0);
    EXPECT_FALSE(movementDetail(*m_s, day, day.addDays(-1)));
    EXPECT_EQ(m_prompt.lastText(), u"起始日期小于截止日期"_s);
}

TEST_F(MovementDetailTest, TheReportPrintsThisConnectionsRowsAndNeverAnotherSeats)
{
    const QString dy = inspect({{u"101"_s, 10, 4200}, {u"102"_s, 3, 285}});
    const QDate day = m_clock.today();
    ASSERT_EQ(movementDetail(*m_s, day, day)->size(), 2u);
    EXPECT_EQ(printedLines(*m_s), 2);

    // A second seat on its own connection queries another period (none) and then this one.
    auto db2 = m_tdb->connect();
    ScriptedPrompter prompt2;
    Session s2(*db2, prompt2, m_clock, m_tdb->home());
    s2.zhid = m_s->zhid;
    s2.zh = m_s->zh;
    s2.qslb = m_s->qslb;
    s2.project = m_s->project;
    EXPECT_TRUE(movementDetail(s2, day.addDays(-5), day.addDays(-5))->empty());
    EXPECT_EQ(printedLines(*m_s), 2);
    EXPECT_EQ(printedLines(s2), 0);

    // The first seat's empty query never shows in the second's report either.
    ASSERT_EQ(movementDetail(s2, day, day)->size(), 2u);
    EXPECT_TRUE(movementDetail(*m_s, day.addDays(3), day.addDays(3))->empty());
    EXPECT_EQ(printedLines(s2), 2);
    EXPECT_EQ(printedLines(*m_s), 0);
}

// One script: an inspection drawn from a receipt and saved, an issue list imported from it and saved, the
// movement detail with its rows, which the report then reads.
TEST_F(MovementDetailTest, AScriptRunsTheQueryAndPrintsItsRowsInTheSameConnection)
{
    receive(u"101"_s, 10, 420, m_clock.today());
    auto run = [&](const QJsonObject& step) {
        const QJsonObject r = runOperation(*m_s, m_prompt, step);
        EXPECT_TRUE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
        return r.value(u"result"_s);
    };
    const QJsonArray drawn = run(QJsonObject{{u"op"_s, u"site.drawRecord"_s},
                                             {u"args"_s, QJsonObject{{u"ssgc"_s, 1},
                                                                     {u"kind"_s, u"DY"_s},
                                                                     {u"gysid"_s, 5},
                                                                     {u"flid"_s, 7},
                                                                     {u"date1"_s, u"2026-08-27"_s},
                                                                     {u"date2"_s, u"2026-08-27"_s}}}})
                                 .toArray();
    ASSERT_EQ(drawn.size(), 1);
    const QJsonObject saved = run(QJsonObject{{u"op"_s, u"site.saveRecord"_s},
                                              {u"args"_s, QJsonObject{{u"kind"_s, u"DY"_s},
                                                                      {u"supp"_s, u"青山建材"_s},
                                                                      {u"gysid"_s, 5},
                                                                      {u"flid"_s, 7},
                                                                      {u"flmc"_s, u"水泥类"_s},
                                                                      {u"lines"_s, drawn}}}})
                                  .toObject();
    const QString dy = saved.value(u"code"_s).toString();
    ASSERT_EQ(saved.value(u"lines"_s).toArray().size(), 1);
    QJsonArray lines =
        run(QJsonObject{{u"op"_s, u"site.importInspection"_s}, {u"args"_s, QJsonObject{{u"code"_s, dy}}}}).toArray();
    ASSERT_EQ(lines.size(), 1);
    QJsonObject first = lines[0].toObject();
    first.insert(u"sl"_s, 6);
    lines[0] = first;
    run(QJsonObject{
        {u"op"_s, u"site.saveIssueList"_s},
        {u"args"_s,
         QJsonObject{
             {u"llr"_s, u"张三"_s}, {u"llbm"_s, u"一工区"_s}, {u"ygid"_s, 3}, {u"bmid"_s, 2}, {u"lines"_s, lines}}}});
    // Above the maximum: refused, with the grid as the window would show it.
    first.insert(u"sl"_s, 5);
    lines[0] = first;
    const QJsonObject refused =
        runOperation(*m_s, m_prompt,
                     QJsonObject{{u"op"_s, u"site.saveIssueList"_s},
                                 {u"args"_s, QJsonObject{{u"ygid"_s, 3}, {u"bmid"_s, 2}, {u"lines"_s, lines}}}});
    EXPECT_FALSE(refused.value(u"ok"_s).toBool());
    EXPECT_EQ(refused.value(u"result"_s)[u"grid"_s][0][u"sl"_s].toString(), u"4"_s);

    const QJsonArray rows =
        run(QJsonObject{{u"op"_s, u"site.movementDetail"_s}, {u"args"_s, QJsonObject{{u"date1"_s, u"2026-08-27"_s}}}})
            .toArray();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][u"zcsl"_s].toDouble(), 6);
    EXPECT_EQ(rows[0][u"jw"_s].toDouble(), 4);
    EXPECT_EQ(printedLines(*m_s), 1);
}

} // namespace clgl::test
