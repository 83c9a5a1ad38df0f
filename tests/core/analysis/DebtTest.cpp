// Supply details per document and the payment of supplier debts, in one seat and in two at once.
#include "AnalysisFixture.h"

#include "analysis/SupplyDetails.h"

#include "support/Seats.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace clgl::test {

class DebtTest : public AnalysisTest {
protected:
    // A receipt of three lines: 500 + 300 + 200 = 1000, 400 paid.
    QString receiptOwing(const QString& supp = u"青山建材"_s, const QString& gysid = u"5"_s)
    {
        // Lines of 100 × 5, 10 × 30 and 20 × 10 give the 500 + 300 + 200.
        Receipt r = receipt(
            {line(u"101"_s, u"100"_s, u"5"_s), line(u"102"_s, u"10"_s, u"30"_s), line(u"103"_s, u"20"_s, u"10"_s)});
        r.header.supp = supp;
        r.header.gysid = gysid;
        // With 400 paid of 1000, every line holds zje 1000, yfje 400 and qkje 600.
        r.header.yfje = u"400"_s;
        r.header.ysdh = u"QS-88"_s;
        r.lines[1].note = u"首批"_s; // the remark of the first line with one, not of the first line
        r.lines[2].note = u"补货"_s;
        // The one question the save asks is answered no.
        m_prompt.setAnswers({false});
        const SaveOutcome o = saveReceipt(*m_s, r);
        EXPECT_TRUE(o.saved());
        m_prompt.clear();
        return o.code;
    }

    std::vector<Row> lines(const QString& code)
    {
        // Each line of a document carries the document's own totals, not its own share.
        return m_db->rows(u"SELECT zje, yfje, qkje FROM materin WHERE code = :c"_s, {{u"c"_s, code}});
    }
};

TEST_F(DebtTest, APaymentLowersTheDebtOnEveryLineAndIsRecorded)
{
    const QString code = receiptOwing();
    // Paying 250 moves every line from 400 to 650 paid and from 600 to 350 owed.
    const PaymentOutcome o = payDebt(*m_s, code, u"250"_s, day(27));
    ASSERT_TRUE(o.paid);
    EXPECT_EQ(m_prompt.lastText(), u"支付成功"_s);
    const auto ls = lines(code);
    ASSERT_EQ(ls.size(), 3u);
    for (const Row& l : ls) {
        EXPECT_DOUBLE_EQ(l.value(u"yfje"_s).toDouble(), 650);
        EXPECT_DOUBLE_EQ(l.value(u"qkje"_s).toDouble(), 350);
        EXPECT_DOUBLE_EQ(l.value(u"yfje"_s).toDouble() + l.value(u"qkje"_s).toDouble(), l.value(u"zje"_s).toDouble());
    }
    // The record keeps the amounts before the payment (yfje 400, qkje 600), the payment itself as
    // bczf, and the rest as sqje: 600 − 250 = 350.
    const auto z = m_db->row(u"SELECT * FROM zfmx"_s);
    ASSERT_TRUE(z);
    EXPECT_EQ(z->value(u"czdh"_s).toString(), code);
    EXPECT_EQ(z->value(u"gys"_s).toString(), u"青山建材"_s);
    EXPECT_EQ(z->value(u"ysdh"_s).toString(), u"QS-88"_s);
    EXPECT_EQ(z->value(u"gysid"_s).toInt(), 5);
    const std::vector<std::pair<const char*, double>> amounts = {
        {"zje", 1000}, {"yfje", 400}, {"qkje", 600}, {"bczf", 250}, {"sqje", 350}};
    for (const auto& [col, v] : amounts)
        EXPECT_DOUBLE_EQ(z->value(QString::fromLatin1(col)).toDouble(), v) << col;

    // Paying exactly the rest settles it, and the document leaves the debt list.
    const ResultTable owing = debtList(*m_s, {});
    ASSERT_EQ(owing.size(), 1); // one row for the document of three lines, with its amounts after the payment
    EXPECT_EQ(owing.value(0, u"code"_s).toString(), code);
    EXPECT_DOUBLE_EQ(owing.value(0, u"zje"_s).toDouble(), 1000);
    EXPECT_DOUBLE_EQ(owing.value(0, u"yfje"_s).toDouble(), 650);
    EXPECT_DOUBLE_EQ(owing.value(0, u"qkje"_s).toDouble(), 350);
    // A second payment of exactly the remaining 350 is accepted and settles the document.
    ASSERT_TRUE(payDebt(*m_s, code, u"350"_s, day(27)).paid);
    for (const Row& l : lines(code))
        EXPECT_DOUBLE_EQ(l.value(u"qkje"_s).toDouble(), 0);
    EXPECT_TRUE(debtList(*m_s, {}).empty());
    // Two accepted payments give record ids up to 2.
    EXPECT_EQ(m_db->scalar(u"SELECT max(id) FROM zfmx"_s).toInt(), 2);
}

TEST_F(DebtTest, RefusedPaymentsChangeNothing)
{
    const QString code = receiptOwing();
    // 600.01 is over the 600 owed and gets the over-debt message; zero, empty, negative,
    // non-numeric and exponent forms all get the amount message.
    for (const QString& pay : {u"600.01"_s, u"0"_s, u""_s, u"-5"_s, u"abc"_s, u"1e2"_s}) {
        m_prompt.clear();
        EXPECT_FALSE(payDebt(*m_s, code, pay, day(27)).paid) << pay.toStdString();
        EXPECT_EQ(m_prompt.lastText(),
                  pay == u"600.01"_s ? u"支付金额超过了欠款金额,请查实!"_s : u"请输入本次支付金额!"_s);
    }
    // No refused payment writes a record or changes qkje.
    EXPECT_EQ(count(u"zfmx"_s), 0);
    for (const Row& l : lines(code))
        EXPECT_DOUBLE_EQ(l.value(u"qkje"_s).toDouble(), 600);

    // Without the right to pay.
    m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
               "VALUES (2000, 0, 0, 'mifqk', '', '', 0, 1, 0, 0, 0, 0, 0)"_s);
    m_prompt.clear();
    // A stkz row for 'mifqk' takes the paying right away, and the refusal then comes with the
    // permission message.
    EXPECT_FALSE(payDebt(*m_s, code, u"10"_s, day(27)).paid);
    EXPECT_EQ(m_prompt.lastText(), u"对不起!您没有这个操作权限"_s);
    EXPECT_EQ(count(u"zfmx"_s), 0);
}

TEST_F(DebtTest, DebtListConditions)
{
    const QString a = receiptOwing();
    // Dates b on the 28th, so the Date case finds only b.
    m_clock.set(day(28));
    const QString b = receiptOwing(u"红星钢材"_s, u"6"_s);
    struct Case {
        DebtQuery q;
        int rows;
    };
    // Both documents share supplier code QS-88 and each owes 600 with 400 paid, so those
    // conditions find both. Supplier 6 or a's code finds one, while a non-numeric paid amount or
    // an empty code finds none.
    const std::vector<Case> cases = {
        {{DebtQuery::By::All, {}, 0, {}}, 2},        {{DebtQuery::By::Supplier, {}, 6, {}}, 1},
        {{DebtQuery::By::Code, a, 0, {}}, 1},        {{DebtQuery::By::SupplierCode, u"QS-88"_s, 0, {}}, 2},
        {{DebtQuery::By::Date, {}, 0, day(28)}, 1},  {{DebtQuery::By::Owed, u"600"_s, 0, {}}, 2},
        {{DebtQuery::By::Paid, u"400"_s, 0, {}}, 2}, {{DebtQuery::By::Paid, u"四百"_s, 0, {}}, 0},
        {{DebtQuery::By::Code, u""_s, 0, {}}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(debtList(*m_s, c.q).size(), c.rows) << int(c.q.by) << " " << c.q.text.toStdString();
    const ResultTable one = debtList(*m_s, {DebtQuery::By::Code, b, 0, {}});
    EXPECT_EQ(one.value(0, u"supp"_s).toString(), u"红星钢材"_s);
    EXPECT_EQ(one.value(0, u"note"_s).toString(), u"首批"_s);
    EXPECT_EQ(one.value(0, u"ysdh"_s).toString(), u"QS-88"_s);
    // Without the remarks: the same documents and amounts.
    DebtQuery bare{DebtQuery::By::Code, b, 0, {}};
    // Turning notes off drops the remarks but must keep the same amounts.
    bare.notes = false;
    const ResultTable amounts = debtList(*m_s, bare);
    ASSERT_EQ(amounts.size(), 1);
    EXPECT_TRUE(amounts.value(0, u"note"_s).toString().isEmpty());
    EXPECT_DOUBLE_EQ(amounts.value(0, u"qkje"_s).toDouble(), one.value(0, u"qkje"_s).toDouble());
}

TEST_F(DebtTest, SupplyDetailsListEachDocumentOnceWithItsFullAmounts)
{
    const QString a = receiptOwing();
    m_clock.set(day(28));
    receiptOwing(u"红星钢材"_s, u"6"_s);
    // A document with nothing paid and nothing owed is not shown.
    stockUp(u"104"_s, 1);
    m_db->exec(u"UPDATE materin SET zje = 0, yfje = 0, qkje = 0 WHERE clid = '104'"_s);

    SupplyQuery q;
    // Material 102 together with supplier 5 narrows the result to document a.
    q.materialChosen = true;
    q.clid = u"102"_s;
    q.supplierChosen = true;
    q.gysid = 5;
    auto r = supplyDetails(*m_s, q);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->table.size(), 1);
    EXPECT_EQ(r->table.value(0, u"code"_s).toString(), a);
    // The document's full amounts are shown, not only the 300 of the 102 line.
    EXPECT_DOUBLE_EQ(r->zje, 1000);
    EXPECT_DOUBLE_EQ(r->yfje, 400);
    EXPECT_DOUBLE_EQ(r->qkje, 600);
    EXPECT_EQ(count(u"dz"_s), 0); // the statement's work table is filled only to print it
    // Filling the statement writes all three lines of document a into dz.
    ASSERT_TRUE(fillSupplyStatement(*m_s, q));
    EXPECT_EQ(count(u"dz"_s), 3); // every line of the document
    EXPECT_EQ(supplyReportName(q), u"对帐单副"_s);

    // With no conditions both owing documents appear, 1000 each, and 104's zero document does not.
    r = supplyDetails(*m_s, {});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->table.size(), 2);
    EXPECT_DOUBLE_EQ(r->zje, 2000);
    SupplyQuery period;
    period.period = std::pair{day(28), day(28)};
    // A period of the 28th alone finds document b only.
    EXPECT_EQ(supplyDetails(*m_s, period)->table.size(), 1);

    // Refusals leave the work table as it was.
    const int before = count(u"dz"_s);
    SupplyQuery bad;
    bad.supplierChosen = true;
    // A supplier marked chosen but with no id is refused.
    EXPECT_FALSE(supplyDetails(*m_s, bad));
    EXPECT_EQ(m_prompt.lastText(), u"请选择指定查询的供应商"_s);
    bad = {};
    bad.period = std::pair{day(28), day(27)};
    // A period that ends before it starts is refused, and fillSupplyStatement checks it the same
    // way.
    EXPECT_FALSE(supplyDetails(*m_s, bad));
    EXPECT_EQ(m_prompt.lastText(), u"请指定正确的查询时间区间."_s);
    m_prompt.clear();
    EXPECT_FALSE(fillSupplyStatement(*m_s, bad));
    EXPECT_EQ(m_prompt.lastText(), u"请指定正确的查询时间区间."_s);
    EXPECT_EQ(count(u"dz"_s), before);
}

TEST_F(DebtTest, RemainingDebtAsTheWindowShowsIt)
{
    // Owed minus payment with no floor: -50 less 20 gives -30.
    EXPECT_DOUBLE_EQ(remainingDebt(600, 250), 350);
    EXPECT_DOUBLE_EQ(remainingDebt(600, 0), 600);
    EXPECT_DOUBLE_EQ(remainingDebt(-50, 20), -30);
}

// Two processes pay the same debt at once, again and again: together they never pay more than it.
TEST_F(DebtTest, TwoSeatsPayingTheSameDebtNeverPayMoreThanIt)
{
    // Two processes each try 8 payments of 50, 800 in all, against 600 owed.
    const QString code = receiptOwing(); // 600 owed
    QJsonArray script;
    for (int i = 0; i < 8; ++i)
        script.append(QJsonObject{{u"op"_s, u"analysis.payDebt"_s},
                                  {u"args"_s, QJsonObject{{u"ssgc"_s, 1}, {u"code"_s, code}, {u"amount"_s, 50}}}});
    std::vector<std::unique_ptr<QProcess>> seats;
    for (int n = 0; n < 2; ++n) {
        // Each seat is a separate process on the same database home, named pay0 and pay1.
        auto p = startSeat(m_tdb->home(), script, u"pay%1"_s.arg(n));
        seats.push_back(std::move(p));
    }
    int paid = 0, refused = 0;
    for (auto& p : seats) {
        // Waits up to five minutes per process.
        ASSERT_TRUE(p->waitForFinished(300000));
        // Each non-empty stdout line is one step's record.
        for (const QByteArray& l : p->readAllStandardOutput().split('\n')) {
            if (l.trimmed().isEmpty())
                continue;
            const QJsonObject r = QJsonDocument::fromJson(l).object();
            if (r.value(u"ok"_s).toBool())
                ++paid;
            else {
                ++refused;
                EXPECT_EQ(r.value(u"messages"_s).toArray().last().toString(), u"支付金额超过了欠款金额,请查实!"_s);
            }
        }
    }
    // Exactly 12 payments succeed and the other 4 get the over-debt message, so no payment got
    // past the debt and none that fitted was refused.
    EXPECT_EQ(paid, 12); // 600 in payments of 50
    EXPECT_EQ(refused, 4);
    EXPECT_DOUBLE_EQ(m_db->scalar(u"SELECT sum(bczf) FROM zfmx"_s).toDouble(), 600);
    // Twelve distinct ids show the two seats never wrote the same record id.
    EXPECT_EQ(m_db->scalar(u"SELECT count(DISTINCT id) FROM zfmx"_s).toInt(), 12);
    // Every line ends settled: nothing owed and 1000 paid.
    for (const Row& l : lines(code)) {
        EXPECT_DOUBLE_EQ(l.value(u"qkje"_s).toDouble(), 0);
        EXPECT_DOUBLE_EQ(l.value(u"yfje"_s).toDouble(), 1000);
    }
}

} // namespace clgl::test
