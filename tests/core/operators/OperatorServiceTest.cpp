// Operators, their password and their projects.
#include "operators/OperatorService.h"
#include "operators/AccountTypeService.h"
#include "session/Passwords.h"
#include "session/Rights.h"
#include "session/SignIn.h"
#include "support/TestDatabase.h"

namespace clgl::test {
namespace {

class OperatorServiceTest : public DbTest {
protected:
    OperatorRecord record(const QString& zh, const QString& pw, int qslb = 0, bool sx = true)
    {
        OperatorRecord r;
        r.zh = zh;
        r.password = pw;
        r.qslb = qslb;
        r.sx = sx;
        r.note = QStringLiteral("备注");
        return r;
    }
    int add(const QString& zh, const QString& pw = QStringLiteral("pw"), int qslb = 0, bool sx = true)
    {
        return saveOperator(*m_s, OperatorMode::New, record(zh, pw, qslb, sx));
    }
};

TEST_F(OperatorServiceTest, NewOperatorChecksInOrder)
{
    struct Case {
        OperatorRecord r;
        QString message;
    };
    const Case cases[] = {
        {record(QStringLiteral("  "), QString(), -1), QStringLiteral("请输入登录用户名!")},
        {record(QStringLiteral("a"), QStringLiteral("  "), -1), QStringLiteral("请输入用户登录密码")},
        {record(QStringLiteral("a"), QStringLiteral("p"), -1), QStringLiteral("请选择帐号类型")},
        {record(QStringLiteral("a"), QStringLiteral("p"), 77), QStringLiteral("请选择帐号类型")},
        {record(kAdminName, QStringLiteral("p"), 0), QStringLiteral("已有相同的用户名存在")},
    };
    for (const Case& c : cases) {
        m_prompt.clear();
        EXPECT_EQ(saveOperator(*m_s, OperatorMode::New, c.r), 0);
        EXPECT_EQ(m_prompt.texts(), QStringList{c.message});
    }
    EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM stqx")), QStringList{QStringLiteral("1")});
}

TEST_F(OperatorServiceTest, NewOperatorIsStoredWithHashAndCannotSignInUntilInEffect)
{
    const int lb = addAccountType(*m_s, QStringLiteral("仓管员"), 1);
    const int id =
        saveOperator(*m_s, OperatorMode::New, record(QStringLiteral(" li "), QStringLiteral(" Li-Pass "), lb, false));
    ASSERT_EQ(id, 2);
    const auto row = m_db->row(QStringLiteral("SELECT * FROM stqx WHERE zhid = 2"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(QStringLiteral("zh")).toString(), QStringLiteral("li"));
    EXPECT_TRUE(isPasswordHash(row->value(QStringLiteral("zhmm")).toString()));
    EXPECT_TRUE(verifyPassword(QStringLiteral("Li-Pass"), row->value(QStringLiteral("zhmm")).toString()));
    EXPECT_EQ(row->value(QStringLiteral("zhlb")).toString(), QStringLiteral("仓管员"));
    EXPECT_EQ(row->value(QStringLiteral("qslb")).toInt(), lb);
    EXPECT_EQ(row->value(QStringLiteral("sx")).toInt(), 0);
    EXPECT_EQ(row->value(QStringLiteral("login")).toInt(), 0);
    EXPECT_EQ(row->value(QStringLiteral("fwid")).toInt(), 1);

    Session seat(*m_db, m_prompt, m_clock, m_tdb->home());
    EXPECT_EQ(signIn(seat, QStringLiteral("li"), QStringLiteral("Li-Pass")), SignInResult::NotInEffect);
    EXPECT_TRUE(pickableOperators(*m_s).empty());
}

TEST_F(OperatorServiceTest, ListLeavesOutSelfAndReservedAccounts)
{
    add(QStringLiteral("lumcl"));
    add(QStringLiteral("xtw"));
    const int zhang = add(QStringLiteral("zhang"));
    const auto list = listOperators(*m_s);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].zhid, zhang);
    // What the list leaves out cannot be modified or deleted either.
    const int lumcl = m_db->scalar(QStringLiteral("SELECT zhid FROM stqx WHERE zh = 'lumcl'")).toInt();
    EXPECT_FALSE(loadOperator(*m_s, lumcl));
    m_prompt.clear();
    EXPECT_FALSE(deleteOperator(*m_s, lumcl));
    EXPECT_FALSE(deleteOperator(*m_s, 1));
    EXPECT_EQ(m_prompt.texts(),
              QStringList({QStringLiteral("请选择要删除的操作员."), QStringLiteral("请选择要删除的操作员.")}));
    OperatorRecord self = record(QStringLiteral("admin2"), QString());
    self.zhid = 1;
    m_prompt.clear();
    EXPECT_EQ(saveOperator(*m_s, OperatorMode::Edit, self), 0);
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("请先选择要修改的操作员")});
}

TEST_F(OperatorServiceTest, ModifyRenamesKeepsOrChangesPassword)
{
    const int zhang = add(QStringLiteral("zhang"), QStringLiteral("Old-1"));
    add(QStringLiteral("wang"));
    m_db->exec(QStringLiteral("UPDATE stqx SET login = 1, token = 'abc' WHERE zhid = :id"),
               {{QStringLiteral("id"), zhang}});

    OperatorRecord r = record(QStringLiteral("wang"), QString());
    r.zhid = zhang;
    m_prompt.clear();
    EXPECT_EQ(saveOperator(*m_s, OperatorMode::Edit, r), 0);
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("已有相同的用户名存在")});

    // Its own name is fine; an empty password keeps the current one.
    r.zh = QStringLiteral("zhang");
    r.note = QStringLiteral("新备注");
    EXPECT_EQ(saveOperator(*m_s, OperatorMode::Edit, r), zhang);
    auto row = m_db->row(QStringLiteral("SELECT * FROM stqx WHERE zhid = :id"), {{QStringLiteral("id"), zhang}});
    EXPECT_TRUE(verifyPassword(QStringLiteral("Old-1"), row->value(QStringLiteral("zhmm")).toString()));
    EXPECT_EQ(row->value(QStringLiteral("login")).toInt(), 0);
    EXPECT_EQ(row->value(QStringLiteral("note")).toString(), QStringLiteral("新备注"));
    EXPECT_EQ(row->value(QStringLiteral("token")).toString(), QStringLiteral("abc"));

    r.zh = QStringLiteral("zhang3");
    r.password = QStringLiteral("New-2");
    EXPECT_EQ(saveOperator(*m_s, OperatorMode::Edit, r), zhang);
    row = m_db->row(QStringLiteral("SELECT * FROM stqx WHERE zhid = :id"), {{QStringLiteral("id"), zhang}});
    EXPECT_EQ(row->value(QStringLiteral("zh")).toString(), QStringLiteral("zhang3"));
    EXPECT_TRUE(verifyPassword(QStringLiteral("New-2"), row->value(QStringLiteral("zhmm")).toString()));
    EXPECT_TRUE(row->value(QStringLiteral("token")).isNull());
}

TEST_F(OperatorServiceTest, DeleteAsksAndRemovesProjectRights)
{
    const int zhang = add(QStringLiteral("zhang"));
    const int wang = add(QStringLiteral("wang"));
    ASSERT_TRUE(saveProjectOperators(
        *m_s, 7,
        {{zhang, QStringLiteral("zhang"), true, false, false}, {wang, QStringLiteral("wang"), false, true, false}}));
    m_prompt.clear();
    m_prompt.setAnswers({false});
    EXPECT_FALSE(deleteOperator(*m_s, zhang));
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("您确定要删除[zhang]这个操作员吗?")});
    m_prompt.setAnswers({true});
    EXPECT_TRUE(deleteOperator(*m_s, zhang));
    EXPECT_EQ(column(QStringLiteral("SELECT zh FROM stqx ORDER BY zhid")),
              QStringList({kAdminName, QStringLiteral("wang")}));
    EXPECT_EQ(column(QStringLiteral("SELECT zh FROM xmqx")), QStringList{QStringLiteral("wang")});
}

TEST_F(OperatorServiceTest, PasswordChangeChecksInOrder)
{
    struct Case {
        const char* oldPw;
        const char* newPw;
        const char* confirm;
        PasswordChange result;
        QString message;
    };
    const Case cases[] = {
        {"", "a", "a", PasswordChange::Incomplete, QStringLiteral("请输入原始密码")},
        {"x", " ", "a", PasswordChange::Incomplete, QStringLiteral("请输入新密码")},
        {"x", "a", "", PasswordChange::Incomplete, QStringLiteral("请再输入一次新密码")},
        {"adm1n-pass", "New-1", "New-1", PasswordChange::WrongOld, QStringLiteral("旧密码输入错误,请重新输入")},
        {"Adm1n-Pass", "New-1", "new-1", PasswordChange::Mismatch, QStringLiteral("新密码两次输入不一致,请重新输入")},
        {"Adm1n-Pass", "Adm1n-Pass", "Adm1n-Pass", PasswordChange::SameAsCurrent,
         QStringLiteral("该用户名不能使用和其他用户相同的密码,请重新设定")},
    };
    for (const Case& c : cases) {
        m_prompt.clear();
        EXPECT_EQ(changePassword(*m_s, QString::fromLatin1(c.oldPw), QString::fromLatin1(c.newPw),
                                 QString::fromLatin1(c.confirm)),
                  c.result);
        EXPECT_EQ(m_prompt.texts(), QStringList{c.message});
    }
    m_prompt.clear();
    m_prompt.setAnswers({false});
    EXPECT_EQ(changePassword(*m_s, kAdminPassword, QStringLiteral("New-1 "), QStringLiteral(" New-1")),
              PasswordChange::Cancelled);
    m_prompt.setAnswers({true});
    EXPECT_EQ(changePassword(*m_s, kAdminPassword, QStringLiteral("New-1 "), QStringLiteral(" New-1")),
              PasswordChange::Changed);
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("密码修改成功,下次登录请使用新密码!"));
    Session seat(*m_db, m_prompt, m_clock, m_tdb->home());
    EXPECT_EQ(signIn(seat, kAdminName, QStringLiteral("New-1")), SignInResult::Ok);
}

TEST_F(OperatorServiceTest, ProjectOperatorsAreReplacedInOrder)
{
    const int zhang = add(QStringLiteral("zhang"));
    const int wang = add(QStringLiteral("wang"), QStringLiteral("pw"), 0, false);
    ASSERT_TRUE(saveProjectOperators(*m_s, 5, {{zhang, QStringLiteral("zhang"), true, true, true}}));
    ASSERT_TRUE(saveProjectOperators(*m_s, 9, {{zhang, QStringLiteral("zhang"), false, false, false}}));
    m_prompt.clear();
    ASSERT_TRUE(saveProjectOperators(*m_s, 5,
                                     {{0, QString(), true, false, false},
                                      {wang, QStringLiteral("wang"), false, true, false},
                                      {99, QStringLiteral("ghost"), true, true, true},
                                      {zhang, QStringLiteral("zhang"), false, false, true}}));
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("配置成功")});
    const auto rows = projectOperators(*m_db, 5);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].zhid, wang);
    EXPECT_TRUE(rows[0].xgdj);
    EXPECT_FALSE(rows[0].xjgc);
    EXPECT_EQ(rows[1].zhid, zhang);
    EXPECT_TRUE(rows[1].cwgn);
    EXPECT_EQ(column(QStringLiteral("SELECT sortid FROM xmqx WHERE xmid = 5 ORDER BY sortid")),
              QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(column(QStringLiteral("SELECT xgdj FROM xmqx WHERE xmid = 5 ORDER BY sortid")),
              QStringList({QStringLiteral("-1"), QStringLiteral("0")}));
    EXPECT_EQ(projectOperators(*m_db, 9).size(), 1u);

    m_prompt.clear();
    const auto added = operatorsToAdd(*m_s, {zhang}, {zhang, wang, 99});
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].zh, QStringLiteral("wang"));
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("选择的操作员已经存在,系统将跳过此项选择")});
    m_prompt.clear();
    EXPECT_TRUE(mayPickAnother(*m_s, 98));
    EXPECT_FALSE(mayPickAnother(*m_s, 99));
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("已达选择最大值")});
}

TEST_F(OperatorServiceTest, WithheldRightRefusesEveryChange)
{
    const int zhang = add(QStringLiteral("zhang"));
    // The administrator's own rows withhold the operators command.
    m_db->exec(QStringLiteral("INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
                              "VALUES (900, 0, 48, 'mifczy', '操作员管理', 'pop6', 1, 1, 0, 0, 0, 0, 0)"));
    m_prompt.setDefaultAnswer(true);
    m_prompt.clear();
    EXPECT_EQ(add(QStringLiteral("li")), 0);
    OperatorRecord r = record(QStringLiteral("zhang2"), QString());
    r.zhid = zhang;
    EXPECT_EQ(saveOperator(*m_s, OperatorMode::Edit, r), 0);
    EXPECT_FALSE(deleteOperator(*m_s, zhang));
    EXPECT_FALSE(saveProjectOperators(*m_s, 1, {{zhang, QStringLiteral("zhang"), true, true, true}}));
    EXPECT_EQ(m_prompt.texts(), QStringList(4, kNoRightMessage));
    EXPECT_EQ(column(QStringLiteral("SELECT zh FROM stqx ORDER BY zhid")),
              QStringList({kAdminName, QStringLiteral("zhang")}));
    EXPECT_TRUE(column(QStringLiteral("SELECT zh FROM xmqx")).isEmpty());
}

} // namespace
} // namespace clgl::test
