#include "StockFixture.h"

#include "script/ScriptRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace clgl::test {

class StockOperationsTest : public StockTest {
protected:
    QJsonObject run(const char* json)
    {
        return runOperation(*m_s, m_prompt, QJsonDocument::fromJson(QByteArray(json)).object());
    }
};

TEST_F(StockOperationsTest, SaveReadAndRefuseThroughTheScriptingEntry)
{
    m_s->ssgc.clear(); // the steps name the project themselves
    QJsonObject r = run(R"({"op": "stock.saveReceipt", "answers": [false],
        "args": {"ssgc": 1, "supp": "青山建材", "gysid": 5, "yfje": "100", "ondate": "2026-8-20",
                 "lines": [{"clid": "101", "name": "水泥", "spec": "P.O42.5", "dw": "吨", "sl": 10, "sum1": 400},
                           {"name": "止水钢板", "dw": "米", "sl": "2", "sum1": "18.5"}]}})");
    ASSERT_TRUE(r.value(QStringLiteral("ok")).toBool()) << QJsonDocument(r).toJson().toStdString();
    QJsonObject res = r.value(QStringLiteral("result")).toObject();
    EXPECT_EQ(res.value(QStringLiteral("status")).toString(), QStringLiteral("saved"));
    const QString code = res.value(QStringLiteral("code")).toString();
    EXPECT_EQ(code, QStringLiteral("0A01IN202608270001"));
    QJsonArray lines = res.value(QStringLiteral("lines")).toArray();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].toObject().value(QStringLiteral("clid")).toString(), QStringLiteral("105"));
    EXPECT_EQ(lines[0].toObject().value(QStringLiteral("ondate")).toString(), QStringLiteral("2026-08-20"));
    EXPECT_EQ(r.value(QStringLiteral("messages")).toArray().at(0).toString(), QStringLiteral("是否打印本单"));
    EXPECT_EQ(m_s->projectName, QStringLiteral("一号工程"));
    EXPECT_EQ(m_s->djsb, QStringLiteral("0A01"));

    // The zero question answered from the script.
    r = run(R"({"op": "stock.saveIssue", "answers": [false],
        "args": {"llr": "张三", "llbm": "一工区", "ygid": 3, "bmid": 2,
                 "lines": [{"clid": "101", "name": "水泥", "dw": "吨", "sl": 10}]}})");
    EXPECT_FALSE(r.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(r.value(QStringLiteral("result")).toObject().value(QStringLiteral("status")).toString(),
              QStringLiteral("refused"));
    r = run(R"({"op": "stock.saveIssue", "answers": [true, false],
        "args": {"ssgc": "1", "ssck": 1, "llr": "张三", "lines": [{"clid": "101", "name": "水泥", "dw": "吨", "sl": 10}]}})");
    ASSERT_TRUE(r.value(QStringLiteral("ok")).toBool());
    const QString issued = r.value(QStringLiteral("result")).toObject().value(QStringLiteral("code")).toString();
    EXPECT_EQ(issued, QStringLiteral("0A01OU202608270001"));

    r = run(R"({"op": "stock.rows", "args": {}})");
    const QJsonArray rows = r.value(QStringLiteral("result")).toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("clid")).toString(), QStringLiteral("101"));
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("kcsl")).toDouble(), 0);
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("ccsl")).toDouble(), 10);

    r = run((R"({"op": "stock.documentLines", "args": {"code": ")" + issued.toStdString() + R"("}})").c_str());
    lines = r.value(QStringLiteral("result")).toArray();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].toObject().value(QStringLiteral("llr")).toString(), QStringLiteral("张三"));

    for (const char* bad : {R"({"op": "stock.saveReceipt", "args": {"ssgc": 99, "lines": []}})",
                            R"({"op": "stock.saveReceipt", "args": {"ssgc": 1}})",
                            R"({"op": "stock.documentLines", "args": {"code": "0A01XX202608270001"}})"}) {
        SCOPED_TRACE(bad);
        r = run(bad);
        EXPECT_FALSE(r.value(QStringLiteral("ok")).toBool());
        EXPECT_TRUE(r.value(QStringLiteral("result")).isString());
    }
}

} // namespace clgl::test
