// Account types and the rights grid's rules.
#include "operators/AccountTypeService.h"
#include "db/Schema.h"
#include "operators/OperatorService.h"
#include "session/Rights.h"
#include "support/TestDatabase.h"

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

class AccountTypeServiceTest : public DbTest {
protected:
    // Looks up a command's `stcd` id by its code.
    int idOf(const char* cd)
    {
        return m_db->scalar(u"SELECT id FROM stcd WHERE cd = :cd"_s, {{u"cd"_s, QString::fromLatin1(cd)}}).toInt();
    }
    // Reads the `xs` (shown) flag of account type `lb`'s row for the command with code `cd`.
    int shown(int lb, const char* cd)
    {
        return m_db
            ->scalar(u"SELECT xs FROM stkz WHERE qslb = :lb AND cd = :cd"_s,
                     {{u"lb"_s, lb}, {u"cd"_s, QString::fromLatin1(cd)}})
            .toInt();
    }
};

TEST_F(AccountTypeServiceTest, NamesAreUniqueAndTypeZeroIsNeverListed)
{
    m_prompt.clear();
    // A blank name and an existing name are both refused, returning 0 and showing one message
    // each, in that order.
    EXPECT_EQ(addAccountType(*m_s, u"  "_s, 0), 0);
    EXPECT_EQ(addAccountType(*m_s, u"系统管理员"_s, 0), 0);
    EXPECT_EQ(m_prompt.texts(), QStringList({u"请输入类型名称."_s, u"该帐号名称已经存在"_s}));
    // Names are trimmed before they are stored, and new types take ids 1 and 2 after type 0.
    const int a = addAccountType(*m_s, u" 仓管员 "_s, 0);
    const int b = addAccountType(*m_s, u"材料员"_s, 1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    // Type 0 exists but is never returned by `accountTypes`.
    const auto types = accountTypes(*m_db);
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].mc, u"仓管员"_s);
    EXPECT_EQ(types[0].fw, 0);
    EXPECT_EQ(types[1].fw, 1);

    m_prompt.clear();
    EXPECT_FALSE(renameAccountType(*m_s, b, u"仓管员"_s, 0));
    EXPECT_EQ(m_prompt.texts(), QStringList{u"该帐号名称已经存在"_s});
    // An empty name keeps the name and still sets the scope.
    EXPECT_TRUE(renameAccountType(*m_s, b, QString(), 0));
    EXPECT_EQ(accountType(*m_db, b)->mc, u"材料员"_s);
    EXPECT_EQ(accountType(*m_db, b)->fw, 0);
    EXPECT_TRUE(renameAccountType(*m_s, b, u"材料员"_s, 1));
    EXPECT_TRUE(renameAccountType(*m_s, b, u"保管员"_s, 1));
    EXPECT_EQ(accountType(*m_db, b)->mc, u"保管员"_s);
}

TEST_F(AccountTypeServiceTest, FirstSelectionSeedsFromTheCatalogue)
{
    const int lb = addAccountType(*m_s, u"仓管员"_s, 1);
    const int commands = m_db->scalar(u"SELECT count(*) FROM stcd WHERE stlb = 1"_s).toInt();
    // The first call adds one `stkz` row per command of `stlb` 1 and returns that count. A second
    // call finds nothing missing and returns 0.
    EXPECT_EQ(ensureRights(*m_s, lb), commands);
    EXPECT_EQ(ensureRights(*m_s, lb), 0);
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM stkz WHERE qslb = :lb"_s, {{u"lb"_s, lb}}).toInt(), commands);
    // Shown from the start exactly when always available; no document right anywhere.
    EXPECT_EQ(column(u"SELECT count(*) FROM stkz k JOIN stcd c ON c.id = k.cdid WHERE k.qslb = :lb AND "
                     "(k.xs = 1) <> (c.zt = 0)"_s,
                     {{u"lb"_s, lb}}),
              QStringList{u"0"_s});
    // Seeding grants no document right (`new`, `edit`, `zf`, `del`, `mr`) and gives every row
    // `stlb` 1.
    EXPECT_EQ(column(u"SELECT count(*) FROM stkz WHERE qslb = :lb AND (new <> 0 OR edit <> 0 OR zf <> 0 OR "
                     "del <> 0 OR mr <> 0 OR stlb <> 1)"_s,
                     {{u"lb"_s, lb}}),
              QStringList{u"0"_s});
}

TEST_F(AccountTypeServiceTest, ParentMenuAndSameCaptionFollowTheCheckBox)
{
    const int lb = addAccountType(*m_s, u"仓管员"_s, 1);
    ensureRights(*m_s, lb);
    // Showing `mifrkd` also shows its menu `mnufile2` and the tool-bar button with the same
    // caption.
    ASSERT_TRUE(setCommandRights(*m_s, lb, idOf("mifrkd"), {true, true, true, false, false}));
    EXPECT_EQ(shown(lb, "mifrkd"), 1);
    EXPECT_EQ(shown(lb, "mnufile2"), 1);   // its menu
    EXPECT_EQ(shown(lb, "tooltolrkd"), 1); // the tool-bar button of the same caption
    const auto rights = loadRights(*m_db, lb).value(idOf("mifrkd"));
    EXPECT_EQ(rights, (CommandRights{true, true, true, false, false}));

    ASSERT_TRUE(setCommandRights(*m_s, lb, idOf("mifckd"), {true, false, false, false, false}));
    // Unchecking one command hides its menu as well.
    ASSERT_TRUE(setCommandRights(*m_s, lb, idOf("mifckd"), {false, false, false, false, false}));
    EXPECT_EQ(shown(lb, "mnufile2"), 0);
    EXPECT_EQ(shown(lb, "mifrkd"), 1);

    // An entry of "文件", whose menu is not a grid row, changes only itself.
    ASSERT_TRUE(setCommandRights(*m_s, lb, idOf("mifnew"), {false, false, false, false, false}));
    EXPECT_EQ(shown(lb, "mnufile"), 1);

    // A command that is not a grid row is not set through it.
    EXPECT_FALSE(setCommandRights(*m_s, lb, idOf("mifczy"), {true, true, true, true, true}));
    EXPECT_EQ(shown(lb, "mifczy"), 0);
}

TEST_F(AccountTypeServiceTest, GrantAndWithdrawAll)
{
    const int lb = addAccountType(*m_s, u"仓管员"_s, 1);
    ensureRights(*m_s, lb);
    // Answering "no" to the confirmation leaves the rights unchanged and returns false.
    m_prompt.setAnswers({false});
    EXPECT_FALSE(setAllRights(*m_s, lb, true));
    EXPECT_EQ(m_prompt.lastText(), u"允许操作所有功能,确定吗?"_s);
    m_prompt.setAnswers({true});
    ASSERT_TRUE(setAllRights(*m_s, lb, true));
    const auto grid = rightsGridRows(*m_db);
    const auto rights = loadRights(*m_db, lb);
    for (const RightsGridRow& g : grid)
        EXPECT_EQ(rights.value(g.id), (CommandRights{true, true, true, true, true})) << g.cd.toStdString();
    // Granting everything covers grid rows only, so `mifczy` stays hidden. Withdrawing everything
    // keeps always-available `mifgmm` shown.
    EXPECT_EQ(shown(lb, "mifczy"), 0); // never offered stays hidden
    EXPECT_EQ(shown(lb, "tooltolckc"), 1);
    m_prompt.setAnswers({true});
    ASSERT_TRUE(setAllRights(*m_s, lb, false));
    EXPECT_EQ(m_prompt.lastText(), u"取消所有授权,确定吗?"_s);
    EXPECT_EQ(shown(lb, "tooltolckc"), 0);
    EXPECT_EQ(shown(lb, "mifgmm"), 1); // always available is not in the grid
}

TEST_F(AccountTypeServiceTest, TypeInUseCannotBeDeleted)
{
    const int lb = addAccountType(*m_s, u"仓管员"_s, 1);
    ensureRights(*m_s, lb);
    OperatorRecord r;
    r.zh = u"zhang"_s;
    r.password = u"pw"_s;
    r.qslb = lb;
    const int zhang = saveOperator(*m_s, OperatorMode::New, r);
    m_prompt.clear();
    m_prompt.setDefaultAnswer(true);
    // A type with an operator cannot be deleted, and type 0 is refused as well.
    EXPECT_FALSE(deleteAccountType(*m_s, lb));
    EXPECT_EQ(m_prompt.texts(), QStringList{u"有属于[仓管员]该帐号类型的系统操作员用户,不能删除该帐号类型!"_s});
    EXPECT_FALSE(deleteAccountType(*m_s, 0));

    m_prompt.setAnswers({true});
    ASSERT_TRUE(deleteOperator(*m_s, zhang));
    m_prompt.clear();
    m_prompt.setAnswers({false});
    // The confirmation comes after the in-use check; "no" keeps the type.
    EXPECT_FALSE(deleteAccountType(*m_s, lb));
    EXPECT_EQ(m_prompt.texts(), QStringList{u"确定要删除这个帐号类型吗?"_s});
    m_prompt.setAnswers({true});
    EXPECT_TRUE(deleteAccountType(*m_s, lb));
    EXPECT_FALSE(accountType(*m_db, lb));
    // Deleting a type also removes its `stkz` rows.
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM stkz WHERE qslb = :lb"_s, {{u"lb"_s, lb}}).toInt(), 0);
}

TEST_F(AccountTypeServiceTest, OperatorOfAnotherTypeMayNotChangeTypes)
{
    const int lb = addAccountType(*m_s, u"仓管员"_s, 1);
    ensureRights(*m_s, lb);
    m_prompt.setAnswers({true});
    ASSERT_TRUE(setAllRights(*m_s, lb, true)); // every offered command: "mifzhlx" is never offered
    // The copy has every offered right, but `mifzhlx` is never offered. So all four changes are
    // refused, each with `kNoRightMessage`.
    Session clerk = *m_s;
    clerk.qslb = lb;
    m_prompt.clear();
    m_prompt.setDefaultAnswer(true);
    EXPECT_EQ(addAccountType(clerk, u"新类型"_s, 0), 0);
    EXPECT_FALSE(renameAccountType(clerk, lb, u"改名"_s, 0));
    EXPECT_FALSE(setCommandRights(clerk, lb, idOf("mifrkd"), {}));
    EXPECT_FALSE(deleteAccountType(clerk, lb));
    EXPECT_EQ(m_prompt.texts(), QStringList(4, kNoRightMessage));
    // `ensureRights` through the clerk seeds nothing and returns 0.
    EXPECT_EQ(ensureRights(clerk, addAccountType(*m_s, u"另一类"_s, 0)), 0);
}

// A database made before the audit log: its catalogue lacks "操作日志" (`mifrz`) and its account types have
// no row for it. The upgrade adds the command, the rights grid lists it, and granting it works for a type
// made before.
TEST_F(AccountTypeServiceTest, ACommandNewerThanTheDatabaseCanBeGranted)
{
    const int lb = addAccountType(*m_s, u"仓管员"_s, 0);
    ASSERT_GT(ensureRights(*m_s, lb), 0);
    const int rz = idOf("mifrz");
    ASSERT_GT(rz, 0);
    // Rebuilds an older database: it removes `mifrz` and its rights rows, then sets the version
    // one below current.
    m_db->exec(u"DELETE FROM stkz WHERE cdid = :id"_s, {{u"id"_s, rz}});
    m_db->exec(u"DELETE FROM stcd WHERE id = :id"_s, {{u"id"_s, rz}});
    m_db->exec(u"UPDATE clgl_version SET version = :v"_s, {{u"v"_s, currentSchemaVersion() - 1}});

    upgradeSchema(*m_db);
    EXPECT_EQ(storedSchemaVersion(*m_db), currentSchemaVersion());
    // The upgrade puts the command back under its old id.
    EXPECT_EQ(idOf("mifrz"), rz);
    bool listed = false;
    for (const RightsGridRow& g : rightsGridRows(*m_db))
        listed = listed || g.cd == u"mifrz"_s;
    EXPECT_TRUE(listed);

    // Only the row for `mifrz` is missing for this type, so one row is added.
    EXPECT_EQ(ensureRights(*m_s, lb), 1); // the one row the older type lacked
    EXPECT_EQ(ensureRights(*m_s, lb), 0);
    // Only `xs` is set; the other flags keep their defaults.
    ASSERT_TRUE(setCommandRights(*m_s, lb, rz, {.xs = true}));
    EXPECT_EQ(shown(lb, "mifrz"), 1);
}

} // namespace
} // namespace clgl::test
