/*
 * Tests StockRules, which applies StockMove records to one project's kc rows inside a caller's
 * Transaction. Each move names an event kind, a material, a quantity, a unit and whether it
 * reverses an earlier move. It changes kcsl and that kind's own counter, so expectBalanced holds
 * after every step. lock and level read rows up front and follow the moves made within the same
 * transaction, and applyAll must leave exactly the rows that applying each move in turn leaves. A
 * separate test covers quantity text, rounding and the short-stock message.
 */
#include "StockFixture.h"

#include "stock/StockRules.h"

using namespace Qt::StringLiterals;

namespace clgl::test {

class StockRulesTest : public StockTest {
protected:
    // Each call opens, applies and commits its own transaction with a fresh StockRules for project
    // 1, so each table step is stored before its counters are read.
    void apply(StockEvent e, const QString& clid, double q, bool reverse = false, const QString& unit = {})
    {
        Transaction tx(*m_db);
        StockRules rules(*m_db, 1, 1);
        StockMove m;
        m.event = e;
        m.clid = clid;
        m.quantity = q;
        m.reverse = reverse;
        m.unit = unit;
        m.name = u"名称"_s;
        m.spec = u"规格"_s;
        rules.apply(m);
        tx.commit();
    }
    // Returns "none" when no kc row exists, which the missing-row steps expect. Otherwise it lists
    // the seven counters in the fixed order the table's expected strings use, at 15 significant
    // digits.
    QString counters(const QString& clid)
    {
        const Row r = kc(clid);
        if (r.isEmpty())
            return u"none"_s;
        QStringList out;
        for (const char* c : {"kcsl", "jcsl", "ccsl", "fcsl", "dbrc", "dbck", "thsl"})
            out << QString::number(r.value(QString::fromLatin1(c)).toDouble(), 'g', 15);
        return out.join(u' ');
    }
};

// Each document kind moves kcsl and its own counter; the stock stays the balance of the counters.
TEST_F(StockRulesTest, EveryKindMovesStockAndItsCounter)
{
    stockUp(u"101"_s, 10);
    struct Step {
        const char* what;
        StockEvent event;
        QString clid;
        double q;
        bool reverse;
        QString expected; // kcsl jcsl ccsl fcsl dbrc dbck thsl
    };
    const QString a = u"101"_s, b = u"102"_s, c = u"103"_s;
    // Each line follows kcsl = jcsl − ccsl + fcsl − thsl − dbck + dbrc. At the voided receipt this
    // gives −5 − 0.25 + 0.25 − 0 − 3 + 4 = −4. The return of 2.0000004 lands as exactly 2, and the
    // mix moves share ccsl and fcsl with issue and return.
    const std::vector<Step> steps = {
        {"issue", StockEvent::Issue, a, 1.5, false, u"8.5 10 1.5 0 0 0 0"_s},
        {"return, rounded first", StockEvent::Return, a, 2.0000004, false, u"10.5 10 1.5 2 0 0 0"_s},
        {"return to supplier", StockEvent::SupplierReturn, a, 1, false, u"9.5 10 1.5 2 0 0 1"_s},
        {"transfer out", StockEvent::TransferOut, a, 3, false, u"6.5 10 1.5 2 0 3 1"_s},
        {"transfer in", StockEvent::TransferIn, a, 4, false, u"10.5 10 1.5 2 4 3 1"_s},
        {"mix component", StockEvent::MixIssue, a, 0.25, false, u"10.25 10 1.75 2 4 3 1"_s},
        {"mix component back", StockEvent::MixReturn, a, 0.25, false, u"10.5 10 1.75 2.25 4 3 1"_s},
        {"issue voided", StockEvent::Issue, a, 1.5, true, u"12 10 0.25 2.25 4 3 1"_s},
        {"return voided", StockEvent::Return, a, 2, true, u"10 10 0.25 0.25 4 3 1"_s},
        {"supplier return voided", StockEvent::SupplierReturn, a, 1, true, u"11 10 0.25 0.25 4 3 0"_s},
        // Voiding a receipt never checks stock: 10 received, 15 gone meanwhile, -4 remains.
        {"receipt voided below zero", StockEvent::Receipt, a, 15, true, u"-4 -5 0.25 0.25 4 3 0"_s},
        {"transfer into a new row", StockEvent::TransferIn, b, 4, false, u"4 0 0 0 4 0 0"_s},
        {"return to a missing row", StockEvent::Return, c, 4, false, u"none"_s},
        {"issue from a missing row", StockEvent::Issue, c, 4, false, u"none"_s},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        apply(s.event, s.clid, s.q, s.reverse);
        EXPECT_EQ(counters(s.clid), s.expected);
        expectBalanced();
    }
    // The row created by the transfer in takes its name and spec from the move and starts with dj
    // 0.
    const Row created = kc(b);
    EXPECT_EQ(created.value(u"dj"_s).toDouble(), 0);
    EXPECT_EQ(created.value(u"clmc"_s).toString(), u"名称"_s);
    EXPECT_EQ(created.value(u"gg"_s).toString(), u"规格"_s);
}

// An issue takes the line's unit. Neither a mix issue nor a voided issue changes dw, which stays
// the unit the plain issue set.
TEST_F(StockRulesTest, UnitFollowsTheLineWhereTheKindSaysSo)
{
    stockUp(u"101"_s, 10);
    apply(StockEvent::Issue, u"101"_s, 1, false, u"袋"_s);
    EXPECT_EQ(kc(u"101"_s).value(u"dw"_s).toString(), u"袋"_s);
    apply(StockEvent::MixIssue, u"101"_s, 1, false, u"千克"_s);
    apply(StockEvent::Issue, u"101"_s, 1, true, u"千克"_s);
    EXPECT_EQ(kc(u"101"_s).value(u"dw"_s).toString(), u"袋"_s);
}

// lock reads the kc rows of the listed materials before any move; 102 has no row, so exists is
// false. apply then updates the cached levels: 10 − 2.5 = 7.5, and 3 + 3 = 6 for the row created
// within the same transaction.
TEST_F(StockRulesTest, LockedLevelsFollowTheMovesOfTheTransaction)
{
    stockUp(u"101"_s, 10);
    Transaction tx(*m_db);
    StockRules rules(*m_db, 1, 1);
    rules.lock({u"101"_s, u"102"_s});
    EXPECT_TRUE(rules.level(u"101"_s).exists);
    EXPECT_EQ(rules.level(u"101"_s).kcsl, 10);
    EXPECT_FALSE(rules.level(u"102"_s).exists);
    StockMove m;
    m.event = StockEvent::Issue;
    m.clid = u"101"_s;
    m.quantity = 2.5;
    rules.apply(m);
    EXPECT_EQ(rules.level(u"101"_s).kcsl, 7.5);
    m.event = StockEvent::Receipt;
    m.clid = u"102"_s;
    m.quantity = 3;
    rules.apply(m);
    rules.apply(m); // the second line of the same new material raises the row the first created
    EXPECT_EQ(rules.level(u"102"_s).kcsl, 6);
    tx.commit();
    EXPECT_EQ(kc(u"102"_s).value(u"jcsl"_s).toDouble(), 6);
}

// A document's moves applied together leave the rows exactly as the same moves applied one by one.
TEST_F(StockRulesTest, MovesAppliedTogetherEqualMovesAppliedOneByOne)
{
    // Both projects start with 101, 102 and 103 at 10. Project 1 receives applyAll and project 2
    // receives apply per move, and then the two sets of rows are compared field by field.
    addProject(2, 2, u"二号工程"_s, u"0B02"_s);
    for (int p = 1; p <= 2; ++p) {
        openProject(p, p, p == 1 ? u"0A01"_s : u"0B02"_s);
        stockUp(u"101"_s, 10);
        stockUp(u"102"_s, 10);
        stockUp(u"103"_s, 10);
    }
    auto move = [](StockEvent e, const char* clid, double q, const QString& unit = {}, bool reverse = false) {
        StockMove m;
        m.event = e;
        m.clid = QString::fromLatin1(clid);
        m.quantity = q;
        m.unit = unit;
        m.reverse = reverse;
        m.name = u"名称"_s;
        // Only receipts carry a price and a category. The category is a null QString variant, and
        // the pid check below expects it to stay null.
        if (e == StockEvent::Receipt) {
            m.price = 3.25;
            m.category = QVariant(QMetaType::fromType<QString>());
        }
        return m;
    };
    // Receipt 104 adds a fourth row. 101 appears three times, and the last of these is a reversed
    // return, so grouping by material must match sequential application.
    const std::vector<StockMove> moves = {
        move(StockEvent::Receipt, "101", 1.0000004, u"袋"_s),
        move(StockEvent::Receipt, "102", 2),
        move(StockEvent::Receipt, "104", 5, u"米"_s), // creates the row
        move(StockEvent::Issue, "103", 2.5, u"千克"_s),
        move(StockEvent::MixIssue, "102", 0.3333333),
        move(StockEvent::MixIssue, "103", 0.5),
        move(StockEvent::Return, "101", 0.5),
        move(StockEvent::Return, "101", 0.25, {}, true), // a material twice
    };
    for (int p = 1; p <= 2; ++p) {
        Transaction tx(*m_db);
        StockRules rules(*m_db, p, p);
        if (p == 1) {
            rules.applyAll(moves);
        } else {
            for (const StockMove& m : moves)
                rules.apply(m);
        }
        tx.commit();
    }
    const QString rows =
        u"SELECT clid, clmc, dw, dj, pid, kcsl, jcsl, ccsl, fcsl FROM kc WHERE ssgc = %1 ORDER BY clid"_s;
    const std::vector<Row> together = m_db->rows(rows.arg(1)), single = m_db->rows(rows.arg(2));
    ASSERT_EQ(together.size(), 4u);
    ASSERT_EQ(together.size(), single.size());
    for (size_t i = 0; i < together.size(); ++i)
        EXPECT_EQ(together[i], single[i]) << together[i].value(u"clid"_s).toString().toStdString();
    EXPECT_EQ(together[0].value(u"dw"_s).toString(), u"袋"_s);
    EXPECT_EQ(together[0].value(u"dj"_s).toDouble(), 3.25);
    EXPECT_TRUE(together[0].value(u"pid"_s).isNull());
    EXPECT_EQ(together[2].value(u"dw"_s).toString(), u"千克"_s);
    expectBalanced();
}

// quantityText prints 0.1 + 0.2 as 0.3 rather than its full binary expansion. roundQuantity turns
// 1.0000004 into 1, the same rounding the return step above relied on.
TEST(StockTexts, QuantitiesAndMessages)
{
    EXPECT_EQ(quantityText(10), u"10"_s);
    EXPECT_EQ(quantityText(2.5), u"2.5"_s);
    EXPECT_EQ(quantityText(0.1 + 0.2), u"0.3"_s);
    EXPECT_EQ(roundQuantity(1.0000004), 1.0);
    EXPECT_EQ(StockRules::shortText(u"水泥"_s, 10, true), u"[水泥]库存量不足,库存量为[10],不能完成本次操作."_s);
}

} // namespace clgl::test
