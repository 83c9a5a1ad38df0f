// Stock stays true after every change: no change or void takes stock below zero, a department never
// holds back more than it was issued, a confirmation takes only what the sender still has, a transfer
// carries its value, and a modified receipt keeps the amounts its save wrote.
#include "StockTruthFixture.h"

#include "analysis/StockCheck.h"
#include "analysis/StockQuery.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "stock/StockQueries.h"
#include "stock/StockRules.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace clgl::test {

namespace {
const QString kCementShort9 = u"[水泥]库存不足,库存量为[9],不能完成本次操作."_s;
}

// A month of one material: receipt 20, issue 8, return 2, transfer 3 (confirmed), return to supplier 2;
// stock 9. Lowering the receipt to 5 and voiding the issue the return leans on are refused with nothing
// written; the receiving project values the transfer at the sender's price.
TEST_F(StockTruthTest, AMonthOfCementStaysTrue)
{
    const QString in = receiveOf(u"101"_s, 20, 420);
    const QString out = issueOf(u"101"_s, 8);
    const QString back = returnOf(u"101"_s, 2);
    const QString sent = transferOf(u"101"_s, 3);
    ASSERT_TRUE(confirmAsProject2(sent).saved());
    supplierReturnOf(u"101"_s, 2, 420);
    ASSERT_EQ(kcsl(u"101"_s), 9);

    // The receipt's quantity set to 5 would leave -6.
    SaveOutcome o = changeLine(in, 0, u"sl"_s, u"5"_s);
    EXPECT_EQ(o.status, SaveOutcome::Status::Refused);
    EXPECT_EQ(o.message, kCementShort9);
    EXPECT_EQ(m_prompt.texts(), QStringList{kCementShort9});
    EXPECT_EQ(kcsl(u"101"_s), 9);
    EXPECT_EQ(grid(in)[0].cell(u"sl"_s), u"20"_s);
    // Voiding it, deleting its line or moving it to another material likewise.
    EXPECT_EQ(voidOf(in).message, kCementShort9);
    EXPECT_EQ(deleteDocumentLine(*m_s, in, grid(in)[0].id).message, kCementShort9);
    EXPECT_EQ(changeLine(in, 0, u"clid"_s, u"103"_s).message, kCementShort9);
    EXPECT_EQ(kcsl(u"101"_s), 9);
    EXPECT_TRUE(kc(u"103"_s).isEmpty());

    // The issue: its department has returned 2 against it.
    const QString leans = u"[水泥]已有返料记录,该部门已返料[2],不能完成本次操作."_s;
    o = voidOf(out);
    EXPECT_EQ(o.status, SaveOutcome::Status::Refused);
    EXPECT_EQ(o.message, leans);
    EXPECT_EQ(changeLine(out, 0, u"sl"_s, u"1"_s).message, leans);
    EXPECT_EQ(kcsl(u"101"_s), 9);
    EXPECT_EQ(kc(u"101"_s).value(u"ccsl"_s).toDouble(), 8);
    EXPECT_EQ(returnSideList(*m_s, {}).size(), 1u);
    // Lowering it to what was returned is a change like any other.
    ASSERT_TRUE(changeLine(out, 0, u"sl"_s, u"2"_s).saved());
    EXPECT_EQ(kcsl(u"101"_s), 15);
    // With the return voided first, the issue can go: stock 15 - 2 + 2 = 15, and the voided issue is no
    // longer offered to return against.
    ASSERT_TRUE(voidOf(back).saved());
    ASSERT_TRUE(voidOf(out).saved());
    EXPECT_EQ(kcsl(u"101"_s), 15);
    EXPECT_TRUE(returnSideList(*m_s, {}).empty());
    EXPECT_TRUE(issueDocumentForReturn(*m_s, out).empty());

    // Project 2 values the 3 it received at the sender's average price; the sender's own is unchanged.
    EXPECT_EQ(m_db->scalar(u"SELECT dbdj FROM materall WHERE code = :c"_s, {{u"c"_s, sent}}).toDouble(), 420);
    openProject(2, 2, u"0B02"_s);
    const auto b = StockQuery(*m_s).run({});
    ASSERT_TRUE(b);
    EXPECT_EQ(b->table.value(0, u"dj"_s).toDouble(), 420);
    EXPECT_EQ(b->table.value(0, u"kcje"_s).toDouble(), 1260);
    EXPECT_EQ(b->total, 1260);
    openProject(1, 1, u"0A01"_s);
    const auto a = StockQuery(*m_s).run({});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->table.value(0, u"dj"_s).toDouble(), 420);
    EXPECT_EQ(a->table.value(0, u"kcje"_s).toDouble(), 15 * 420);

    // The receipt window's side list shows the stock as it stands.
    receiveOf(u"101"_s, 1, 420);
    const std::vector<SideRow> side = receiptSideList(*m_s, {});
    ASSERT_EQ(side.size(), 1u);
    EXPECT_EQ(side[0].kcsl, 16);
    EXPECT_EQ(kcsl(u"101"_s), 16);
    EXPECT_TRUE(checkStockRows(*m_db).empty());
    expectBalanced();
}

// Every change and void that would take stock below zero is refused in the kind's own words, before
// anything is written; one that leaves stock at zero or above goes through.
TEST_F(StockTruthTest, NoChangeOrVoidTakesStockBelowZero)
{
    struct Case {
        const char* what;
        std::function<SaveOutcome(const QString& code)> change;
        QString kind; // the document changed: receipt, return or supplier
        QString message;
    };
    // Stock of 101 is 4 when each case starts: received 10, issued 8, returned 2.
    const QString short4 = u"[水泥]库存不足,库存量为[4],不能完成本次操作."_s;
    const QString short1 = u"[水泥]库存不足,库存量为[1],不能完成本次操作."_s;
    const std::vector<Case> cases = {
        {"receipt lowered", [this](const QString& c) { return changeLine(c, 0, u"sl"_s, u"5"_s); }, u"receipt"_s,
         short4},
        {"receipt line deleted", [this](const QString& c) { return deleteDocumentLine(*m_s, c, grid(c)[0].id); },
         u"receipt"_s, short4},
        {"receipt voided", [this](const QString& c) { return voidOf(c); }, u"receipt"_s, short4},
        {"return lowered below what stock gave away",
         [this](const QString& c) {
             issueOf(u"101"_s, 3); // stock 1
             return changeLine(c, 0, u"sl"_s, u"0.5"_s);
         },
         u"return"_s, short1},
        {"return voided",
         [this](const QString& c) {
             issueOf(u"101"_s, 3);
             return voidOf(c);
         },
         u"return"_s, short1},
        // Compared once its old quantity is given back: 3 + 1.
        {"return to supplier raised", [this](const QString& c) { return changeLine(c, 0, u"sl"_s, u"6"_s); },
         u"supplier"_s, u"[水泥]库存量不足,库存量为[4],不能完成本次操作."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const QString in = receiveOf(u"101"_s, 10, 420);
        issueOf(u"101"_s, 8);
        const QString back = returnOf(u"101"_s, 2);
        QString code = c.kind == u"receipt"_s ? in : back;
        if (c.kind == u"supplier"_s)
            code = supplierReturnOf(u"101"_s, 1, 420); // stock 3
        const double before = kcsl(u"101"_s);
        const int lines = count(u"materin"_s) + count(u"materre"_s) + count(u"materth"_s);
        const SaveOutcome o = c.change(code);
        EXPECT_EQ(o.status, SaveOutcome::Status::Refused);
        EXPECT_EQ(o.message, c.message);
        EXPECT_EQ(m_prompt.lastText(), c.message);
        EXPECT_GE(kcsl(u"101"_s), 0);
        EXPECT_LE(kcsl(u"101"_s), before);
        EXPECT_EQ(count(u"materin"_s) + count(u"materre"_s) + count(u"materth"_s), lines);
        EXPECT_TRUE(checkStockRows(*m_db).empty());
    }
    // Down to exactly zero is allowed.
    TearDown();
    SetUp();
    const QString in = receiveOf(u"101"_s, 10, 420);
    issueOf(u"101"_s, 4);
    ASSERT_TRUE(changeLine(in, 0, u"sl"_s, u"4"_s).saved());
    EXPECT_EQ(kcsl(u"101"_s), 0);
    expectBalanced();
}

// A department holds what it was issued less what it returned: two returns of 5 against 8 issued, or a
// return raised in the modification, are refused with what it still holds.
TEST_F(StockTruthTest, ADepartmentNeverReturnsMoreThanItHolds)
{
    receiveOf(u"101"_s, 10, 420);
    issueOf(u"101"_s, 8);
    const QString first = returnOf(u"101"_s, 5);
    ReturnToStore second = returnDoc({returnLine(u"101"_s, u"5"_s)});
    m_prompt.clear();
    SaveOutcome o = saveReturnToStore(*m_s, second);
    const QString holds3 = u"返库数量大于领料数量,该部门现持有[水泥]3,请查实."_s;
    EXPECT_EQ(o.status, SaveOutcome::Status::Refused);
    EXPECT_EQ(o.message, holds3);
    EXPECT_EQ(o.failedLine, 0);
    EXPECT_EQ(kcsl(u"101"_s), 7);
    EXPECT_EQ(count(u"materre"_s), 1);
    // Another department holds nothing of it.
    second.lines[0].sl = u"1"_s;
    second.header.bmid = u"9"_s;
    EXPECT_EQ(saveReturnToStore(*m_s, second).message, kReturnAboveIssuedText);

    // Raising the first return beyond the 8 issued; then raising a second return beyond the 3 left.
    EXPECT_EQ(changeLine(first, 0, u"sl"_s, u"9"_s).message, kReturnAboveIssuedText);
    const QString two = returnOf(u"101"_s, 2);
    EXPECT_EQ(changeLine(two, 0, u"sl"_s, u"4"_s).message, holds3);
    ASSERT_TRUE(changeLine(two, 0, u"sl"_s, u"3"_s).saved());
    EXPECT_EQ(kcsl(u"101"_s), 10);
    // Moving a return to another department that was issued nothing is refused as well.
    EXPECT_EQ(changeLine(two, 0, u"bmid"_s, u"9"_s).message, kReturnAboveIssuedText);
    // Deleting the issue's line would leave 8 returned against nothing.
    issueOf(u"101"_s, 1);
    const QString issueCode = m_db->scalar(u"SELECT MIN(code) FROM materout"_s).toString();
    o = deleteDocumentLine(*m_s, issueCode, grid(issueCode)[0].id);
    EXPECT_EQ(o.message, u"[水泥]已有返料记录,该部门已返料[8],不能完成本次操作."_s);
    EXPECT_EQ(count(u"materout"_s), 2);
    EXPECT_TRUE(checkStockRows(*m_db).empty());
    expectBalanced();
}

// The sender's stock is checked again when the receiver confirms: a transfer of 6 saved at 10, then 8
// issued, cannot be confirmed; after a receipt it can, at the sender's average price then.
TEST_F(StockTruthTest, AConfirmationTakesOnlyWhatTheSenderStillHas)
{
    receiveOf(u"101"_s, 10, 400);
    const QString sent = transferOf(u"101"_s, 6);
    issueOf(u"101"_s, 8);
    SaveOutcome o = confirmAsProject2(sent);
    EXPECT_EQ(o.status, SaveOutcome::Status::Refused);
    EXPECT_EQ(o.message, u"[水泥]库存不足,库存量为[2],不能完成本次操作."_s);
    EXPECT_EQ(kcsl(u"101"_s), 2);
    EXPECT_TRUE(kcOf(2, 2, u"101"_s).isEmpty());
    EXPECT_EQ(m_db->scalar(u"SELECT zt FROM materall"_s).toInt(), 0);
    EXPECT_TRUE(m_db->scalar(u"SELECT dbdj FROM materall"_s).isNull());

    receiveOf(u"101"_s, 10, 460); // average (4000 + 4600) / 20 = 430
    ASSERT_TRUE(confirmAsProject2(sent).saved());
    EXPECT_EQ(kcsl(u"101"_s), 6);
    EXPECT_EQ(kcOf(2, 2, u"101"_s).value(u"kcsl"_s).toDouble(), 6);
    EXPECT_EQ(m_db->scalar(u"SELECT dbdj FROM materall"_s).toDouble(), 430);
    // Project 2 passes it on: its own average is the carried price, and so is the next receiver's.
    openProject(2, 2, u"0B02"_s);
    EXPECT_EQ(averagePrices(*m_db, 2, 2, {u"101"_s}).value(u"101"_s), 430);
    receiveOf(u"101"_s, 4, 500); // (6 × 430 + 4 × 500) / 10 = 458
    ASSERT_TRUE(StockQuery(*m_s).run({}));
    EXPECT_NEAR(kc(u"101"_s).value(u"dj"_s).toDouble(), 458, 1e-9);
    openProject(1, 1, u"0A01"_s);
    EXPECT_TRUE(checkStockRows(*m_db).empty());
}

// A receipt line modified without a change keeps the amount its save wrote (six decimals, not cents), so
// the average price does not move.
TEST_F(StockTruthTest, AnUnchangedReceiptLineKeepsItsAmount)
{
    const QString in = receiveOf(u"101"_s, 8.5, 12.75);
    auto amount = [&] { return m_db->scalar(u"SELECT sum2 FROM materin"_s).toDouble(); };
    EXPECT_DOUBLE_EQ(amount(), 108.38); // 108.375 to cents, half up
    std::vector<EditedLine> g = grid(in);
    m_prompt.setDefaultAnswer(true);
    ASSERT_TRUE(modifyDocument(*m_s, in, g).saved());
    EXPECT_DOUBLE_EQ(amount(), 108.38);
    // A price typed anew is worked out by the same rule as the save's.
    ASSERT_TRUE(changeLine(in, 0, u"sum1"_s, u"12.755"_s).saved());
    EXPECT_DOUBLE_EQ(amount(), 108.42);
    ASSERT_TRUE(changeLine(in, 0, u"sum1"_s, u"12.75"_s).saved());
    ASSERT_TRUE(StockQuery(*m_s).run({}));
    EXPECT_NEAR(kc(u"101"_s).value(u"dj"_s).toDouble(), 108.38 / 8.5, 1e-4); // the average of the saved amount
}

// A database of the version before transfers carried their price gains the column, and its confirmed
// transfers the sender's average receipt price as it stands.
TEST_F(StockTruthTest, AnOlderDatabaseGainsTheTransferPrice)
{
    receiveOf(u"101"_s, 10, 400);
    receiveOf(u"101"_s, 10, 500);
    const QString confirmed = transferOf(u"101"_s, 3);
    ASSERT_TRUE(confirmAsProject2(confirmed).saved());
    const QString waiting = transferOf(u"101"_s, 2);
    m_db->exec(u"ALTER TABLE materall DROP COLUMN dbdj"_s);
    // Version 2 is the one before transfers carried their price.
    m_db->exec(u"UPDATE clgl_version SET version = 2"_s);

    upgradeSchema(*m_db);
    EXPECT_EQ(storedSchemaVersion(*m_db), currentSchemaVersion());
    EXPECT_EQ(m_db->scalar(u"SELECT dbdj FROM materall WHERE code = :c"_s, {{u"c"_s, confirmed}}).toDouble(), 450);
    EXPECT_TRUE(m_db->scalar(u"SELECT dbdj FROM materall WHERE code = :c"_s, {{u"c"_s, waiting}}).isNull());
    EXPECT_TRUE(checkStockRows(*m_db).empty());
}

} // namespace clgl::test
