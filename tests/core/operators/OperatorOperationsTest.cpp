// The scripting entry's operations on operators, account types, rights and menus.
#include "script/ScriptRunner.h"
#include "support/TestDatabase.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace clgl::test {
namespace {

class OperatorOperationsTest : public DbTest {
protected:
    QJsonObject run(const char* json)
    {
        const QJsonObject step = QJsonDocument::fromJson(QByteArray(json)).object();
        EXPECT_FALSE(step.isEmpty()) << json;
        return runOperation(*m_s, m_prompt, step);
    }
    static QStringList messages(const QJsonObject& r)
    {
        QStringList out;
        for (const QJsonValue& v : r.value(QStringLiteral("messages")).toArray())
            out << v.toString();
        return out;
    }
};

TEST_F(OperatorOperationsTest, OperatorsAndTypesThroughTheScript)
{
    QJsonObject r = run(R"({"op":"accountType.add","args":{"name":"仓管员","fw":1}})");
    ASSERT_TRUE(r.value(QStringLiteral("ok")).toBool()) << QJsonDocument(r).toJson().constData();
    const int lb = r.value(QStringLiteral("result")).toObject().value(QStringLiteral("lb")).toInt();
    r = runOperation(
        *m_s, m_prompt,
        QJsonObject{{QStringLiteral("op"), QStringLiteral("operator.add")},
                    {QStringLiteral("args"), QJsonObject{{QStringLiteral("zh"), QStringLiteral("zhang")},
                                                         {QStringLiteral("password"), QStringLiteral("Pw-1")},
                                                         {QStringLiteral("qslb"), lb}}}});
    ASSERT_TRUE(r.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(r.value(QStringLiteral("result")).toObject().value(QStringLiteral("zhid")).toInt(), 2);
    r = run(R"({"op":"operator.add","args":{"zh":"zhang","password":"x","qslb":0}})");
    EXPECT_FALSE(r.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(messages(r), QStringList{QStringLiteral("已有相同的用户名存在")});
    r = run(R"({"op":"operator.edit","args":{"zhid":2,"zh":"zhang3","qslb":0,"note":"n"}})");
    EXPECT_TRUE(r.value(QStringLiteral("ok")).toBool());
    r = run(R"({"op":"operator.list"})");
    EXPECT_EQ(r.value(QStringLiteral("result")).toArray().at(0).toObject().value(QStringLiteral("zh")).toString(),
              QStringLiteral("zhang3"));
    r = run(R"({"op":"operator.delete","args":{"zhid":2},"answers":[true]})");
    EXPECT_TRUE(r.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(messages(r), QStringList{QStringLiteral("您确定要删除[zhang3]这个操作员吗?")});
    r = run(R"({"op":"operator.changePassword","args":{"old":"Adm1n-Pass","new":"B","confirm":"B"},"answers":[true]})");
    EXPECT_TRUE(r.value(QStringLiteral("ok")).toBool());
}

TEST_F(OperatorOperationsTest, RightsAndMenusThroughTheScript)
{
    run(R"({"op":"accountType.add","args":{"name":"仓管员"}})");
    QJsonObject r = run(R"({"op":"rights.get","args":{"lb":1}})");
    EXPECT_GT(r.value(QStringLiteral("result")).toObject().value(QStringLiteral("created")).toInt(), 0);
    r = run(R"({"op":"rights.set","args":{"lb":1,"cd":"mifrkd","xs":true,"new":true}})");
    ASSERT_TRUE(r.value(QStringLiteral("ok")).toBool());
    r = run(R"({"op":"rights.check","args":{"qslb":1,"cd":"mifrkd","right":"new"}})");
    EXPECT_TRUE(r.value(QStringLiteral("result")).toObject().value(QStringLiteral("granted")).toBool());
    r = run(R"({"op":"rights.check","args":{"qslb":1,"cd":"mifrkd","right":"zf"}})");
    EXPECT_FALSE(r.value(QStringLiteral("result")).toObject().value(QStringLiteral("granted")).toBool());
    EXPECT_EQ(messages(r), QStringList{QStringLiteral("对不起!您没有这个操作权限")});

    r = run(R"({"op":"menu.visible","args":{"qslb":1}})");
    const QJsonObject menus = r.value(QStringLiteral("result")).toObject();
    EXPECT_EQ(menus.value(QStringLiteral("form1")).toArray(),
              QJsonArray({QStringLiteral("mnufile"), QStringLiteral("mifopen"), QStringLiteral("mifexit")}));
    const QJsonArray form2 = menus.value(QStringLiteral("form2")).toArray();
    EXPECT_TRUE(form2.contains(QStringLiteral("mifrkd")));
    EXPECT_TRUE(form2.contains(QStringLiteral("tolbar:tolrkd")));
    EXPECT_FALSE(form2.contains(QStringLiteral("mifckd")));

    r = run(R"({"op":"rights.set","args":{"lb":1,"cd":"nosuch"}})");
    EXPECT_FALSE(r.value(QStringLiteral("ok")).toBool());
}

TEST_F(OperatorOperationsTest, WithheldRightIsRefusedLikeInAWindow)
{
    m_db->exec(QStringLiteral("INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
                              "VALUES (900, 0, 48, 'mifczy', '操作员管理', 'pop6', 1, 1, 0, 0, 1, 0, 0)"));
    QJsonObject r = run(R"({"op":"operator.add","args":{"zh":"li","password":"p","qslb":0}})");
    EXPECT_FALSE(r.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(messages(r), QStringList{QStringLiteral("对不起!您没有这个操作权限")});
    EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM stqx")), QStringList{QStringLiteral("1")});
    m_db->exec(
        QStringLiteral("INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
                       "VALUES (901, 0, 132, 'mifzhlx', '帐号类型及菜单权限设置', 'pop6', 1, 0, 0, 1, 1, 1, 1)"));
    r = run(R"({"op":"accountType.add","args":{"name":"仓管员"}})");
    EXPECT_FALSE(r.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(messages(r), QStringList{QStringLiteral("对不起!您没有这个操作权限")});
}

} // namespace
} // namespace clgl::test
