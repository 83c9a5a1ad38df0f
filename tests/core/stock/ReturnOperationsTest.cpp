/*
 * Saves returns, transfers and supplier returns through the scripting entry runOperation, the way
 * a script would. Each request is a JSON string that is parsed into an object and run with the
 * scripted prompter; its "answers" array replies to the prompts the save raises. The tests read
 * the reply's ok flag, result and last message, then check stock through kcsl and kcOf.
 * Confirming, rejecting and listing incoming transfers go through the same entry.
 */
#include "ReturnFixture.h"
#include "core/script/ScriptParties.h"

#include "db/Database.h"
#include "script/ScriptRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace clgl::test {

class ReturnOperationsTest : public ReturnTest {
protected:
    void SetUp() override
    {
        ReturnTest::SetUp();
        addScriptParties(*m_db);
    }

    QJsonObject run(const QString& json)
    {
        // QJsonDocument::fromJson gives a null document for malformed text, and object() on it is
        // empty, so a typo in a request string reaches runOperation as an empty request.
        return runOperation(*m_s, m_prompt, QJsonDocument::fromJson(json.toUtf8()).object());
    }
    static QString status(const QJsonObject& r)
    {
        return r.value(u"result"_s).toObject().value(u"status"_s).toString();
    }
    // QJsonArray::last() requires a non-empty array, so this is only called on replies that carry
    // messages.
    static QString lastMessage(const QJsonObject& r) { return r.value(u"messages"_s).toArray().last().toString(); }
};

TEST_F(ReturnOperationsTest, EveryKindSavedAndTheTransferDecidedThroughTheScriptingEntry)
{
    stockUp(u"101"_s, 10);
    issueToDepartment(u"101"_s, 6);
    // With the session's project cleared, each request relies on what it carries.
    m_s->project = {};

    QJsonObject r = run(uR"({"op": "stock.saveReturn", "answers": [false],
        "args": {"ssgc": 1, "flr": "张三", "flbm": "一工区", "ygid": 3, "bmid": 2,
                 "lines": [{"clid": "101", "name": "水泥", "dw": "吨", "sl": 2}]}})"_s);
    ASSERT_TRUE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
    // The number is made of the project prefix 0A01, the kind RE, the date and sequence 0001,
    // because this is the first return of the day.
    EXPECT_EQ(r.value(u"result"_s).toObject().value(u"code"_s).toString(), u"0A01RE202608270001"_s);
    EXPECT_EQ(r.value(u"result"_s).toObject().value(u"lines"_s).toArray().size(), 1);
    // 10 stocked, 6 issued leaves 4; returning 2 gives 6.
    EXPECT_EQ(kcsl(u"101"_s), 6);

    r = run(uR"({"op": "stock.saveTransfer", "answers": [false],
        "args": {"drgc": 2, "drck": 2, "lines": [{"clid": "101", "name": "水泥", "dw": "吨", "sl": "2.5"}]}})"_s);
    ASSERT_TRUE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
    const QString code = r.value(u"result"_s).toObject().value(u"code"_s).toString();
    const QJsonObject line = r.value(u"result"_s).toObject().value(u"lines"_s).toArray().at(0).toObject();
    EXPECT_EQ(line.value(u"drgcmc"_s).toString(), u"二号工程"_s);
    EXPECT_EQ(line.value(u"drckmc"_s).toString(), u"二号工程仓库"_s);
    // The request's line gave no date; the saved line carries the day in zero-padded form.
    EXPECT_EQ(line.value(u"ondate"_s).toString(), u"2026-08-27"_s);

    r = run(uR"({"op": "stock.incomingTransfers", "args": {"ssgc": 2, "state": "unconfirmed"}})"_s);
    ASSERT_TRUE(r.value(u"ok"_s).toBool());
    const QJsonArray waiting = r.value(u"result"_s).toArray();
    ASSERT_EQ(waiting.size(), 1);
    EXPECT_EQ(waiting[0].toObject().value(u"code"_s).toString(), code);
    EXPECT_EQ(waiting[0].toObject().value(u"sl"_s).toDouble(), 2.5);

    const QString confirm =
        uR"({"op": "stock.confirmTransfer", "answers": [true], "args": {"code": "%1"}})"_s.arg(code);
    r = run(confirm);
    ASSERT_TRUE(r.value(u"ok"_s).toBool());
    EXPECT_EQ(r.value(u"result"_s).toObject().value(u"count"_s).toInt(), 1);
    // The 2.5 only reaches project 2, warehouse 2 once the transfer is confirmed.
    EXPECT_EQ(kcOf(2, 2, u"101"_s).value(u"kcsl"_s).toDouble(), 2.5);
    // After one confirmation the transfer is no longer waiting, so a second confirmation and a
    // rejection are both refused.
    r = run(confirm);
    EXPECT_FALSE(r.value(u"ok"_s).toBool());
    EXPECT_EQ(lastMessage(r), kTransferNotWaitingText);
    r = run(uR"({"op": "stock.rejectTransfer", "answers": [true], "args": {"code": "%1"}})"_s.arg(code));
    EXPECT_FALSE(r.value(u"ok"_s).toBool());
    r = run(uR"({"op": "stock.incomingTransfers", "args": {"state": 1}})"_s);
    EXPECT_EQ(r.value(u"result"_s).toArray().size(), 1);
    // Project 1 keeps 6 - 2.5 = 3.5.
    EXPECT_EQ(kcOf(1, 1, u"101"_s).value(u"kcsl"_s).toDouble(), 3.5);

    r = run(uR"({"op": "stock.saveSupplierReturn", "answers": [false],
        "args": {"ssgc": 1, "lines": [{"clid": "101", "name": "水泥", "dw": "吨", "thsl": 3, "thdj": 4.5,
                                       "supp": "青山建材", "gys": 5, "thsj": "2026-8-26"}]}})"_s);
    ASSERT_TRUE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
    const QJsonObject th = r.value(u"result"_s).toObject().value(u"lines"_s).toArray().at(0).toObject();
    // 3 returned at 4.5 each gives thje 13.5.
    EXPECT_EQ(th.value(u"thje"_s).toDouble(), 13.5);
    EXPECT_EQ(th.value(u"ondate"_s).toString(), u"2026-08-26"_s);
    // 3.5 - 3 = 0.5; compared with a tolerance because the quantities went through doubles.
    EXPECT_NEAR(kcsl(u"101"_s), 0.5, 1e-9);
    expectBalanced();
}

// The scripting entry refuses what the windows' cells cannot hold, with the windows' messages.
TEST_F(ReturnOperationsTest, QuantitiesMustBePositiveNumbers)
{
    stockUp(u"101"_s, 10);
    issueToDepartment(u"101"_s, 6);
    const std::vector<std::pair<QString, QString>> kinds = {
        {uR"({"op": "stock.saveReturn", "args": {"flr": "张三", "flbm": "一工区", "bmid": 2,
             "lines": [{"clid": "101", "name": "水泥", "sl": %1}]}})"_s,
         u"请录入返库数量!"_s},
        {uR"({"op": "stock.saveTransfer", "args": {"drgc": 2, "drck": 2,
             "lines": [{"clid": "101", "name": "水泥", "sl": %1}]}})"_s,
         u"请录入数量!"_s},
        {uR"({"op": "stock.saveSupplierReturn", "args": {"lines": [{"clid": "101", "name": "水泥", "thsl": %1,
             "supp": "青山建材", "gys": 5}]}})"_s,
         u"请输入退货数量!"_s},
    };
    for (const auto& [op, message] : kinds) {
        // For each kind, zero, a negative, text, a number sent as a string and 1e300 must all be
        // refused with that kind's own message.
        for (const QString& q : {u"0"_s, u"-2"_s, u"\"abc\""_s, u"\"1e3\""_s, u"1e300"_s}) {
            // The trace shows the start of the request and the value tried, so a failure names its
            // case.
            SCOPED_TRACE((op.left(40) + q).toStdString());
            const QJsonObject r = run(op.arg(q));
            EXPECT_FALSE(r.value(u"ok"_s).toBool());
            EXPECT_EQ(status(r), u"refused"_s);
            EXPECT_EQ(lastMessage(r), message);
        }
    }
    // No refused request may leave a row in any of the three document tables.
    EXPECT_EQ(count(u"materre"_s) + count(u"materall"_s) + count(u"materth"_s), 0);
    // Stock stays at 10 - 6 = 4.
    EXPECT_EQ(kcsl(u"101"_s), 4);
}

TEST_F(ReturnOperationsTest, ReadsAndDecisionsNeedTheTransferWindowsRight)
{
    // With this stkz row in place, both listing incoming transfers and confirming one are expected
    // to be refused with the permission message.
    m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
               "VALUES (2000, 0, 0, 'mifdb', '', '', 0, 0, 0, 1, 1, 1, 1)"_s);
    for (const QString& op :
         {uR"({"op": "stock.incomingTransfers", "args": {}})"_s,
          uR"({"op": "stock.confirmTransfer", "answers": [true], "args": {"code": "0A01AL202608270001"}})"_s}) {
        const QJsonObject r = run(op);
        EXPECT_FALSE(r.value(u"ok"_s).toBool());
        EXPECT_EQ(lastMessage(r), u"对不起!您没有这个操作权限"_s);
    }
}

} // namespace clgl::test
