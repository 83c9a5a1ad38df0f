/*
 * Exercises the stock operations through the scripting entry. A JSON request carrying "op", "args"
 * and optionally "answers" goes to runOperation together with the session and the scripted prompt.
 * The tests then check the reply's ok, result, message and messages fields. The fixture adds the
 * script parties to the database after the base setup. One test saves a receipt and an issue, then
 * reads the stock rows and a document's lines back and sends malformed requests. The other test
 * checks that a receipt naming foreign materials is refused by line index.
 */
#include "StockFixture.h"
#include "core/script/ScriptParties.h"

#include "script/ScriptRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace clgl::test {

class StockOperationsTest : public StockTest {
protected:
    // The base SetUp runs first, since addScriptParties writes into the database it provides.
    void SetUp() override
    {
        StockTest::SetUp();
        addScriptParties(*m_db);
    }

    // An unparsable literal gives a null document whose object() is empty, so a typo in a test
    // request reaches runOperation as an empty request.
    QJsonObject run(const char* json)
    {
        return runOperation(*m_s, m_prompt, QJsonDocument::fromJson(QByteArray(json)).object());
    }
};

// The lines' materials are checked together: the first line whose material is not in the open project's
// catalogue is named, and nothing is saved.
TEST_F(StockOperationsTest, LineMaterialsOutsideTheCatalogueAreNamed)
{
    // Material 201 exists but carries mbid 2, so the third case shows that a real material of
    // another catalogue is refused just like an unknown id.
    m_db->exec(u"INSERT INTO materialx (id, pid, name, mbid) VALUES ('201', '7', '他处材料', 2)"_s);
    struct Case {
        const char* name;
        QStringList clids;
        QString message;
    };
    const QString none = u" names no material of the open project's catalogue"_s;
    // Only the first failing index is named: in "both unknown", 998 at index 0 is reported and 999
    // at index 2 is not.
    for (const Case& c : std::vector<Case>{
             {"the second unknown", {u"101"_s, u"999"_s}, u"lines[1].clid: 999"_s + none},
             {"both unknown", {u"998"_s, u"101"_s, u"999"_s}, u"lines[0].clid: 998"_s + none},
             {"of another catalogue", {u"101"_s, u"101"_s, u"201"_s}, u"lines[2].clid: 201"_s + none},
         }) {
        SCOPED_TRACE(c.name);
        QJsonArray lines;
        for (const QString& clid : c.clids)
            lines.append(QJsonObject{{u"clid"_s, clid}, {u"name"_s, u"水泥"_s}, {u"dw"_s, u"吨"_s}, {u"sl"_s, 1}});
        const QJsonObject r = runOperation(*m_s, m_prompt,
                                           {{u"op"_s, u"stock.saveReceipt"_s},
                                            {u"args"_s, QJsonObject{{u"supp"_s, u"青山建材"_s}, {u"lines"_s, lines}}}});
        EXPECT_FALSE(r.value(u"ok"_s).toBool());
        EXPECT_EQ(r.value(u"message"_s).toString(), c.message);
        // The cases share one fixture, so a partial write left by any earlier case would also show
        // up in this count.
        EXPECT_EQ(count(u"materin"_s), 0);
    }
}

TEST_F(StockOperationsTest, SaveReadAndRefuseThroughTheScriptingEntry)
{
    // With the project cleared, the receipt must open project 1 from its own "ssgc". The name and
    // djsb checks below confirm that the session took it.
    m_s->project = {}; // the steps name the project themselves
    // The answer false declines the print question. The second line has no clid and is given 105;
    // its quantities come as strings, and "2026-8-20" comes back zero-padded.
    QJsonObject r = run(R"({"op": "stock.saveReceipt", "answers": [false],
        "args": {"ssgc": 1, "supp": "青山建材", "gysid": 5, "yfje": "100", "ondate": "2026-8-20",
                 "lines": [{"clid": "101", "name": "水泥", "spec": "P.O42.5", "dw": "吨", "sl": 10, "sum1": 400},
                           {"name": "止水钢板", "dw": "米", "sl": "2", "sum1": "18.5"}]}})");
    ASSERT_TRUE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
    QJsonObject res = r.value(u"result"_s).toObject();
    EXPECT_EQ(res.value(u"status"_s).toString(), u"saved"_s);
    const QString code = res.value(u"code"_s).toString();
    EXPECT_EQ(code, u"0A01IN202608270001"_s);
    QJsonArray lines = res.value(u"lines"_s).toArray();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].toObject().value(u"clid"_s).toString(), u"105"_s);
    EXPECT_EQ(lines[0].toObject().value(u"ondate"_s).toString(), u"2026-08-20"_s);
    EXPECT_EQ(r.value(u"messages"_s).toArray().at(0).toString(), u"是否打印本单"_s);
    EXPECT_EQ(m_s->project.name, u"一号工程"_s);
    EXPECT_EQ(m_s->project.djsb, u"0A01"_s);

    // The zero question answered from the script.
    r = run(R"({"op": "stock.saveIssue", "answers": [false],
        "args": {"llr": "张三", "llbm": "一工区", "ygid": 3, "bmid": 2,
                 "lines": [{"clid": "101", "name": "水泥", "dw": "吨", "sl": 10}]}})");
    EXPECT_FALSE(r.value(u"ok"_s).toBool());
    EXPECT_EQ(r.value(u"result"_s).toObject().value(u"status"_s).toString(), u"refused"_s);
    // The first answer accepts the question the previous request refused; the second declines
    // printing. The project id is passed here as the string "1".
    r = run(R"({"op": "stock.saveIssue", "answers": [true, false],
        "args": {"ssgc": "1", "ssck": 1, "llr": "张三", "lines": [{"clid": "101", "name": "水泥", "dw": "吨", "sl": 10}]}})");
    ASSERT_TRUE(r.value(u"ok"_s).toBool());
    const QString issued = r.value(u"result"_s).toObject().value(u"code"_s).toString();
    EXPECT_EQ(issued, u"0A01OU202608270001"_s);

    // Receipt 10 then issue 10 of 101 leaves kcsl 0 and ccsl 10. The second row is 105, the
    // material created by the receipt.
    r = run(R"({"op": "stock.rows", "args": {}})");
    const QJsonArray rows = r.value(u"result"_s).toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject().value(u"clid"_s).toString(), u"101"_s);
    EXPECT_EQ(rows[0].toObject().value(u"kcsl"_s).toDouble(), 0);
    EXPECT_EQ(rows[0].toObject().value(u"ccsl"_s).toDouble(), 10);

    r = run((R"({"op": "stock.documentLines", "args": {"code": ")" + issued.toStdString() + R"("}})").c_str());
    lines = r.value(u"result"_s).toArray();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].toObject().value(u"llr"_s).toString(), u"张三"_s);

    // These are a receipt for ssgc 99 with empty lines, a receipt with no "lines" at all, and a
    // code whose letters XX match neither IN nor OU. Each fails with a text result.
    for (const char* bad : {R"({"op": "stock.saveReceipt", "args": {"ssgc": 99, "lines": []}})",
                            R"({"op": "stock.saveReceipt", "args": {"ssgc": 1}})",
                            R"({"op": "stock.documentLines", "args": {"code": "0A01XX202608270001"}})"}) {
        SCOPED_TRACE(bad);
        r = run(bad);
        EXPECT_FALSE(r.value(u"ok"_s).toBool());
        EXPECT_TRUE(r.value(u"result"_s).isString());
    }
}

} // namespace clgl::test
