/*
 * Tests the rent rules and saveLease on the RentalTest fixture: day counting per method, line
 * checks, stock checks for leasing out, and the rights check. Lines come from leaseLine, which
 * fills a valid line from 1 to 5 August at 1.5, counting both ends, and each case changes one
 * field. A refused save gives the index of the failing line and writes no materio row. Documents
 * of the same day take numbers 0001, then 0002.
 */
#include "RentalFixture.h"

#include "rental/RentRules.h"

#include <functional>

namespace clgl::test {

using Status = SaveOutcome::Status;

TEST(RentRules, DaysByMethod)
{
    // Each case gives the expected days for the three methods; nullopt means the dates give no
    // count.
    struct Case {
        QDate from, to;
        std::optional<int> neither, first, both;
    };
    // 1 to 5 August spans 4 days: 3 with neither end, 4 with the first, 5 with both, while the
    // same day gives 0, 0, 1. 2026 is not a leap year, so 27 February to 2 March spans 3 days. A
    // return before the lease, or an invalid start, gives nullopt.
    const std::vector<Case> cases = {
        {{2026, 8, 1}, {2026, 8, 5}, 3, 4, 5},
        {{2026, 8, 1}, {2026, 8, 1}, 0, 0, 1},
        {{2026, 8, 1}, {2026, 8, 2}, 0, 1, 2},
        {{2026, 2, 27}, {2026, 3, 2}, 2, 3, 4}, // across the end of February
        {{2026, 8, 5}, {2026, 8, 1}, std::nullopt, std::nullopt, std::nullopt},
        {{}, {2026, 8, 1}, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString().toStdString() + " .. " + c.to.toString().toStdString());
        EXPECT_EQ(rentDays(u"不计头尾"_s, c.from, c.to), c.neither);
        EXPECT_EQ(rentDays(u"计头不计尾"_s, c.from, c.to), c.first);
        EXPECT_EQ(rentDays(u"计头计尾"_s, c.from, c.to), c.both);
    }
    // A method outside the three gives nullopt. rentAmount multiplies quantity, days and price: 2
    // × 3 × 1.5 = 9.
    EXPECT_EQ(rentDays(u"按月"_s, {2026, 8, 1}, {2026, 8, 5}), std::nullopt);
    EXPECT_EQ(rentAmount(2, 3, 1.5), 9);
    // rentDate takes year-month-day with or without leading zeros and rejects impossible dates and
    // other formats.
    EXPECT_EQ(rentDate(u"2026-8-1"_s), QDate(2026, 8, 1));
    EXPECT_EQ(rentDate(u"2026-08-01"_s), QDate(2026, 8, 1));
    EXPECT_FALSE(rentDate(u"2026-2-30"_s).isValid());
    EXPECT_FALSE(rentDate(u"8月1日"_s).isValid());
}

TEST_F(RentalTest, LeaseInLinksTypedNamesAndLeavesStockAlone)
{
    // kc for 101 is set to 10 so the test can show that leasing in leaves it there.
    stockUp(u"101"_s, 10);
    LeaseLine typedKnown = leaseLine(u"101"_s, u"2"_s);
    typedKnown.clid.clear(); // "水泥" typed: the catalogue's material
    typedKnown.zts = u"3"_s;
    typedKnown.zlje.clear();
    // With no clid and a name not in the catalogue, the save adds a materialx row under pid -2
    // with price 0 and the typed unit.
    LeaseLine typedNew = leaseLine(u"101"_s, u"4"_s);
    typedNew.clid.clear();
    typedNew.name = u"钢管脚手架"_s;
    typedNew.spec = u"Φ48"_s;
    typedNew.dw = u"米"_s;
    LeaseLine zero = leaseLine(u"103"_s, u"0"_s); // passes, is left out

    // The single question asked after saving is answered No.
    m_prompt.setAnswers({false});
    const SaveOutcome o = saveLease(*m_s, lease(kLeaseIn, {typedKnown, zero, typedNew}));
    ASSERT_TRUE(o.saved()) << m_prompt.lastText().toStdString();
    EXPECT_EQ(o.code, u"0A01IO202608270001"_s);
    // Three lines are given and two are written, because the zero-quantity line is skipped. zlh 2
    // below is the typed new line, so the skipped line takes no number.
    EXPECT_EQ(o.lines, 2);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"是否打印本单"_s});

    const Row first = leased(o.code, 1);
    EXPECT_EQ(first.value(u"clid"_s).toString(), u"101"_s);
    // Leasing in is stored with lb 1; sysl starts at the leased quantity and yhsl at 0.
    EXPECT_EQ(first.value(u"lb"_s).toInt(), 1);
    EXPECT_EQ(first.value(u"zts"_s).toDouble(), 3);
    EXPECT_EQ(first.value(u"zlje"_s).toDouble(), 9); // 2 × 3 days × 1.5
    EXPECT_EQ(first.value(u"sysl"_s).toDouble(), 2);
    EXPECT_EQ(first.value(u"yhsl"_s).toDouble(), 0);
    EXPECT_EQ(first.value(u"zt"_s).toInt(), 0);
    EXPECT_EQ(first.value(u"xh"_s).toInt(), 1);
    EXPECT_EQ(first.value(u"writer"_s).toString(), m_s->zh);

    const Row second = leased(o.code, 2);
    const QString clid = second.value(u"clid"_s).toString();
    EXPECT_FALSE(clid.isEmpty());
    const Row m = m_db->row(u"SELECT * FROM materialx WHERE id = :id"_s, {{u"id"_s, clid}}).value();
    EXPECT_EQ(m.value(u"name"_s).toString(), u"钢管脚手架"_s);
    EXPECT_EQ(m.value(u"pid"_s).toString(), u"-2"_s);
    EXPECT_EQ(m.value(u"price"_s).toDouble(), 0);
    EXPECT_EQ(m.value(u"unit"_s).toString(), u"米"_s);
    EXPECT_EQ(second.value(u"zts"_s).toDouble(), 5); // 1 to 5 August, both ends
    // 4 × 5 × 1.5 = 30, computed because the line gave no zlje.
    EXPECT_EQ(second.value(u"zlje"_s).toDouble(), 30);

    // Stock is untouched, and no kc row is created for 103.
    EXPECT_EQ(kc(u"101"_s).value(u"kcsl"_s).toDouble(), 10);
    EXPECT_TRUE(kc(u"103"_s).isEmpty());

    // The next document of the day takes the next number.
    EXPECT_EQ(saveLeased(kLeaseIn, {leaseLine(u"102"_s, u"1"_s)}), u"0A01IO202608270002"_s);
}

TEST_F(RentalTest, LeaseChecksStopTheSaveInOrderAndWriteNothing)
{
    struct Case {
        const char* what;
        std::function<void(Lease&)> change;
        QString message;
    };
    // Each case breaks the second line (index 1) and expects only its message. The lease type is
    // checked before any line, so failedLine is not checked when lb is -1. Quantities and prices
    // must be plain non-negative numbers, so 2吨, -2 and 1,5 fail, and inf is refused as an amount.
    const std::vector<Case> cases = {
        {"no lease type", [](Lease& l) { l.lb = -1; }, u"请先选择租赁类型"_s},
        {"quantity not a number", [](Lease& l) { l.lines[1].zlsl = u"2吨"_s; }, u"请录入租赁数量!"_s},
        {"negative quantity", [](Lease& l) { l.lines[1].zlsl = u"-2"_s; }, u"请录入租赁数量!"_s},
        {"empty quantity", [](Lease& l) { l.lines[1].zlsl.clear(); }, u"请录入租赁数量!"_s},
        {"no party", [](Lease& l) { l.lines[1].zldw = l.lines[1].zlr = u" "_s; }, u"请录入租赁单位或租赁人!"_s},
        {"no lease date", [](Lease& l) { l.lines[1].zlrq.clear(); }, u"请录入租赁时间!"_s},
        {"invalid lease date", [](Lease& l) { l.lines[1].zlrq = u"2026-2-30"_s; }, u"请录入租赁时间!"_s},
        {"no return date", [](Lease& l) { l.lines[1].ghrq.clear(); }, u"请录入归还时间!"_s},
        {"no rent", [](Lease& l) { l.lines[1].cldj.clear(); }, u"请录入租赁单价!"_s},
        {"rent not a number", [](Lease& l) { l.lines[1].cldj = u"1,5"_s; }, u"请录入租赁单价!"_s},
        {"return before lease", [](Lease& l) { l.lines[1].ghrq = u"2026-7-31"_s; }, u"归还日期小于租赁日期"_s},
        {"days not a number", [](Lease& l) { l.lines[1].zts = u"五"_s; }, u"请录入租借天数!"_s},
        {"amount not a number", [](Lease& l) { l.lines[1].zlje = u"inf"_s; }, u"请录入金额!"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lease l = lease(kLeaseIn, {leaseLine(u"101"_s, u"2"_s), leaseLine(u"102"_s, u"3"_s)});
        c.change(l);
        m_prompt.clear();
        const SaveOutcome o = saveLease(*m_s, l);
        EXPECT_EQ(o.status, Status::Refused);
        EXPECT_EQ(m_prompt.texts(), QStringList{c.message});
        if (l.lb >= 0) {
            EXPECT_EQ(o.failedLine, 1);
        }
        // No refusal writes any materio row.
        EXPECT_EQ(count(u"materio"_s), 0);
    }
    // Lines without a name are no lines.
    m_prompt.clear();
    // An all-empty line gives Empty, not Refused, and asks nothing.
    EXPECT_EQ(saveLease(*m_s, lease(kLeaseIn, {LeaseLine{}})).status, Status::Empty);
    EXPECT_TRUE(m_prompt.texts().isEmpty());
}

TEST_F(RentalTest, LeaseOutIsCheckedAgainstStockAndNeverChangesIt)
{
    stockUp(u"101"_s, 10);
    stockUp(u"102"_s, 8);
    const Row before = kc(u"101"_s);
    struct Case {
        const char* what;
        QString clid, zlsl;
        std::initializer_list<bool> answers;
        QStringList texts;
        bool saved;
    };
    // Only the second line varies. With no kc row the save is cancelled, and more than the stock
    // is refused with the stock shown. Taking exactly all the stock asks first, and No stops the
    // save. Only the Yes case writes both lines, after which the closing question is answered No.
    const std::vector<Case> cases = {
        {"no stock row", u"103"_s, u"1"_s, {}, {u"[碎石]无仓库库存,本次操作将取消."_s}, false},
        {"more than the stock", u"101"_s, u"10.5"_s, {}, {u"[水泥]库存不足,库存量为[10],不能完成本次操作."_s}, false},
        {"the whole stock, No", u"101"_s, u"10"_s, {false}, {u"本次操作将会使[水泥]材料库存变为零,确定吗?"_s}, false},
        {"the whole stock, Yes",
         u"101"_s,
         u"10"_s,
         {true, false},
         {u"本次操作将会使[水泥]材料库存变为零,确定吗?"_s, u"是否打印本单"_s},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompt.clear();
        m_prompt.setAnswers(c.answers);
        const SaveOutcome o =
            saveLease(*m_s, lease(kLeaseOut, {leaseLine(u"102"_s, u"2"_s), leaseLine(c.clid, c.zlsl)}));
        EXPECT_EQ(o.saved(), c.saved);
        EXPECT_EQ(m_prompt.texts(), c.texts);
        EXPECT_EQ(count(u"materio"_s), c.saved ? 2 : 0);
        if (!c.saved) {
            EXPECT_EQ(o.failedLine, 1);
        }
    }
    // The one saved document is numbered 0001 because the refused ones wrote nothing; leasing out
    // is stored with lb 0.
    EXPECT_EQ(leased(u"0A01IO202608270001"_s, 2).value(u"lb"_s).toInt(), 0);
    // Comparing the whole kc row shows that leasing out changed nothing in it.
    EXPECT_EQ(kc(u"101"_s), before);
    EXPECT_EQ(kc(u"102"_s).value(u"kcsl"_s).toDouble(), 8);
    EXPECT_TRUE(kc(u"103"_s).isEmpty());
}

TEST_F(RentalTest, SavingNeedsTheRight)
{
    // Adds a stkz row for key mifzld under account type 0 with new set to 0. With it, the save is
    // refused with the rights message and writes nothing.
    m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
               "VALUES (1100, 0, 0, 'mifzld', '', '', 0, 1, 0, 0, 1, 1, 1)"_s);
    const SaveOutcome o = saveLease(*m_s, lease(kLeaseIn, {leaseLine(u"101"_s, u"2"_s)}));
    EXPECT_EQ(o.status, Status::Refused);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"对不起!您没有这个操作权限"_s});
    EXPECT_EQ(count(u"materio"_s), 0);
}

} // namespace clgl::test
