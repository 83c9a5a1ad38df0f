// Saved documents queried, changed and voided through the scripting entry, and the tricks a script
// could try there.
#include "ReturnFixture.h"

#include "db/Database.h"
#include "script/ScriptRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace clgl::test {

class DocumentOperationsTest : public ReturnTest {
protected:
    void SetUp() override
    {
        ReturnTest::SetUp();
        stockUp(u"101"_s, 10);
        stockUp(u"103"_s, 4);
        m_first = m_db->scalar(u"SELECT code FROM materin ORDER BY id"_s).toString();
        m_second = m_db->scalar(u"SELECT code FROM materin ORDER BY id DESC"_s).toString();
        m_s->project = {};
    }
    QJsonObject run(const QJsonObject& step) { return runOperation(*m_s, m_prompt, step); }
    QJsonObject op(const QString& name, const QJsonObject& args) { return run({{u"op"_s, name}, {u"args"_s, args}}); }
    static bool ok(const QJsonObject& r) { return r.value(u"ok"_s).toBool(); }
    static QJsonObject result(const QJsonObject& r) { return r.value(u"result"_s).toObject(); }
    QJsonObject lineOf(const QString& code)
    {
        return result(op(u"documents.read"_s, {{u"ssgc"_s, 1}, {u"code"_s, code}}))
            .value(u"lines"_s)
            .toArray()
            .at(0)
            .toObject();
    }
    // Stock of project 1, whichever project the last step opened.
    double kcsl(const QString& clid) { return kcOf(1, 1, clid).value(u"kcsl"_s).toDouble(); }

    QString m_first, m_second;
};

TEST_F(DocumentOperationsTest, QueryReadModifyDeleteAndVoid)
{
    QJsonObject r = op(u"documents.query"_s, {{u"ssgc"_s, 1}, {u"kind"_s, u"IN"_s}, {u"by"_s, u"all"_s}});
    ASSERT_TRUE(ok(r)) << QJsonDocument(r).toJson().toStdString();
    EXPECT_EQ(result(r).value(u"rows"_s).toArray().size(), 2);
    EXPECT_EQ(result(r).value(u"totalQuantity"_s).toDouble(), 14);

    QJsonObject line = lineOf(m_first);
    ASSERT_EQ(line.value(u"clid"_s).toString(), u"101"_s);
    line.insert(u"sl"_s, 12.5);
    r = op(u"documents.modify"_s, {{u"ssgc"_s, 1}, {u"code"_s, m_first}, {u"lines"_s, QJsonArray{line}}});
    ASSERT_TRUE(ok(r)) << QJsonDocument(r).toJson().toStdString();
    EXPECT_EQ(result(r).value(u"lines"_s).toArray().at(0).toObject().value(u"sl"_s).toDouble(), 12.5);
    EXPECT_EQ(kcsl(u"101"_s), 12.5);

    // A line added by naming only its material takes the rest from the catalogue and the document.
    r = op(u"documents.modify"_s, {{u"ssgc"_s, 1},
                                   {u"code"_s, m_first},
                                   {u"lines"_s, QJsonArray{QJsonObject{{u"clid"_s, u"102"_s},
                                                                       {u"name"_s, u"中砂"_s},
                                                                       {u"sl"_s, u"3"_s},
                                                                       {u"sum1"_s, 95},
                                                                       {u"ondate"_s, u"2026-08-27"_s}}}}});
    ASSERT_TRUE(ok(r)) << QJsonDocument(r).toJson().toStdString();
    const QJsonObject added = result(r).value(u"lines"_s).toArray().at(1).toObject();
    EXPECT_EQ(added.value(u"dw"_s).toString(), u"立方米"_s);
    EXPECT_EQ(added.value(u"supp"_s).toString(), u"青山建材"_s);
    EXPECT_EQ(added.value(u"sum2"_s).toDouble(), 285);
    EXPECT_EQ(kcsl(u"102"_s), 3);

    r = op(u"documents.deleteLine"_s, {{u"ssgc"_s, 1}, {u"code"_s, m_first}, {u"id"_s, added.value(u"id"_s)}});
    ASSERT_TRUE(ok(r));
    EXPECT_EQ(kcsl(u"102"_s), 0);

    r = op(u"documents.void"_s, {{u"ssgc"_s, 1}, {u"code"_s, m_first}});
    ASSERT_TRUE(ok(r));
    EXPECT_EQ(kcsl(u"101"_s), 0);
    EXPECT_FALSE(ok(op(u"documents.read"_s, {{u"ssgc"_s, 1}, {u"code"_s, m_first}})));
    expectBalanced();
}

TEST_F(DocumentOperationsTest, TricksAreRefusedAndChangeNothing)
{
    const QJsonObject first = lineOf(m_first);
    const QJsonObject second = lineOf(m_second);
    struct Case {
        const char* what;
        QString op;
        QJsonObject args;
    };
    QJsonObject otherLine = second; // a line of the other document, sent as this one's
    otherLine.insert(u"sl"_s, 1);
    auto withSl = [&](const QJsonValue& sl) {
        QJsonObject l = first;
        l.insert(u"sl"_s, sl);
        return QJsonArray{l};
    };
    const std::vector<Case> cases = {
        {"another document's line",
         u"documents.modify"_s,
         {{u"ssgc"_s, 1}, {u"code"_s, m_first}, {u"lines"_s, QJsonArray{otherLine}}}},
        {"another document's line deleted",
         u"documents.deleteLine"_s,
         {{u"ssgc"_s, 1}, {u"code"_s, m_first}, {u"id"_s, second.value(u"id"_s)}}},
        {"the document under another project", u"documents.void"_s, {{u"ssgc"_s, 2}, {u"code"_s, m_first}}},
        {"a negative quantity",
         u"documents.modify"_s,
         {{u"ssgc"_s, 1}, {u"code"_s, m_first}, {u"lines"_s, withSl(-5)}}},
        {"an exponent", u"documents.modify"_s, {{u"ssgc"_s, 1}, {u"code"_s, m_first}, {u"lines"_s, withSl(u"1e3"_s)}}},
        {"a huge quantity", u"documents.modify"_s, {{u"ssgc"_s, 1}, {u"code"_s, m_first}, {u"lines"_s, withSl(1e308)}}},
        {"not a number", u"documents.modify"_s, {{u"ssgc"_s, 1}, {u"code"_s, m_first}, {u"lines"_s, withSl(u"NaN"_s)}}},
        {"a material outside the template",
         u"documents.modify"_s,
         {{u"ssgc"_s, 1},
          {u"code"_s, m_first},
          {u"lines"_s,
           QJsonArray{QJsonObject{
               {u"clid"_s, u"999' OR '1'='1"_s}, {u"name"_s, u"x"_s}, {u"sl"_s, 1}, {u"ondate"_s, u"2026-08-27"_s}}}}}},
        {"an unknown kind", u"documents.query"_s, {{u"ssgc"_s, 1}, {u"kind"_s, u"materin;--"_s}}},
        {"a line id that is not a number",
         u"documents.deleteLine"_s,
         {{u"ssgc"_s, 1}, {u"code"_s, m_first}, {u"id"_s, u"1 OR 1=1"_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QJsonObject r = op(c.op, c.args);
        EXPECT_FALSE(ok(r)) << QJsonDocument(r).toJson().toStdString();
        EXPECT_EQ(kcsl(u"101"_s), 10);
        EXPECT_EQ(kcsl(u"103"_s), 4);
        EXPECT_EQ(count(u"materin"_s), 2);
        EXPECT_EQ(m_db->scalar(u"SELECT SUM(sl) FROM materin WHERE COALESCE(zf, 0) = 0"_s).toDouble(), 14);
    }
    // The supplier's number is a bound value: the trick finds nothing.
    const QJsonObject r =
        op(u"documents.query"_s,
           {{u"ssgc"_s, 1}, {u"kind"_s, u"IN"_s}, {u"by"_s, u"supplierNumber"_s}, {u"text"_s, u"' OR '1'='1"_s}});
    ASSERT_TRUE(ok(r));
    EXPECT_TRUE(result(r).value(u"rows"_s).toArray().isEmpty());
}

TEST_F(DocumentOperationsTest, ReadsAndChangesNeedTheirRights)
{
    // The query window shown to nobody: neither the query nor reading a document is allowed.
    m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
               "VALUES (2001, 0, 0, 'mifcd', '', '', 0, 0, 0, 0, 0, 0, 0)"_s);
    EXPECT_FALSE(ok(op(u"documents.query"_s, {{u"ssgc"_s, 1}, {u"kind"_s, u"IN"_s}})));
    EXPECT_FALSE(ok(op(u"documents.read"_s, {{u"ssgc"_s, 1}, {u"code"_s, m_first}})));

    // No "edit" on receipts: the change is refused.
    m_db->exec(u"UPDATE stkz SET edit = 0 WHERE cd = 'mifrkd'"_s);
    QJsonObject line = QJsonObject{{u"id"_s, m_db->scalar(u"SELECT id FROM materin ORDER BY id"_s).toInt()},
                                   {u"clid"_s, u"101"_s},
                                   {u"name"_s, u"水泥"_s},
                                   {u"supp"_s, u"青山建材"_s},
                                   {u"sl"_s, 2},
                                   {u"ondate"_s, u"2026-08-27"_s}};
    EXPECT_FALSE(ok(op(u"documents.modify"_s, {{u"ssgc"_s, 1}, {u"code"_s, m_first}, {u"lines"_s, QJsonArray{line}}})));
    EXPECT_EQ(kcsl(u"101"_s), 10);

    // The operator's project right "允许修改单据" withdrawn: nothing may change.
    m_db->exec(u"UPDATE stkz SET edit = 1 WHERE cd = 'mifrkd'"_s);
    m_db->exec(u"INSERT INTO xmqx (id, xmid, zhid, zh, xjgc, xgdj, cwgn, sortid, fwid) "
               "VALUES (1, 1, :z, 'admin', -1, 0, -1, 1, 1)"_s,
               {{u"z"_s, m_s->zhid.toInt()}});
    m_prompt.clear();
    EXPECT_FALSE(ok(op(u"documents.void"_s, {{u"ssgc"_s, 1}, {u"code"_s, m_first}})));
    EXPECT_TRUE(m_prompt.texts().contains(u"没有操作权限,请联系管理员！"_s));
    EXPECT_EQ(kcsl(u"101"_s), 10);
}

} // namespace clgl::test
