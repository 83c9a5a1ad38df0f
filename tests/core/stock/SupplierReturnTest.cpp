/*
 * Tests saving returns to suppliers. Before each test the fixture stocks material 101 with 10 and
 * 103 with 20. One test saves a valid two-line return and checks the stock left, the stored lines
 * and each line's own supplier and date. The other runs a table of broken second lines, each of
 * which must be refused with one prompt message and leave nothing written. It ends by checking
 * that two lines of one material are counted together against that material's stock.
 */
#include "ReturnFixture.h"

#include "db/Database.h"
#include "stock/StockQueries.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace clgl::test {

using Status = SaveOutcome::Status;

class SupplierReturnTest : public ReturnTest {
protected:
    void SetUp() override
    {
        ReturnTest::SetUp();
        stockUp(u"101"_s, 10);
        stockUp(u"103"_s, 20);
    }
    // Wraps the lines in a return with an empty code, so the save picks the document code that the
    // first test reads back from the outcome.
    SupplierReturn doc(std::vector<SupplierReturnLine> lines) { return {.code = {}, .lines = std::move(lines)}; }
};

TEST_F(SupplierReturnTest, ReturnsLowerStockAndKeepEachLinesSupplierAndDate)
{
    SupplierReturnLine second = supplierLine(u"103"_s, u"20"_s, u"128"_s, u"6"_s, u"西山石场"_s);
    second.thsj = u"2026-08-25"_s;
    // The one false answers the print question, so the return saves without printing.
    m_prompt.setAnswers({false});
    // Worked stock: 101 goes from 10 to 10 − 3 = 7, and 103 goes from 20 to 0 because the whole 20
    // is returned.
    const SaveOutcome o = saveSupplierReturn(*m_s, doc({supplierLine(u"101"_s, u"3"_s), second}));
    ASSERT_TRUE(o.saved());
    // Returning all of 103 asks nothing.
    EXPECT_EQ(m_prompt.texts(), QStringList{u"是否打印本单"_s});
    EXPECT_EQ(o.code, u"0A01TH202608270001"_s);
    EXPECT_EQ(kcsl(u"101"_s), 7);
    EXPECT_EQ(kc(u"101"_s).value(u"thsl"_s).toDouble(), 3);
    EXPECT_EQ(kcsl(u"103"_s), 0);
    const std::vector<Row> lines = documentLines(*m_s, o.code);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].value(u"thdj"_s).toDouble(), 4.5);
    EXPECT_EQ(lines[0].value(u"thje"_s).toDouble(), 13.5);
    EXPECT_EQ(lines[0].value(u"supp"_s).toString(), u"青山建材"_s);
    EXPECT_EQ(lines[0].value(u"gysid"_s).toInt(), 5);
    EXPECT_EQ(lines[0].value(u"ondate"_s).toDate(), QDate(2026, 8, 27));
    EXPECT_EQ(lines[0].value(u"thyy"_s).toString(), u"质量不合格"_s);
    EXPECT_EQ(lines[1].value(u"thh"_s).toInt(), 2);
    EXPECT_EQ(lines[1].value(u"supp"_s).toString(), u"西山石场"_s);
    EXPECT_EQ(lines[1].value(u"gysid"_s).toInt(), 6);
    EXPECT_EQ(lines[1].value(u"ondate"_s).toDate(), QDate(2026, 8, 25));
    // The amount is 20 × 128 = 2560, the same rule supplierReturnAmount applies in the check below
    // (3 × 4.5 = 13.5).
    EXPECT_EQ(lines[1].value(u"thje"_s).toDouble(), 2560);
    EXPECT_EQ(supplierReturnAmount(u"3"_s, u"4.5"_s), 13.5);
    expectBalanced();
}

TEST_F(SupplierReturnTest, RefusalsWriteNothing)
{
    addMaterial(u"110"_s, u"钢筋"_s, u"Φ12"_s, u"吨"_s);
    struct Case {
        const char* what;
        std::function<void(SupplierReturnLine&)> change;
        QString message;
    };
    const std::vector<Case> cases = {
        {"zero", [](SupplierReturnLine& l) { l.thsl = u"0"_s; }, u"请输入退货数量!"_s},
        {"negative", [](SupplierReturnLine& l) { l.thsl = u"-3"_s; }, u"请输入退货数量!"_s},
        {"not a number", [](SupplierReturnLine& l) { l.thsl = u"3件"_s; }, u"请输入退货数量!"_s},
        {"bad price", [](SupplierReturnLine& l) { l.thdj = u"-1"_s; }, u"请输入退货单价!"_s},
        {"no supplier", [](SupplierReturnLine& l) { l.gys.clear(); }, u"请选择要退货的供应商!"_s},
        {"no date", [](SupplierReturnLine& l) { l.thsj = u"明天"_s; }, u"请录入退货时间!"_s},
        {"above stock", [](SupplierReturnLine& l) { l.thsl = u"10.5"_s; },
         u"[水泥]库存量不足,库存量为[10],不能完成本次操作."_s},
        {"no stock row",
         [](SupplierReturnLine& l) {
             l.clid = u"110"_s;
             l.name = u"钢筋"_s;
         },
         u"[钢筋]无仓库库存,本次操作将取消."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompt.clear();
        SupplierReturn d = doc({supplierLine(u"103"_s, u"1"_s), supplierLine(u"101"_s, u"2"_s)});
        c.change(d.lines[1]);
        const SaveOutcome o = saveSupplierReturn(*m_s, d);
        EXPECT_EQ(o.status, Status::Refused);
        EXPECT_EQ(o.failedLine, 1);
        EXPECT_EQ(m_prompt.texts(), QStringList{c.message});
        EXPECT_EQ(count(u"materth"_s), 0);
        EXPECT_EQ(kcsl(u"103"_s), 20);
    }
    // Two lines of one material count together against its stock.
    m_prompt.clear();
    // The two lines of 101 ask for 6 + 5 = 11 of a stock of 10. The refusal reports 4, which is
    // the stock left once the first line's 6 is counted.
    const SaveOutcome o =
        saveSupplierReturn(*m_s, doc({supplierLine(u"101"_s, u"6"_s), supplierLine(u"101"_s, u"5"_s, u"1"_s, u"6"_s)}));
    EXPECT_EQ(o.message, u"[水泥]库存量不足,库存量为[4],不能完成本次操作."_s);
    EXPECT_EQ(count(u"materth"_s), 0);
}

} // namespace clgl::test
