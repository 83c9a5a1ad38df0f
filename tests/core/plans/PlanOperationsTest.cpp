/*
 * Drives the plan operations through the JSON scripting entry instead of the C++ functions, and
 * checks that concurrent seats saving budgets get distinct numbers. The first test walks one flow
 * in order, each step reading what the previous one left: it saves a budget, imports it into a
 * purchase grid, saves the purchase, reads execution, imports into a receipt, voids, sets stock
 * levels and checks rights. The second test builds a script per seat, starts two processes with
 * startSeat, and checks every output line and the materys rows.
 */
#include "PlanFixture.h"
#include "core/script/ScriptParties.h"

#include "db/Database.h"
#include "script/ScriptRunner.h"

#include "support/Seats.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>

namespace clgl::test {

// Adds the script parties on top of the plan fixture; run() parses a JSON literal and passes its
// object to runOperation with the shared session and prompter.
class PlanOperationsTest : public PlanTest {
protected:
    void SetUp() override
    {
        PlanTest::SetUp();
        // Runs after the base SetUp so the parties go into the database that SetUp prepared.
        addScriptParties(*m_db);
    }

    QJsonObject run(const QByteArray& json)
    {
        // Invalid JSON gives a null document whose object() is empty, so a malformed literal
        // reaches runOperation as an empty request.
        return runOperation(*m_s, m_prompt, QJsonDocument::fromJson(json).object());
    }
    static QJsonObject result(const QJsonObject& r) { return r.value(u"result"_s).toObject(); }
};

TEST_F(PlanOperationsTest, PlansThroughTheScriptingEntry)
{
    // With no project open, the first call names its project through the ssgc argument.
    m_s->project = {};
    QJsonObject r = run(R"({"op": "plans.saveBudget", "args": {"ssgc": 1, "name": "基础预算",
        "lines": [{"clid": "101", "jhl": 100, "jhdj": "2.5"}, {"clid": "103", "jhl": "8"}]}})");
    ASSERT_TRUE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
    const QString budget = result(r).value(u"code"_s).toString();
    EXPECT_EQ(budget, u"0A01YS202608270001"_s);
    // jhje is quantity times price: 100 × 2.5 = 250, with 100 sent as a JSON number and 2.5 as a
    // string, so both forms are accepted.
    EXPECT_EQ(result(r).value(u"lines"_s).toArray()[0].toObject().value(u"jhje"_s).toDouble(), 250);

    r = run(R"({"op": "plans.saveBudget", "args": {"name": "重复", "lines": [{"clid": "101", "jhl": "1"}]}})");
    EXPECT_FALSE(r.value(u"ok"_s).toBool());

    // ysh 0 asks for the whole budget; 103 already stands in the grid passed in, so only 101 is
    // placed, into row 1, giving placed 1.
    r = run(R"({"op": "plans.importBudget", "args": {"budget": ")" + budget.toUtf8() + R"(", "ysh": 0,
        "lines": [{"clid": "103", "mc": "碎石", "jhsl": "2"}]}})");
    ASSERT_TRUE(r.value(u"ok"_s).toBool());
    EXPECT_EQ(result(r).value(u"placed"_s).toInt(), 1);
    QJsonArray grid = result(r).value(u"lines"_s).toArray();
    EXPECT_EQ(grid[1].toObject().value(u"clid"_s).toString(), u"101"_s);

    // Only the lines with a material are saved: the free grid rows are empty lines.
    QJsonObject save{{u"op"_s, u"plans.savePurchase"_s},
                     {u"args"_s, QJsonObject{{u"name"_s, u"一期采购"_s},
                                             {u"zygys"_s, u"青山建材"_s},
                                             {u"gysid"_s, 5},
                                             {u"tx"_s, true},
                                             {u"lines"_s, grid}}}};
    // Called directly because this request is built as a QJsonObject, not parsed from text.
    r = runOperation(*m_s, m_prompt, save);
    ASSERT_TRUE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
    const QString purchase = result(r).value(u"code"_s).toString();
    EXPECT_EQ(result(r).value(u"lines"_s).toArray().size(), 2);

    // jhcg per budget line is now the purchased quantity: 100 for 101 from the imported row, and 2
    // for 103 from the typed row.
    r = run(R"({"op": "plans.budgetExecution", "args": {}})");
    const QJsonArray exec = r.value(u"result"_s).toArray();
    ASSERT_EQ(exec.size(), 2);
    EXPECT_EQ(exec[0].toObject().value(u"jhcg"_s).toDouble(), 100);
    EXPECT_EQ(exec[1].toObject().value(u"jhcg"_s).toDouble(), 2);

    // gridClids lists materials already on the receipt grid, so 103 is skipped with one message
    // and only 101 comes back.
    r = run(R"({"op": "plans.receiptImport", "args": {"code": ")" + purchase.toUtf8() + R"(", "gridClids": ["103"]}})");
    ASSERT_TRUE(r.value(u"ok"_s).toBool());
    EXPECT_EQ(result(r).value(u"supp"_s).toString(), u"青山建材"_s);
    EXPECT_EQ(result(r).value(u"lines"_s).toArray().size(), 1);
    EXPECT_EQ(r.value(u"messages"_s).toArray().size(), 1);

    // answers supplies the confirmation in advance; voiding takes 101's purchased quantity back to
    // 0.
    r = run(R"({"op": "plans.voidPurchase", "answers": [true], "args": {"code": ")" + purchase.toUtf8() + R"("}})");
    EXPECT_TRUE(r.value(u"ok"_s).toBool());
    EXPECT_EQ(budgetLine(u"101"_s).value(u"jhcg"_s).toDouble(), 0);

    // Levels accept strings or JSON numbers; "1,000" with a group separator is refused.
    r = run(R"({"op": "plans.setStockLevel", "args": {"clid": "101", "zxyj": "10", "zdyj": 90}})");
    ASSERT_TRUE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
    r = run(R"({"op": "plans.setStockLevel", "args": {"clid": "101", "jhyj": "1,000"}})");
    EXPECT_FALSE(r.value(u"ok"_s).toBool());
    r = run(R"({"op": "plans.stockLevels", "args": {}})");
    const QJsonArray levels = r.value(u"result"_s).toArray();
    ASSERT_EQ(levels.size(), 1);
    EXPECT_EQ(levels[0].toObject().value(u"zxyj"_s).toDouble(), 10);
    // A level that was never set reads back as null, not 0.
    EXPECT_TRUE(levels[0].toObject().value(u"jhyj"_s).isNull());

    // Reads check the window's visible right, and a project the operator may not open is refused.
    m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
               "VALUES (2001, 0, 0, 'mifjh', '', '', 0, 0, 0, 1, 1, 1, 1)"_s);
    // The stkz row for window mifjh has xs 0, so this read is refused.
    r = run(R"({"op": "plans.stockLevels", "args": {}})");
    EXPECT_FALSE(r.value(u"ok"_s).toBool());
    // 77 is not a project the operator may open, so the call fails whatever the code.
    r = run(R"({"op": "plans.openBudget", "args": {"ssgc": 77, "code": "x"}})");
    EXPECT_FALSE(r.value(u"ok"_s).toBool());
}

// Two clgl-admin processes save new budget plans at the same time.
TEST_F(PlanOperationsTest, TwoSeatsSavingBudgetsGetDifferentNumbersAndLoseNoLine)
{
    // Each material id is 1000 + seat·100 + d·3 + i, so seat 0 uses 1000–1035 and seat 1 uses
    // 1100–1135, and no two plans share a material.
    const int plans = 12, linesPerPlan = 3;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int seat = 0; seat < 2; ++seat) {
        QJsonArray script;
        for (int d = 0; d < plans; ++d) {
            QJsonArray ls;
            for (int i = 0; i < linesPerPlan; ++i) {
                const QString id = QString::number(1000 + seat * 100 + d * linesPerPlan + i);
                addMaterial(id, u"材料"_s + id, QString(), u"个"_s);
                ls.append(QJsonObject{{u"clid"_s, id}, {u"jhl"_s, 10}, {u"jhdj"_s, 2}});
            }
            script.append(QJsonObject{
                {u"op"_s, u"plans.saveBudget"_s},
                {u"args"_s,
                 QJsonObject{{u"ssgc"_s, 1}, {u"name"_s, u"预算%1-%2"_s.arg(seat).arg(d)}, {u"lines"_s, ls}}}});
        }
        // Both processes start before either is waited on, so their saves overlap.
        auto p = startSeat(m_tdb->home(), script, u"budget%1"_s.arg(seat));
        procs.push_back(std::move(p));
    }
    QSet<QString> codes;
    for (auto& p : procs) {
        // A five-minute limit per process makes a hung seat fail the test instead of blocking it.
        ASSERT_TRUE(p->waitForFinished(300000));
        // Each non-empty stdout line is one operation's result; a code seen twice means both seats
        // took the same number.
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            const QJsonObject r = QJsonDocument::fromJson(line).object();
            ASSERT_TRUE(r.value(u"ok"_s).toBool()) << line.toStdString();
            const QString code = r.value(u"result"_s).toObject().value(u"code"_s).toString();
            EXPECT_FALSE(codes.contains(code)) << code.toStdString();
            codes.insert(code);
        }
    }
    EXPECT_EQ(codes.size(), 2 * plans);
    EXPECT_EQ(count(u"materys"_s), 2 * plans * linesPerPlan);
    // Every plan keeps exactly three lines with ysh reaching 3, so no line was lost across the
    // race.
    for (const Row& r : m_db->rows(u"SELECT code, count(*) AS n, max(ysh) AS top FROM materys GROUP BY code"_s)) {
        EXPECT_EQ(r.value(u"n"_s).toInt(), linesPerPlan);
        EXPECT_EQ(r.value(u"top"_s).toInt(), linesPerPlan);
    }
}

} // namespace clgl::test
