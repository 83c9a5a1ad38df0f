/*
 * Drives the rental operations through runOperation, the JSON entry used by scripts, and checks
 * that it gives the same results and refusals as the direct calls. run parses a JSON text into an
 * object and passes it on together with m_prompt. Each request's answers list supplies the replies
 * to the questions the operation asks. Results come back as an object with ok, result and
 * messages, and status reads result.status.
 */
#include "RentalFixture.h"

#include "script/ScriptRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace clgl::test {

class RentalOperationsTest : public RentalTest {
protected:
    QJsonObject run(const QString& json)
    {
        return runOperation(*m_s, m_prompt, QJsonDocument::fromJson(json.toUtf8()).object());
    }
    static QString status(const QJsonObject& r)
    {
        return r.value(u"result"_s).toObject().value(u"status"_s).toString();
    }
};

TEST_F(RentalOperationsTest, LeaseReturnModifyAndVoidThroughTheScriptingEntry)
{
    m_s->project = {}; // the steps name the project themselves
    // A material with no clid and 不计头尾 from 1 to 5 August counts neither end, which gives 3 days,
    // and 3 × 10 × 0.5 = 15. Dates come back zero-padded, and the clid the save gives is reused
    // for the return.
    QJsonObject r = run(uR"({"op": "rental.saveLease", "answers": [false],
        "args": {"ssgc": 1, "type": "材料租入", "lines": [{"name": "钢管脚手架", "spec": "Φ48", "dw": "米",
                 "zlsl": 10, "zldw": "红星租赁站", "zlrq": "2026-8-1", "ghrq": "2026-8-5", "jsfc": "不计头尾",
                 "cldj": "0.5"}]}})"_s);
    ASSERT_TRUE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
    QJsonObject res = r.value(u"result"_s).toObject();
    const QString code = res.value(u"code"_s).toString();
    EXPECT_EQ(code, u"0A01IO202608270001"_s);
    const QJsonObject line = res.value(u"lines"_s).toArray().at(0).toObject();
    EXPECT_EQ(line.value(u"zts"_s).toDouble(), 3);
    EXPECT_EQ(line.value(u"zlje"_s).toDouble(), 15);
    EXPECT_EQ(line.value(u"zlrq"_s).toString(), u"2026-08-01"_s);
    const QString clid = line.value(u"clid"_s).toString();

    // The number is sent lower-cased and still finds the one outstanding line.
    r = run(uR"({"op": "rental.outstanding", "args": {"option": "code", "code": "%1"}})"_s.arg(code.toLower()));
    ASSERT_EQ(r.value(u"result"_s).toArray().size(), 1);

    // The print question is answered no through answers.
    r = run(uR"({"op": "rental.saveReturn", "answers": [false], "args": {"lines": [{"name": "钢管脚手架",
        "clid": "%1", "zldh": "%2", "zlh": 1, "ghsl": 4, "ghr": "李四", "ondate": "2026-8-5", "zjts": 4, "ghje": 6}]}})"_s
                .arg(clid, code));
    ASSERT_TRUE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
    const QString ret = r.value(u"result"_s).toObject().value(u"code"_s).toString();

    r = run(uR"({"op": "rental.document", "args": {"code": "%1"}})"_s.arg(ret));
    res = r.value(u"result"_s).toObject();
    EXPECT_EQ(res.value(u"kind"_s).toString(), u"租赁归还单"_s);
    QJsonObject back = res.value(u"lines"_s).toArray().at(0).toObject();
    // The document read gives each line's kysl. The modification below sends that same line object
    // back with only ghsl changed.
    EXPECT_EQ(back.value(u"kysl"_s).toDouble(), 10);

    back.insert(u"ghsl"_s, 6);
    // 6 returned leaves 4 of the 10 out.
    r = run(uR"({"op": "rental.modify", "args": {"code": "%1", "lines": [%2]}})"_s.arg(
        ret, QString::fromUtf8(QJsonDocument(back).toJson(QJsonDocument::Compact))));
    ASSERT_TRUE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
    EXPECT_EQ(sysl(code), 4);

    // The rental document is refused because a return exists, and the refusal is the last message.
    // Voiding the return instead gives the full 10 back.
    r = run(uR"({"op": "rental.void", "answers": [true], "args": {"code": "%1"}})"_s.arg(code));
    EXPECT_FALSE(r.value(u"ok"_s).toBool());
    EXPECT_EQ(r.value(u"messages"_s).toArray().last().toString(), u"已有归还记录，不能作废本单"_s);
    r = run(uR"({"op": "rental.void", "answers": [true], "args": {"code": "%1"}})"_s.arg(ret));
    EXPECT_EQ(status(r), u"saved"_s);
    EXPECT_EQ(sysl(code), 10);
}

TEST_F(RentalOperationsTest, ScriptsMeetTheWindowsRights)
{
    const QString code = saveLeased(kLeaseIn, {leaseLine(u"101"_s, u"10"_s)});
    // Without the project's modification right: no modification, no void.
    m_db->exec(u"INSERT INTO xmqx (id, xmid, zhid, zh, xjgc, xgdj, cwgn, sortid, fwid) "
               "VALUES (1, 1, :z, 'admin', -1, 0, -1, 1, 1)"_s,
               {{u"z"_s, m_s->zhid.toInt()}});
    // The xmqx row for the signed-in account has xgdj 0, so the void on the project named by ssgc
    // is refused after its confirmation.
    QJsonObject r = run(uR"({"op": "rental.void", "answers": [true], "args": {"ssgc": 1, "code": "%1"}})"_s.arg(code));
    EXPECT_EQ(status(r), u"refused"_s);
    EXPECT_EQ(r.value(u"messages"_s).toArray().last().toString(), u"没有操作权限,请联系管理员！"_s);
    EXPECT_EQ(leased(code, 1).value(u"zf"_s).toInt(), 0);

    // Reads need the window's right to be shown.
    m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
               "VALUES (1101, 0, 0, 'mifczl', '', '', 0, 0, 0, 1, 1, 1, 1)"_s);
    // With the stkz row for the window in place, reading a rental document is refused with the
    // window's rights message.
    r = run(uR"({"op": "rental.document", "args": {"code": "%1"}})"_s.arg(code));
    EXPECT_FALSE(r.value(u"ok"_s).toBool());
    EXPECT_EQ(r.value(u"messages"_s).toArray().last().toString(), u"对不起!您没有这个操作权限"_s);

    // Numbers pass the one parser.
    r = run(uR"({"op": "rental.saveLease", "answers": [false], "args": {"lb": 1, "lines": [{"name": "水泥",
        "clid": "101", "zlsl": "1e3", "zlr": "王五", "zlrq": "2026-8-1", "ghrq": "2026-8-5", "cldj": 1}]}})"_s);
    // "1e3" is refused as a quantity, because the scripting entry uses the same number parser as
    // the windows, and that parser does not take exponent form.
    EXPECT_EQ(status(r), u"refused"_s);
    EXPECT_EQ(r.value(u"messages"_s).toArray().last().toString(), u"请录入租赁数量!"_s);
}

} // namespace clgl::test
