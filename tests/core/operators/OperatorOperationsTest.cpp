// The scripting entry's operations on operators, account types, rights and menus.
#include "script/ScriptRunner.h"
#include "support/TestDatabase.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

// Fixture for the scripting entry. `run` turns a JSON literal into one step for `runOperation` on
// the fixture's session and prompt. `messages` reads the result's "messages" array back as
// strings.
class OperatorOperationsTest : public DbTest {
protected:
    // If the literal is malformed, `fromJson` yields an object that is empty, so the EXPECT
    // reports the offending literal instead of letting a puzzling operation result follow.
    QJsonObject run(const char* json)
    {
        const QJsonObject step = QJsonDocument::fromJson(QByteArray(json)).object();
        EXPECT_FALSE(step.isEmpty()) << json;
        return runOperation(*m_s, m_prompt, step);
    }
    // A result without a "messages" array gives an empty list, because `toArray` on a missing
    // value returns an empty array.
    static QStringList messages(const QJsonObject& r)
    {
        QStringList out;
        for (const QJsonValue& v : r.value(u"messages"_s).toArray())
            out << v.toString();
        return out;
    }
};

TEST_F(OperatorOperationsTest, OperatorsAndTypesThroughTheScript)
{
    // The account type's `lb` comes back in the result and is reused below as the operator's
    // `qslb`, so the operator is tied to the new type.
    QJsonObject r = run(R"({"op":"accountType.add","args":{"name":"仓管员","fw":1}})");
    ASSERT_TRUE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().constData();
    const int lb = r.value(u"result"_s).toObject().value(u"lb"_s).toInt();
    // The step is built as a `QJsonObject` rather than a literal because `lb` is only known at run
    // time.
    r = runOperation(
        *m_s, m_prompt,
        QJsonObject{{u"op"_s, u"operator.add"_s},
                    {u"args"_s, QJsonObject{{u"zh"_s, u"zhang"_s}, {u"password"_s, u"Pw-1"_s}, {u"qslb"_s, lb}}}});
    ASSERT_TRUE(r.value(u"ok"_s).toBool());
    // The seeded administrator row already holds zhid 1, so the first added operator is expected
    // to get 2.
    EXPECT_EQ(r.value(u"result"_s).toObject().value(u"zhid"_s).toInt(), 2);
    // A repeated name is refused even with another password and type. The refusal sets ok to false
    // and carries the prompt text in messages.
    r = run(R"({"op":"operator.add","args":{"zh":"zhang","password":"x","qslb":0}})");
    EXPECT_FALSE(r.value(u"ok"_s).toBool());
    EXPECT_EQ(messages(r), QStringList{u"已有相同的用户名存在"_s});
    r = run(R"({"op":"operator.edit","args":{"zhid":2,"zh":"zhang3","qslb":0,"note":"n"}})");
    EXPECT_TRUE(r.value(u"ok"_s).toBool());
    r = run(R"({"op":"operator.list"})");
    EXPECT_EQ(r.value(u"result"_s).toArray().at(0).toObject().value(u"zh"_s).toString(), u"zhang3"_s);
    // "answers" supplies the replies to confirmation prompts. The question echoes the name as
    // edited (zhang3), so delete reads the stored row, not the name given at add.
    r = run(R"({"op":"operator.delete","args":{"zhid":2},"answers":[true]})");
    EXPECT_TRUE(r.value(u"ok"_s).toBool());
    EXPECT_EQ(messages(r), QStringList{u"您确定要删除[zhang3]这个操作员吗?"_s});
    // The old password must be the fixture administrator's. The single true answer accepts the
    // confirmation before the change is made.
    r = run(R"({"op":"operator.changePassword","args":{"old":"Adm1n-Pass","new":"B","confirm":"B"},"answers":[true]})");
    EXPECT_TRUE(r.value(u"ok"_s).toBool());
}

TEST_F(OperatorOperationsTest, RightsAndMenusThroughTheScript)
{
    // The result is ignored; the rights calls below address this type as lb 1.
    run(R"({"op":"accountType.add","args":{"name":"仓管员"}})");
    // The first rights read for a type is expected to report a positive created count.
    QJsonObject r = run(R"({"op":"rights.get","args":{"lb":1}})");
    EXPECT_GT(r.value(u"result"_s).toObject().value(u"created"_s).toInt(), 0);
    r = run(R"({"op":"rights.set","args":{"lb":1,"cd":"mifrkd","xs":true,"new":true}})");
    ASSERT_TRUE(r.value(u"ok"_s).toBool());
    r = run(R"({"op":"rights.check","args":{"qslb":1,"cd":"mifrkd","right":"new"}})");
    EXPECT_TRUE(r.value(u"result"_s).toObject().value(u"granted"_s).toBool());
    r = run(R"({"op":"rights.check","args":{"qslb":1,"cd":"mifrkd","right":"zf"}})");
    EXPECT_FALSE(r.value(u"result"_s).toObject().value(u"granted"_s).toBool());
    EXPECT_EQ(messages(r), QStringList{u"对不起!您没有这个操作权限"_s});

    r = run(R"({"op":"menu.visible","args":{"qslb":1}})");
    const QJsonObject menus = r.value(u"result"_s).toObject();
    // form1 must hold exactly these three entries in this order. form2 lists the granted menu, its
    // toolbar button under the "tolbar:" prefix, and not the ungranted mifckd.
    EXPECT_EQ(menus.value(u"form1"_s).toArray(), QJsonArray({u"mnufile"_s, u"mifopen"_s, u"mifexit"_s}));
    const QJsonArray form2 = menus.value(u"form2"_s).toArray();
    EXPECT_TRUE(form2.contains(u"mifrkd"_s));
    EXPECT_TRUE(form2.contains(u"tolbar:tolrkd"_s));
    EXPECT_FALSE(form2.contains(u"mifckd"_s));

    // A rights change for an unknown menu code is refused.
    r = run(R"({"op":"rights.set","args":{"lb":1,"cd":"nosuch"}})");
    EXPECT_FALSE(r.value(u"ok"_s).toBool());
}

TEST_F(OperatorOperationsTest, WithheldRightIsRefusedLikeInAWindow)
{
    // A row for the signed-in type (qslb 0) on mifczy shows the menu but withholds new, so
    // operator.add is refused. stqx still holds only the administrator.
    m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
               "VALUES (900, 0, 48, 'mifczy', '操作员管理', 'pop6', 1, 1, 0, 0, 1, 0, 0)"_s);
    QJsonObject r = run(R"({"op":"operator.add","args":{"zh":"li","password":"p","qslb":0}})");
    EXPECT_FALSE(r.value(u"ok"_s).toBool());
    EXPECT_EQ(messages(r), QStringList{u"对不起!您没有这个操作权限"_s});
    EXPECT_EQ(column(u"SELECT count(*) FROM stqx"_s), QStringList{u"1"_s});
    // Here mifzhlx has new set but xs 0, and accountType.add is still refused, so a hidden menu
    // refuses the action as well.
    m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
               "VALUES (901, 0, 132, 'mifzhlx', '帐号类型及菜单权限设置', 'pop6', 1, 0, 0, 1, 1, 1, 1)"_s);
    r = run(R"({"op":"accountType.add","args":{"name":"仓管员"}})");
    EXPECT_FALSE(r.value(u"ok"_s).toBool());
    EXPECT_EQ(messages(r), QStringList{u"对不起!您没有这个操作权限"_s});
}

} // namespace
} // namespace clgl::test
