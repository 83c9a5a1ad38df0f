// Operators, their password and their projects.
#include "operators/OperatorService.h"
#include "operators/AccountTypeService.h"
#include "session/Passwords.h"
#include "session/Rights.h"
#include "session/SignIn.h"
#include "support/TestDatabase.h"

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

// `record` fills an `OperatorRecord` with a fixed note. `add` saves it in New mode and returns the
// id from `saveOperator`, which is 0 when the save is refused.
class OperatorServiceTest : public DbTest {
protected:
    OperatorRecord record(const QString& zh, const QString& pw, int qslb = 0, bool sx = true)
    {
        OperatorRecord r;
        r.zh = zh;
        r.password = pw;
        r.qslb = qslb;
        r.sx = sx;
        r.note = u"备注"_s;
        return r;
    }
    int add(const QString& zh, const QString& pw = u"pw"_s, int qslb = 0, bool sx = true)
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
    // Each case first fails at a different check. The first one is blank in name, password and
    // type at once, yet only the name message appears, so the checks stop at the first failure.
    // Type 77 does not exist and is treated like no type.
    const Case cases[] = {
        {record(u"  "_s, QString(), -1), u"请输入登录用户名!"_s},
        {record(u"a"_s, u"  "_s, -1), u"请输入用户登录密码"_s},
        {record(u"a"_s, u"p"_s, -1), u"请选择帐号类型"_s},
        {record(u"a"_s, u"p"_s, 77), u"请选择帐号类型"_s},
        {record(kAdminName, u"p"_s, 0), u"已有相同的用户名存在"_s},
    };
    for (const Case& c : cases) {
        m_prompt.clear();
        // Every refusal returns 0 with exactly one prompt. The stqx count of 1 afterwards shows
        // none of them wrote a row.
        EXPECT_EQ(saveOperator(*m_s, OperatorMode::New, c.r), 0);
        EXPECT_EQ(m_prompt.texts(), QStringList{c.message});
    }
    EXPECT_EQ(column(u"SELECT count(*) FROM stqx"_s), QStringList{u"1"_s});
}

TEST_F(OperatorServiceTest, NewOperatorIsStoredWithHashAndCannotSignInUntilInEffect)
{
    const int lb = addAccountType(*m_s, u"仓管员"_s, 1);
    // Name and password are trimmed: " li " is stored as "li", and the hash verifies "Li-Pass"
    // without its spaces. sx false stores 0.
    const int id = saveOperator(*m_s, OperatorMode::New, record(u" li "_s, u" Li-Pass "_s, lb, false));
    ASSERT_EQ(id, 2);
    const auto row = m_db->row(u"SELECT * FROM stqx WHERE zhid = 2"_s);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(u"zh"_s).toString(), u"li"_s);
    EXPECT_TRUE(isPasswordHash(row->value(u"zhmm"_s).toString()));
    EXPECT_TRUE(verifyPassword(u"Li-Pass"_s, row->value(u"zhmm"_s).toString()));
    // zhlb stores the account type's name next to its id in qslb.
    EXPECT_EQ(row->value(u"zhlb"_s).toString(), u"仓管员"_s);
    EXPECT_EQ(row->value(u"qslb"_s).toInt(), lb);
    EXPECT_EQ(row->value(u"sx"_s).toInt(), 0);
    EXPECT_EQ(row->value(u"login"_s).toInt(), 0);
    EXPECT_EQ(row->value(u"fwid"_s).toInt(), 1);

    // A second `Session` on the same database signs in as a separate seat. An operator saved with
    // sx false cannot sign in and is not offered by `pickableOperators`.
    Session seat(*m_db, m_prompt, m_clock, m_tdb->home());
    EXPECT_EQ(signIn(seat, u"li"_s, u"Li-Pass"_s), SignInResult::NotInEffect);
    EXPECT_TRUE(pickableOperators(*m_s).empty());
}

TEST_F(OperatorServiceTest, ListLeavesOutSelfAndReservedAccounts)
{
    add(u"lumcl"_s);
    add(u"xtw"_s);
    const int zhang = add(u"zhang"_s);
    // lumcl, xtw and the signed-in administrator are all left out, so only zhang is listed.
    const auto list = listOperators(*m_s);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].zhid, zhang);
    // What the list leaves out cannot be modified or deleted either.
    const int lumcl = m_db->scalar(u"SELECT zhid FROM stqx WHERE zh = 'lumcl'"_s).toInt();
    EXPECT_FALSE(loadOperator(*m_s, lumcl));
    m_prompt.clear();
    // Deleting a hidden operator, or the administrator (zhid 1), gives the same prompt as deleting
    // with nothing selected.
    EXPECT_FALSE(deleteOperator(*m_s, lumcl));
    EXPECT_FALSE(deleteOperator(*m_s, 1));
    EXPECT_EQ(m_prompt.texts(), QStringList({u"请选择要删除的操作员."_s, u"请选择要删除的操作员."_s}));
    OperatorRecord self = record(u"admin2"_s, QString());
    self.zhid = 1;
    m_prompt.clear();
    // Editing one's own account is refused with the "select first" prompt, and 0 is returned.
    EXPECT_EQ(saveOperator(*m_s, OperatorMode::Edit, self), 0);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"请先选择要修改的操作员"_s});
}

TEST_F(OperatorServiceTest, ModifyRenamesKeepsOrChangesPassword)
{
    const int zhang = add(u"zhang"_s, u"Old-1"_s);
    add(u"wang"_s);
    // login and token are set beforehand so the edits below show which columns an edit resets.
    m_db->exec(u"UPDATE stqx SET login = 1, token = 'abc' WHERE zhid = :id"_s, {{u"id"_s, zhang}});

    OperatorRecord r = record(u"wang"_s, QString());
    r.zhid = zhang;
    m_prompt.clear();
    // Renaming to another operator's name (wang) is refused as a duplicate.
    EXPECT_EQ(saveOperator(*m_s, OperatorMode::Edit, r), 0);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"已有相同的用户名存在"_s});

    // Its own name is fine; an empty password keeps the current one.
    r.zh = u"zhang"_s;
    r.note = u"新备注"_s;
    EXPECT_EQ(saveOperator(*m_s, OperatorMode::Edit, r), zhang);
    auto row = m_db->row(u"SELECT * FROM stqx WHERE zhid = :id"_s, {{u"id"_s, zhang}});
    EXPECT_TRUE(verifyPassword(u"Old-1"_s, row->value(u"zhmm"_s).toString()));
    // A save that keeps name and password still resets login to 0 but leaves the token in place.
    EXPECT_EQ(row->value(u"login"_s).toInt(), 0);
    EXPECT_EQ(row->value(u"note"_s).toString(), u"新备注"_s);
    EXPECT_EQ(row->value(u"token"_s).toString(), u"abc"_s);

    r.zh = u"zhang3"_s;
    r.password = u"New-2"_s;
    EXPECT_EQ(saveOperator(*m_s, OperatorMode::Edit, r), zhang);
    row = m_db->row(u"SELECT * FROM stqx WHERE zhid = :id"_s, {{u"id"_s, zhang}});
    EXPECT_EQ(row->value(u"zh"_s).toString(), u"zhang3"_s);
    EXPECT_TRUE(verifyPassword(u"New-2"_s, row->value(u"zhmm"_s).toString()));
    // A save with a new password clears the token to NULL as well as replacing the hash.
    EXPECT_TRUE(row->value(u"token"_s).isNull());
}

TEST_F(OperatorServiceTest, DeleteAsksAndRemovesProjectRights)
{
    const int zhang = add(u"zhang"_s);
    const int wang = add(u"wang"_s);
    // Project 7 gets rows for both operators, so the delete below can show that only zhang's
    // project rights go with him.
    ASSERT_TRUE(saveProjectOperators(*m_s, 7,
                                     {{zhang, u"zhang"_s, true, false, false}, {wang, u"wang"_s, false, true, false}}));
    m_prompt.clear();
    m_prompt.setAnswers({false});
    // Answering no leaves everything in place and returns false. Answering yes removes the stqx
    // row and zhang's xmqx row; wang's xmqx row stays.
    EXPECT_FALSE(deleteOperator(*m_s, zhang));
    EXPECT_EQ(m_prompt.texts(), QStringList{u"您确定要删除[zhang]这个操作员吗?"_s});
    m_prompt.setAnswers({true});
    EXPECT_TRUE(deleteOperator(*m_s, zhang));
    EXPECT_EQ(column(u"SELECT zh FROM stqx ORDER BY zhid"_s), QStringList({kAdminName, u"wang"_s}));
    EXPECT_EQ(column(u"SELECT zh FROM xmqx"_s), QStringList{u"wang"_s});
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
    // Each case first fails at a different check, in this order. A new password of one space
    // counts as blank. The wrong-old and mismatch cases differ only in letter case, so both
    // comparisons are case-sensitive. Reusing the current password is refused.
    const Case cases[] = {
        {"", "a", "a", PasswordChange::Incomplete, u"请输入原始密码"_s},
        {"x", " ", "a", PasswordChange::Incomplete, u"请输入新密码"_s},
        {"x", "a", "", PasswordChange::Incomplete, u"请再输入一次新密码"_s},
        {"adm1n-pass", "New-1", "New-1", PasswordChange::WrongOld, u"旧密码输入错误,请重新输入"_s},
        {"Adm1n-Pass", "New-1", "new-1", PasswordChange::Mismatch, u"新密码两次输入不一致,请重新输入"_s},
        {"Adm1n-Pass", "Adm1n-Pass", "Adm1n-Pass", PasswordChange::SameAsCurrent,
         u"该用户名不能使用和其他用户相同的密码,请重新设定"_s},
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
    // "New-1 " and " New-1" compare equal after trimming. Answering no returns Cancelled;
    // answering yes changes the password and shows the success message.
    EXPECT_EQ(changePassword(*m_s, kAdminPassword, u"New-1 "_s, u" New-1"_s), PasswordChange::Cancelled);
    m_prompt.setAnswers({true});
    EXPECT_EQ(changePassword(*m_s, kAdminPassword, u"New-1 "_s, u" New-1"_s), PasswordChange::Changed);
    EXPECT_EQ(m_prompt.texts().last(), u"密码修改成功,下次登录请使用新密码!"_s);
    Session seat(*m_db, m_prompt, m_clock, m_tdb->home());
    // A fresh seat signs in with the trimmed "New-1", proving the stored hash is of the trimmed
    // text.
    EXPECT_EQ(signIn(seat, kAdminName, u"New-1"_s), SignInResult::Ok);
}

TEST_F(OperatorServiceTest, ProjectOperatorsAreReplacedInOrder)
{
    const int zhang = add(u"zhang"_s);
    const int wang = add(u"wang"_s, u"pw"_s, 0, false);
    ASSERT_TRUE(saveProjectOperators(*m_s, 5, {{zhang, u"zhang"_s, true, true, true}}));
    ASSERT_TRUE(saveProjectOperators(*m_s, 9, {{zhang, u"zhang"_s, false, false, false}}));
    m_prompt.clear();
    // Saving again for project 5 replaces its earlier rows. The zhid 0 row and the unknown 99 are
    // dropped without a prompt. wang is kept although he is not in effect.
    ASSERT_TRUE(saveProjectOperators(*m_s, 5,
                                     {{0, QString(), true, false, false},
                                      {wang, u"wang"_s, false, true, false},
                                      {99, u"ghost"_s, true, true, true},
                                      {zhang, u"zhang"_s, false, false, true}}));
    EXPECT_EQ(m_prompt.texts(), QStringList{u"配置成功"_s});
    const auto rows = projectOperators(*m_db, 5);
    ASSERT_EQ(rows.size(), 2u);
    // Rows come back in the order given: wang gets sortid 1, zhang 2. Flags are stored as -1 for
    // true and 0 for false, as the xgdj column shows.
    EXPECT_EQ(rows[0].zhid, wang);
    EXPECT_TRUE(rows[0].xgdj);
    EXPECT_FALSE(rows[0].xjgc);
    EXPECT_EQ(rows[1].zhid, zhang);
    EXPECT_TRUE(rows[1].cwgn);
    EXPECT_EQ(column(u"SELECT sortid FROM xmqx WHERE xmid = 5 ORDER BY sortid"_s), QStringList({u"1"_s, u"2"_s}));
    EXPECT_EQ(column(u"SELECT xgdj FROM xmqx WHERE xmid = 5 ORDER BY sortid"_s), QStringList({u"-1"_s, u"0"_s}));
    // Project 9's row is untouched by the replacement for project 5.
    EXPECT_EQ(projectOperators(*m_db, 9).size(), 1u);

    m_prompt.clear();
    // From picks {zhang, wang, 99} with zhang already present, only wang is returned. zhang is
    // skipped with one prompt, and 99, which has no operator, is dropped silently.
    const auto added = operatorsToAdd(*m_s, {zhang}, {zhang, wang, 99});
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].zh, u"wang"_s);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"选择的操作员已经存在,系统将跳过此项选择"_s});
    m_prompt.clear();
    // A current count of 98 still allows another pick; at 99 the pick is refused with the maximum
    // message.
    EXPECT_TRUE(mayPickAnother(*m_s, 98));
    EXPECT_FALSE(mayPickAnother(*m_s, 99));
    EXPECT_EQ(m_prompt.texts(), QStringList{u"已达选择最大值"_s});
}

TEST_F(OperatorServiceTest, WithheldRightRefusesEveryChange)
{
    const int zhang = add(u"zhang"_s);
    // The administrator's own rows withhold the operators command.
    m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
               "VALUES (900, 0, 48, 'mifczy', '操作员管理', 'pop6', 1, 1, 0, 0, 0, 0, 0)"_s);
    // The default answer is yes, so no confirmation stops these calls and each refusal comes from
    // the withheld rights alone. The four calls give four no-right prompts and change neither stqx
    // nor xmqx.
    m_prompt.setDefaultAnswer(true);
    m_prompt.clear();
    EXPECT_EQ(add(u"li"_s), 0);
    OperatorRecord r = record(u"zhang2"_s, QString());
    r.zhid = zhang;
    EXPECT_EQ(saveOperator(*m_s, OperatorMode::Edit, r), 0);
    EXPECT_FALSE(deleteOperator(*m_s, zhang));
    EXPECT_FALSE(saveProjectOperators(*m_s, 1, {{zhang, u"zhang"_s, true, true, true}}));
    EXPECT_EQ(m_prompt.texts(), QStringList(4, kNoRightMessage));
    EXPECT_EQ(column(u"SELECT zh FROM stqx ORDER BY zhid"_s), QStringList({kAdminName, u"zhang"_s}));
    EXPECT_TRUE(column(u"SELECT zh FROM xmqx"_s).isEmpty());
}

} // namespace
} // namespace clgl::test
