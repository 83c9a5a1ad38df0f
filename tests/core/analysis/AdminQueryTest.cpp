// The administrator query over every warehouse and project, and the analyses through the scripting entry.
#include "AnalysisFixture.h"

#include "analysis/AdminQuery.h"
#include "analysis/StockQuery.h"
#include "script/ScriptRunner.h"

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace clgl::test {

// Two projects share warehouse 1: project 1 holds 101 and project 2 holds 102. One transfer line
// of 3 units of 101 goes from project 1 toward project 2 in warehouse 2, in state 0, and every
// price is zeroed afterwards.
class AdminQueryTest : public AnalysisTest {
protected:
    void SetUp() override
    {
        AnalysisTest::SetUp();
        // Project 2 shares warehouse 1 with project 1 and also has warehouse 2.
        addProject(2, 2, u"二号工程"_s, u"0A02"_s);
        // Linking project 2 to warehouse 1 as well makes it appear under both warehouses in the
        // tree.
        m_db->exec(u"INSERT INTO xmsy (xmid, ckid) VALUES (2, 1)"_s);
        // Any question asked during setup is answered no.
        m_prompt.setDefaultAnswer(false);
        stockUp(u"101"_s, 10);
        openProject(2, 1, u"0A02"_s);
        stockUp(u"102"_s, 4);
        // Reopens project 1 before the transfer line, because addLine takes ssgc and ssck from the
        // open project.
        openProject(1, 1, u"0A01"_s);
        addLine(u"materall"_s, u"101"_s, 3,
                {{u"code"_s, u"AL1"_s},
                 {u"dbh"_s, 1},
                 {u"drgc"_s, 2},
                 {u"drck"_s, 2},
                 {u"drgcmc"_s, u"二号工程"_s},
                 {u"zt"_s, 0}});
        // With dj and kcje cleared, a list that values the rows is visible afterwards as dj = 1
        // and kcje = kcsl.
        m_db->exec(u"UPDATE kc SET dj = 0, kcje = 0"_s);
    }
};

// Project 2 has one node under each of its two warehouses, so exactly two nodes carry xmid 2.
TEST_F(AdminQueryTest, TreeListsAProjectUnderEachOfItsWarehouses)
{
    AdminQuery q(*m_s);
    int nodes = 0;
    for (const WarehouseProjects& w : q.tree()) {
        for (const ProjectNode& p : w.projects) {
            if (p.xmid == 2)
                ++nodes;
        }
    }
    EXPECT_EQ(nodes, 2);
}

TEST_F(AdminQueryTest, ListsOfAWarehouseAndOfAProjectValueEveryStockRowOnce)
{
    AdminQuery q(*m_s);
    // A default AdminNode is the root; it gives no result, and valued() stays false because no
    // valuation ran.
    EXPECT_FALSE(q.list({}, AdminList::Stock)); // the root lists nothing
    EXPECT_FALSE(q.valued());

    const AdminNode warehouse{AdminNode::Kind::Warehouse, 1, 0, u"一号工程仓库"_s};
    auto r = q.list(warehouse, AdminList::Stock);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->heading, u"一号工程仓库 总材料库存查询结果"_s);
    // Two rows: 101 of project 1 and 102 of project 2, both kept in warehouse 1.
    ASSERT_EQ(r->table.size(), 2);
    // Ordered by project name, with the project's name last.
    EXPECT_EQ(r->table.value(0, u"xmmc"_s).toString(), u"一号工程"_s);
    EXPECT_EQ(r->table.value(1, u"xmmc"_s).toString(), u"二号工程"_s);
    // Every column has a caption.
    EXPECT_EQ(r->captions.size(), r->table.fields.size());
    // Every stock row was valued, in both projects.
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM kc WHERE dj = 1 AND kcje = kcsl"_s).toInt(), 2);

    const AdminNode project{AdminNode::Kind::Project, 1, 2, u"二号工程"_s};
    // Zeroes dj again after the warehouse list valued it; the same AdminQuery object must not
    // value again, so the zero is read back.
    m_db->exec(u"UPDATE kc SET dj = 0"_s);
    r = q.list(project, AdminList::Stock);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->table.size(), 1);
    EXPECT_EQ(r->table.value(0, u"dj"_s).toDouble(), 0); // valued once per window

    // The transfer lists by state and side.
    const AdminNode source{AdminNode::Kind::Project, 1, 1, u"一号工程"_s};
    const AdminNode target{AdminNode::Kind::Project, 2, 2, u"二号工程"_s};
    struct Case {
        AdminNode node;
        AdminList list;
        int rows;
    };
    // Row counts follow from the single state-0 transfer line and the setup's stock: it shows as
    // unconfirmed on both sides and in no finished or rejected list.
    for (const Case& c : std::vector<Case>{{source, AdminList::OutUnconfirmed, 1},
                                           {source, AdminList::TransfersOut, 0},
                                           {target, AdminList::InUnconfirmed, 1},
                                           {target, AdminList::InRejected, 0},
                                           {source, AdminList::Receipts, 1},
                                           {source, AdminList::Issues, 0}}) {
        r = q.list(c.node, c.list);
        ASSERT_TRUE(r);
        // The list's enum value is streamed so that a failing case names itself.
        EXPECT_EQ(r->table.size(), c.rows) << int(c.list);
        EXPECT_EQ(r->captions.size(), r->table.fields.size()) << int(c.list);
    }
}

TEST_F(AdminQueryTest, ScriptQueriesCheckLikeTheWindows)
{
    // A plan of 5 for 101 is what colours the stock query's row red below.
    addPlan(u"101"_s, 5, 0, 0);
    // Five steps run: a stock query of project 1, a quantity query with a malformed range, a count
    // of 8 for 101, an August usage summary, and a payment with a non-numeric amount. The two
    // malformed steps must fail with the windows' own messages.
    const QJsonArray script{
        QJsonObject{{u"op"_s, u"analysis.stock"_s}, {u"args"_s, QJsonObject{{u"ssgc"_s, 1}}}},
        QJsonObject{{u"op"_s, u"analysis.stock"_s},
                    {u"args"_s, QJsonObject{{u"kind"_s, u"quantity"_s}, {u"quantity"_s, u"1-2"_s}}}},
        QJsonObject{{u"op"_s, u"analysis.count"_s}, {u"args"_s, QJsonObject{{u"clid"_s, u"101"_s}, {u"count"_s, 8}}}},
        QJsonObject{{u"op"_s, u"analysis.usage"_s},
                    {u"args"_s, QJsonObject{{u"from"_s, u"2026-08-01"_s}, {u"to"_s, u"2026-08-31"_s}}}},
        QJsonObject{{u"op"_s, u"analysis.payDebt"_s},
                    {u"args"_s, QJsonObject{{u"code"_s, u"X"_s}, {u"amount"_s, u"abc"_s}}}},
    };
    const QJsonArray out = runScript(*m_s, m_prompt, QJsonDocument(script));
    // runScript gives one record per step, failed steps included, so the indices match the script.
    ASSERT_EQ(out.size(), script.size());
    const QJsonObject stock = out[0].toObject().value(u"result"_s).toObject();
    // One row, since project 1 stocks only 101.
    EXPECT_EQ(stock.value(u"rows"_s).toArray().size(), 1);
    EXPECT_EQ(stock.value(u"colours"_s).toArray().first().toString(), u"red"_s);
    EXPECT_DOUBLE_EQ(stock.value(u"total"_s).toDouble(), 10);
    EXPECT_FALSE(out[1].toObject().value(u"ok"_s).toBool());
    EXPECT_EQ(out[1].toObject().value(u"messages"_s).toArray().last().toString(), u"请输入查询数量。"_s);
    // A count of 8 against a stock of 10 yields the shortfall kind.
    EXPECT_EQ(out[2].toObject().value(u"result"_s).toObject().value(u"lx"_s).toString(), u"盘亏"_s);
    const QJsonArray usage = out[3].toObject().value(u"result"_s).toArray();
    // On failure the whole record is printed, so its messages are visible.
    ASSERT_EQ(usage.size(), 1) << QJsonDocument(out[3].toObject()).toJson().toStdString();
    EXPECT_DOUBLE_EQ(usage[0].toObject().value(u"dykc"_s).toDouble(), 8);
    EXPECT_FALSE(out[4].toObject().value(u"ok"_s).toBool());
    EXPECT_EQ(out[4].toObject().value(u"messages"_s).toArray().last().toString(), u"请输入本次支付金额!"_s);

    // Without the shown right on the stock query, its script reads nothing either.
    m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
               "VALUES (2000, 0, 0, 'mifckc', '', '', 0, 0, 0, 0, 0, 0, 0)"_s);
    // The same stock step is run alone after the stkz row removes the right; ok must then be
    // false.
    const QJsonArray denied = runScript(*m_s, m_prompt, QJsonDocument(QJsonArray{script[0]}));
    EXPECT_FALSE(denied[0].toObject().value(u"ok"_s).toBool());
}

// The command line writes the stock query's rows as it reads them: its line is, byte for byte, the compact
// JSON of the step's record, whose result is the window's own (rows, colours, total).
TEST_F(AdminQueryTest, StockQueryLineHoldsTheWindowsResult)
{
    // A name with quotes and a backslash, a spec with a tab, a quantity of 0.1 + 0.2 and a NULL
    // unit all test how the written line escapes strings, formats numbers and writes nulls.
    addMaterial(u"303"_s, u"钢筋\"Φ6\"\\盘"_s, u"Φ6\t"_s, u"吨"_s, 0.7);
    stockUp(u"303"_s, 0.1 + 0.2);
    m_db->exec(u"UPDATE kc SET dw = NULL WHERE clid = '303'"_s);
    addPlan(u"101"_s, 5, 0, 0);
    struct Case {
        const char* name;
        StockQueryRequest request;
        QJsonObject args;
    };
    // zero finds nothing, and typo is refused just as in the script steps.
    StockQueryRequest zero, typo;
    zero.kind = StockQueryKind::Zero;
    typo.kind = StockQueryKind::Quantity;
    typo.quantity = u"1-2"_s;
    for (const Case& c : std::vector<Case>{
             {"every row", {}, {}},
             {"nothing found", zero, {{u"kind"_s, u"zero"_s}}},
             {"refused", typo, {{u"kind"_s, u"quantity"_s}, {u"quantity"_s, u"1-2"_s}}},
         }) {
        SCOPED_TRACE(c.name);
        const QJsonObject step{{u"op"_s, u"analysis.stock"_s}, {u"args"_s, c.args}};
        QBuffer line;
        line.open(QIODevice::WriteOnly);
        // writeOperation writes to the buffer while runOperation builds the record on its own; the
        // line must equal the record's compact JSON followed by a newline.
        const bool ok = writeOperation(*m_s, m_prompt, step, line);
        const QJsonObject record = runOperation(*m_s, m_prompt, step);
        EXPECT_EQ(line.data(), QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n');
        EXPECT_EQ(ok, record.value(u"ok"_s).toBool());

        StockQuery window(*m_s);
        const auto res = window.run(c.request);
        // Clears the window run's messages so they do not carry into the next case.
        m_prompt.clear();
        // When the window refuses, the command line must have reported failure too.
        if (!res) {
            EXPECT_FALSE(ok);
            continue;
        }
        QJsonArray rows, colours;
        for (const QVariantList& r : res->table.rows) {
            QJsonObject o;
            for (int i = 0; i < res->table.fields.size(); ++i)
                o.insert(res->table.fields[i], r[i].isNull() ? QJsonValue() : QJsonValue::fromVariant(r[i]));
            rows.append(o);
        }
        for (StockColour colour : res->colours)
            colours.append(colour == StockColour::Red ? u"red"_s : colour == StockColour::None ? u""_s : u"other"_s);
        EXPECT_TRUE(ok);
        EXPECT_EQ(record.value(u"result"_s).toObject(),
                  (QJsonObject{{u"rows"_s, rows}, {u"colours"_s, colours}, {u"total"_s, res->total}}));
        // With no arguments both stocked materials of project 1 (101 and 303) are listed; the zero
        // query lists none.
        EXPECT_EQ(rows.size(), c.args.isEmpty() ? 2 : 0);
    }
}

} // namespace clgl::test
