#include "StockFixture.h"

#include "stock/StockRules.h"

namespace clgl::test {

class StockRulesTest : public StockTest {
protected:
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
        m.name = QStringLiteral("名称");
        m.spec = QStringLiteral("规格");
        rules.apply(m);
        tx.commit();
    }
    QString counters(const QString& clid)
    {
        const Row r = kc(clid);
        if (r.isEmpty())
            return QStringLiteral("none");
        QStringList out;
        for (const char* c : {"kcsl", "jcsl", "ccsl", "fcsl", "dbrc", "dbck", "thsl"})
            out << QString::number(r.value(QString::fromLatin1(c)).toDouble(), 'g', 15);
        return out.join(u' ');
    }
};

// Each document kind moves kcsl and its own counter; the stock stays the balance of the counters.
TEST_F(StockRulesTest, EveryKindMovesStockAndItsCounter)
{
    stockUp(QStringLiteral("101"), 10);
    struct Step {
        const char* what;
        StockEvent event;
        QString clid;
        double q;
        bool reverse;
        QString expected; // kcsl jcsl ccsl fcsl dbrc dbck thsl
    };
    const QString a = QStringLiteral("101"), b = QStringLiteral("102"), c = QStringLiteral("103");
    const std::vector<Step> steps = {
        {"issue", StockEvent::Issue, a, 1.5, false, QStringLiteral("8.5 10 1.5 0 0 0 0")},
        {"return, rounded first", StockEvent::Return, a, 2.0000004, false, QStringLiteral("10.5 10 1.5 2 0 0 0")},
        {"return to supplier", StockEvent::SupplierReturn, a, 1, false, QStringLiteral("9.5 10 1.5 2 0 0 1")},
        {"transfer out", StockEvent::TransferOut, a, 3, false, QStringLiteral("6.5 10 1.5 2 0 3 1")},
        {"transfer in", StockEvent::TransferIn, a, 4, false, QStringLiteral("10.5 10 1.5 2 4 3 1")},
        {"mix component", StockEvent::MixIssue, a, 0.25, false, QStringLiteral("10.25 10 1.75 2 4 3 1")},
        {"mix component back", StockEvent::MixReturn, a, 0.25, false, QStringLiteral("10.5 10 1.75 2.25 4 3 1")},
        {"issue voided", StockEvent::Issue, a, 1.5, true, QStringLiteral("12 10 0.25 2.25 4 3 1")},
        {"return voided", StockEvent::Return, a, 2, true, QStringLiteral("10 10 0.25 0.25 4 3 1")},
        {"supplier return voided", StockEvent::SupplierReturn, a, 1, true, QStringLiteral("11 10 0.25 0.25 4 3 0")},
        // Voiding a receipt never checks stock: 10 received, 15 gone meanwhile, -4 remains.
        {"receipt voided below zero", StockEvent::Receipt, a, 15, true, QStringLiteral("-4 -5 0.25 0.25 4 3 0")},
        {"transfer into a new row", StockEvent::TransferIn, b, 4, false, QStringLiteral("4 0 0 0 4 0 0")},
        {"return to a missing row", StockEvent::Return, c, 4, false, QStringLiteral("none")},
        {"issue from a missing row", StockEvent::Issue, c, 4, false, QStringLiteral("none")},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        apply(s.event, s.clid, s.q, s.reverse);
        EXPECT_EQ(counters(s.clid), s.expected);
        expectBalanced();
    }
    const Row created = kc(b);
    EXPECT_EQ(created.value(QStringLiteral("dj")).toDouble(), 0);
    EXPECT_EQ(created.value(QStringLiteral("clmc")).toString(), QStringLiteral("名称"));
    EXPECT_EQ(created.value(QStringLiteral("gg")).toString(), QStringLiteral("规格"));
}

TEST_F(StockRulesTest, UnitFollowsTheLineWhereTheKindSaysSo)
{
    stockUp(QStringLiteral("101"), 10);
    apply(StockEvent::Issue, QStringLiteral("101"), 1, false, QStringLiteral("袋"));
    EXPECT_EQ(kc(QStringLiteral("101")).value(QStringLiteral("dw")).toString(), QStringLiteral("袋"));
    apply(StockEvent::MixIssue, QStringLiteral("101"), 1, false, QStringLiteral("千克"));
    apply(StockEvent::Issue, QStringLiteral("101"), 1, true, QStringLiteral("千克"));
    EXPECT_EQ(kc(QStringLiteral("101")).value(QStringLiteral("dw")).toString(), QStringLiteral("袋"));
}

TEST_F(StockRulesTest, LockedLevelsFollowTheMovesOfTheTransaction)
{
    stockUp(QStringLiteral("101"), 10);
    Transaction tx(*m_db);
    StockRules rules(*m_db, 1, 1);
    rules.lock({QStringLiteral("101"), QStringLiteral("102")});
    EXPECT_TRUE(rules.level(QStringLiteral("101")).exists);
    EXPECT_EQ(rules.level(QStringLiteral("101")).kcsl, 10);
    EXPECT_FALSE(rules.level(QStringLiteral("102")).exists);
    StockMove m;
    m.event = StockEvent::Issue;
    m.clid = QStringLiteral("101");
    m.quantity = 2.5;
    rules.apply(m);
    EXPECT_EQ(rules.level(QStringLiteral("101")).kcsl, 7.5);
    m.event = StockEvent::Receipt;
    m.clid = QStringLiteral("102");
    m.quantity = 3;
    rules.apply(m);
    rules.apply(m); // the second line of the same new material raises the row the first created
    EXPECT_EQ(rules.level(QStringLiteral("102")).kcsl, 6);
    tx.commit();
    EXPECT_EQ(kc(QStringLiteral("102")).value(QStringLiteral("jcsl")).toDouble(), 6);
}

// A document's moves applied together leave the rows exactly as the same moves applied one by one.
TEST_F(StockRulesTest, MovesAppliedTogetherEqualMovesAppliedOneByOne)
{
    addProject(2, 2, QStringLiteral("二号工程"), QStringLiteral("0B02"));
    for (int p = 1; p <= 2; ++p) {
        openProject(p, p, p == 1 ? QStringLiteral("0A01") : QStringLiteral("0B02"));
        stockUp(QStringLiteral("101"), 10);
        stockUp(QStringLiteral("102"), 10);
        stockUp(QStringLiteral("103"), 10);
    }
    auto move = [](StockEvent e, const char* clid, double q, const QString& unit = {}, bool reverse = false) {
        StockMove m;
        m.event = e;
        m.clid = QString::fromLatin1(clid);
        m.quantity = q;
        m.unit = unit;
        m.reverse = reverse;
        m.name = QStringLiteral("名称");
        if (e == StockEvent::Receipt) {
            m.price = 3.25;
            m.category = QVariant(QMetaType::fromType<QString>());
        }
        return m;
    };
    const std::vector<StockMove> moves = {
        move(StockEvent::Receipt, "101", 1.0000004, QStringLiteral("袋")),
        move(StockEvent::Receipt, "102", 2),
        move(StockEvent::Receipt, "104", 5, QStringLiteral("米")), // creates the row
        move(StockEvent::Issue, "103", 2.5, QStringLiteral("千克")),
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
        QStringLiteral("SELECT clid, clmc, dw, dj, pid, kcsl, jcsl, ccsl, fcsl FROM kc WHERE ssgc = %1 ORDER BY clid");
    const std::vector<Row> together = m_db->rows(rows.arg(1)), single = m_db->rows(rows.arg(2));
    ASSERT_EQ(together.size(), 4u);
    ASSERT_EQ(together.size(), single.size());
    for (size_t i = 0; i < together.size(); ++i)
        EXPECT_EQ(together[i], single[i]) << together[i].value(QStringLiteral("clid")).toString().toStdString();
    EXPECT_EQ(together[0].value(QStringLiteral("dw")).toString(), QStringLiteral("袋"));
    EXPECT_EQ(together[0].value(QStringLiteral("dj")).toDouble(), 3.25);
    EXPECT_TRUE(together[0].value(QStringLiteral("pid")).isNull());
    EXPECT_EQ(together[2].value(QStringLiteral("dw")).toString(), QStringLiteral("千克"));
    expectBalanced();
}

TEST(StockTexts, QuantitiesAndMessages)
{
    EXPECT_EQ(quantityText(10), QStringLiteral("10"));
    EXPECT_EQ(quantityText(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(quantityText(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(roundQuantity(1.0000004), 1.0);
    EXPECT_EQ(StockRules::shortText(QStringLiteral("水泥"), 10, true),
              QStringLiteral("[水泥]库存量不足,库存量为[10],不能完成本次操作."));
}

} // namespace clgl::test
