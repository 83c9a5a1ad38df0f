#include "StockFixture.h"
#include "core/script/ScriptParties.h"

#include "script/ScriptRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

// Numbers and material ids passed to the receipt and issue saves through the scripting entry: each bad
// value is refused and nothing is written.
class NumberInputTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        addScriptParties(*m_db);
    }

    QJsonObject run(const QJsonObject& step) { return runOperation(*m_s, m_prompt, step); }

    QJsonObject receipt(const QJsonValue& sl, const QJsonValue& sum1, const QJsonValue& yfje,
                        const QString& clid = u"101"_s)
    {
        const QJsonObject line{
            {u"clid"_s, clid}, {u"name"_s, u"水泥"_s}, {u"dw"_s, u"吨"_s}, {u"sl"_s, sl}, {u"sum1"_s, sum1}};
        return QJsonObject{{u"op"_s, u"stock.saveReceipt"_s},
                           {u"answers"_s, QJsonArray{false, false, false}},
                           {u"args"_s, QJsonObject{{u"supp"_s, u"青山建材"_s},
                                                   {u"gysid"_s, 5},
                                                   {u"yfje"_s, yfje},
                                                   {u"lines"_s, QJsonArray{line}}}}};
    }

    QJsonObject issue(const QJsonValue& sl, const QString& clid = u"101"_s, const QString& ondate = {})
    {
        QJsonObject args{
            {u"llr"_s, u"张三"_s},
            {u"lines"_s,
             QJsonArray{QJsonObject{{u"clid"_s, clid}, {u"name"_s, u"水泥"_s}, {u"dw"_s, u"吨"_s}, {u"sl"_s, sl}}}}};
        if (!ondate.isEmpty())
            args.insert(u"ondate"_s, ondate);
        return QJsonObject{
            {u"op"_s, u"stock.saveIssue"_s}, {u"answers"_s, QJsonArray{false, false}}, {u"args"_s, args}};
    }

    void expectRefusedAndNothingWritten(const QJsonObject& step)
    {
        const int in = count(u"materin"_s), out = count(u"materout"_s);
        const Row stock = kc(u"101"_s);
        const QJsonObject r = run(step);
        EXPECT_FALSE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
        EXPECT_FALSE(r.value(u"messages"_s).toArray().isEmpty() && r.value(u"result"_s).toString().isEmpty())
            << "refused without a reason";
        EXPECT_EQ(count(u"materin"_s), in);
        EXPECT_EQ(count(u"materout"_s), out);
        EXPECT_EQ(kc(u"101"_s), stock);
    }
};

// The bad values of a number cell, as text and (where JSON can say it) as a number.
const std::vector<QJsonValue> kBadNumbers = {
    -1, u"-1"_s, 1e308, u"1e308"_s, u"inf"_s, u"nan"_s, u"abc"_s, u"1,000"_s, u"5吨"_s,
};

TEST_F(NumberInputTest, BadQuantitiesPricesAndPaidAmountsAreRefusedWithNothingWritten)
{
    stockUp(u"101"_s, 50);
    for (const QJsonValue& bad : kBadNumbers) {
        SCOPED_TRACE(QJsonDocument(QJsonArray{bad}).toJson(QJsonDocument::Compact).toStdString());
        {
            SCOPED_TRACE("quantity");
            expectRefusedAndNothingWritten(receipt(bad, 1, u"0"_s));
        }
        {
            SCOPED_TRACE("price");
            expectRefusedAndNothingWritten(receipt(2, bad, u"0"_s));
        }
        {
            SCOPED_TRACE("paid");
            expectRefusedAndNothingWritten(receipt(2, 1, bad));
        }
        {
            SCOPED_TRACE("issued quantity");
            expectRefusedAndNothingWritten(issue(bad));
        }
    }
    // A quantity of 0 moves nothing: refused as well.
    expectRefusedAndNothingWritten(receipt(0, 1, u"0"_s));
    expectRefusedAndNothingWritten(issue(0));
}

TEST_F(NumberInputTest, AMaterialIdOutsideTheCatalogueIsRefused)
{
    expectRefusedAndNothingWritten(receipt(2, 1, u"0"_s, u"999"_s));
    expectRefusedAndNothingWritten(issue(1, u"999"_s));
    EXPECT_TRUE(kc(u"999"_s).isEmpty());
}

// Empty or malformed line lists and a date nobody can read are refused, never taken for a success.
TEST_F(NumberInputTest, NothingToSaveOrABadDateIsNotASuccess)
{
    stockUp(u"101"_s, 5);
    QJsonObject step = receipt(2, 1, u"0"_s);
    QJsonObject args = step.value(u"args"_s).toObject();
    for (const QJsonValue& lines : {QJsonValue(QJsonArray{}), QJsonValue(QJsonArray{1, u"x"_s}), QJsonValue(u"x"_s)}) {
        args.insert(u"lines"_s, lines);
        step.insert(u"args"_s, args);
        expectRefusedAndNothingWritten(step);
    }
    expectRefusedAndNothingWritten(issue(1, u"101"_s, u"2026-13-45"_s));
    expectRefusedAndNothingWritten(issue(1, u"101"_s, u"yesterday"_s));
}

TEST_F(NumberInputTest, AGoodReceiptStillSaves)
{
    const QJsonObject r = run(receipt(u"2.5"_s, u"400"_s, u"100"_s));
    ASSERT_TRUE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
    EXPECT_DOUBLE_EQ(kc(u"101"_s).value(u"kcsl"_s).toDouble(), 2.5);
}

} // namespace
} // namespace clgl::test
