// The menu build for an account type, the report menu, the print command and the rights check.
#include "session/MenuSet.h"
#include "operators/AccountTypeService.h"
#include "session/MenuLayout.h"
#include "session/PrintCommand.h"
#include "session/Rights.h"
#include "support/TestDatabase.h"

namespace clgl::test {
namespace {

QStringList keys(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

class MenuSetTest : public DbTest {
protected:
    int newType()
    {
        const int lb = addAccountType(*m_s, QStringLiteral("仓管员"), 1);
        EXPECT_GT(lb, 0);
        return lb;
    }
    void addRight(int lb, const QString& cd, const QString& fl, int xs, int mr = 0, int add = 0)
    {
        static int id = 1000;
        m_db->exec(QStringLiteral("INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
                                  "VALUES (:id, :lb, 0, :cd, '', :fl, 1, :xs, :mr, :n, 0, 0, 0)"),
                   {{QStringLiteral("id"), ++id},
                    {QStringLiteral("lb"), lb},
                    {QStringLiteral("cd"), cd},
                    {QStringLiteral("fl"), fl},
                    {QStringLiteral("xs"), xs},
                    {QStringLiteral("mr"), mr},
                    {QStringLiteral("n"), add}});
    }
};

TEST_F(MenuSetTest, StartUpAndForm1)
{
    EXPECT_EQ(visibleKeys(startupMenuState()), keys("mnufile mifopen mifexit"));
    EXPECT_EQ(startupMenuState().windowCaption, QStringLiteral("青杉工程项目材料管理  当前工程:(当前未打开工程)"));

    // An operator keeps the start-up menus until a project is open.
    EXPECT_EQ(visibleKeysFor(*m_db, 3, 1), keys("mnufile mifopen mifexit"));

    MenuState admin = startupMenuState();
    menusetForm1(admin, 0, QStringLiteral("某某材料管理"));
    EXPECT_EQ(visibleKeys(admin), keys("mnufile mifnew mifopen mifexit mnufile5 mifgmm mnufile6 mifck mifzhlx mifczy "
                                       "mifmb mifzcx mnufile8 tolsp1 tolsp2 tolsp3 tolsp4 mifhelp mifurl mifabo"));
    EXPECT_EQ(admin.captions.value(QStringLiteral("mifopen")), QStringLiteral("工程管理"));
    EXPECT_EQ(admin.windowCaption, QStringLiteral("某某材料管理--系统管理员操作"));
    EXPECT_FALSE(admin.toolBar);
}

TEST_F(MenuSetTest, Form2HidesByRightsToolPrefixAndMissingSiteRecordRow)
{
    const int lb = newType();
    addRight(lb, QStringLiteral("mifckd"), QStringLiteral("pop2"), 0);       // a menu entry
    addRight(lb, QStringLiteral("tooltolrkd"), QStringLiteral("tolbar"), 0); // a tool-bar button
    addRight(lb, QStringLiteral("mnufile10"), QStringLiteral("barmenu"), 0); // a whole menu
    addRight(lb, QStringLiteral("toolmifpb"), QStringLiteral("pop4"), 0);    // "tool" prefix outside the tool bar
    addRight(lb, QStringLiteral("mifth"), QStringLiteral("pop2"), 0, 1);     // mr 1: never hidden
    addRight(lb, QStringLiteral("mifdb"), QStringLiteral("pop3"), 0);        // another band: ignored
    addRight(lb, QStringLiteral("mifcl"), QStringLiteral("pop4"), 1);        // shown
    addRight(lb, QStringLiteral("nosuch"), QStringLiteral("pop4"), 0);       // unknown key: ignored
    // No row for "mifdyd": the five site-record entries go.
    EXPECT_EQ(visibleKeysFor(*m_db, lb, 2),
              keys("mnufile mifnew mifopen mifsave mifsaveas mifexit "
                   "mnufile9 mifysjh mifcgjh mifjh mifyscx "
                   "mnufile2 mifrkd miffkd mifdb mifth mifcd "
                   "mnufile7 mifzld mifghd mifczl "
                   "mnufile3 mifckc mifpd mifclsy "
                   "munview "
                   "mnufile4 mifcl miffl mifgys mifdep mifbm "
                   "mnufile5 mifgmm "
                   "mnufile8 tolsp1 tolsp2 tolsp3 tolsp4 mifhelp mifurl mifabo "
                   "tolbar:tolopen tolbar:tolckd tolbar:tolfkd tolbar:tolcdj tolbar:tolckc tolbar:Tolpri "
                   "tolbar:toltel tolbar:tolexit"));

    // Any row for "mifdyd", even a hidden one with mr 1, keeps the other four.
    addRight(lb, QStringLiteral("mifdyd"), QStringLiteral("pop2"), 0, 1);
    const QStringList withRow = visibleKeysFor(*m_db, lb, 2);
    for (const char* k : {"mifdyd", "mifflqd", "mifdlgc", "mifdljl", "mifdtmx"})
        EXPECT_TRUE(withRow.contains(QString::fromLatin1(k))) << k;
}

TEST_F(MenuSetTest, SeededTypeShowsOnlyWhatIsGranted)
{
    const int lb = newType();
    EXPECT_GT(ensureRights(*m_s, lb), 0);
    const int rkd = m_db->scalar(QStringLiteral("SELECT id FROM stcd WHERE cd = 'mifrkd'")).toInt();
    ASSERT_TRUE(setCommandRights(*m_s, lb, rkd, {true, true, false, false, false}));
    // Granting "材料入库单" shows its menu "单据操作" (a grid row) and the tool-bar twin "入库".
    EXPECT_EQ(visibleKeysFor(*m_db, lb, 2), keys("mnufile mifopen mifexit mnufile2 mifrkd mnufile5 mifgmm "
                                                 "mnufile8 tolsp1 tolsp2 tolsp3 tolsp4 mifhelp mifurl mifabo "
                                                 "tolbar:tolopen tolbar:tolrkd tolbar:toltel tolbar:tolexit"));
}

TEST_F(MenuSetTest, ReportMenuListsOnlyMenuReportsInOrder)
{
    const auto items = reportMenu(*m_db);
    ASSERT_FALSE(items.empty());
    QStringList captions;
    for (const ReportMenuItem& i : items) {
        EXPECT_TRUE(i.key.startsWith(QStringLiteral("Report-")));
        captions << i.caption;
    }
    EXPECT_EQ(captions, column(QStringLiteral("SELECT bbmc FROM stbb WHERE bbtype = -3 ORDER BY bbsort")));
    EXPECT_EQ(reportIdOfKey(QStringLiteral("Report-101")), QStringLiteral("101"));
    EXPECT_TRUE(reportIdOfKey(QStringLiteral("mifrkd")).isEmpty());
    m_db->exec(QStringLiteral("UPDATE stbb SET bbtype = 0"));
    EXPECT_TRUE(reportMenu(*m_db).empty());
}

TEST_F(MenuSetTest, RightsCheck)
{
    const int lb = newType();
    addRight(lb, QStringLiteral("mifrkd"), QStringLiteral("pop2"), 1, 0, 1);
    addRight(lb, QStringLiteral("mifckd"), QStringLiteral("pop2"), 0, 0, 1); // right set but not shown
    struct Case {
        int qslb;
        const char* key;
        const char* right;
        int expected;
    };
    const Case cases[] = {
        {lb, "mifrkd", "new", 1}, {lb, "mifrkd", "edit", 0}, {lb, "mifckd", "new", 0}, {lb, "mifth", "new", 0},
        {lb, "", "new", 0},       {-1, "mifrkd", "new", 0},  {0, "mifrkd", "zf", 1}, // the administrator without a row
                                                                                     // of its own
    };
    for (const Case& c : cases) {
        m_prompt.clear();
        Session t = *m_s;
        t.qslb = c.qslb;
        EXPECT_EQ(checkqx(t, QString::fromLatin1(c.key), QString::fromLatin1(c.right)), c.expected) << c.key << c.right;
        EXPECT_EQ(m_prompt.texts(), c.expected ? QStringList() : QStringList{kNoRightMessage});
    }
    // A row of the administrator's own decides for it.
    addRight(0, QStringLiteral("mifrkd"), QStringLiteral("pop2"), 1, 0, 0);
    EXPECT_EQ(checkqx(*m_s, QStringLiteral("mifrkd"), QStringLiteral("new")), 0);
}

TEST(PrintCommandTest, DecisionTable)
{
    using A = PrintDecision::Action;
    struct Case {
        int target;
        bool haveSource;
        PrintSource src;
        A action;
        QString report, code;
    };
    const QString none;
    const Case cases[] = {
        {0, true, {false, none, QStringLiteral("X"), none}, A::Message, none, none},
        {1, false, {}, A::Message, none, none},
        {1,
         true,
         {false, QStringLiteral("材料入库单"), QStringLiteral(" ABCDIN202608270001 "), none},
         A::Preview,
         QStringLiteral("入库单"),
         QStringLiteral("ABCDIN202608270001")},
        {1,
         true,
         {false, QStringLiteral("领料出库单"), QStringLiteral("C1"), none},
         A::Preview,
         QStringLiteral("出库单"),
         QStringLiteral("C1")},
        {1,
         true,
         {false, QStringLiteral("返料回仓单"), QStringLiteral("C1"), none},
         A::Preview,
         QStringLiteral("返库单"),
         QStringLiteral("C1")},
        {1,
         true,
         {false, QStringLiteral("材料退货单"), QStringLiteral("C1"), none},
         A::Preview,
         QStringLiteral("退货单"),
         QStringLiteral("C1")},
        {1,
         true,
         {false, QStringLiteral("材料调拨单"), QStringLiteral("C1"), none},
         A::Preview,
         QStringLiteral("调拨出库单"),
         QStringLiteral("C1")},
        {1, true, {false, QStringLiteral("材料入库单"), QStringLiteral("  "), none}, A::Nothing, none, none},
        {2, true, {true, none, none, none}, A::Nothing, none, none},
        {2, true, {false, none, none, none}, A::Preview, QStringLiteral("库存表"), none},
        {3,
         true,
         {false, none, QStringLiteral("ABCDAL202608270002"), none},
         A::Preview,
         QStringLiteral("调拨入库单"),
         QStringLiteral("ABCDAL202608270002")},
        {4,
         true,
         {false, none, QStringLiteral("ABCDIO202608270001"), QStringLiteral("0")},
         A::Preview,
         QStringLiteral("租赁单"),
         QStringLiteral("ABCDIO202608270001")},
        {4,
         true,
         {false, none, QStringLiteral("ABCDIO202608270001"), QStringLiteral("1")},
         A::Preview,
         QStringLiteral("借入单"),
         QStringLiteral("ABCDIO202608270001")},
        {4,
         true,
         {false, none, QStringLiteral("ABCDLE202608270001"), QStringLiteral("0")},
         A::Preview,
         QStringLiteral("归还单"),
         QStringLiteral("ABCDLE202608270001")},
        {4, true, {true, none, QStringLiteral("ABCDIO202608270001"), none}, A::Nothing, none, none},
    };
    for (const Case& c : cases) {
        const PrintDecision d = decidePrint(c.target, c.haveSource ? &c.src : nullptr);
        EXPECT_EQ(d.action, c.action) << c.target << c.report.toStdString();
        EXPECT_EQ(d.report, c.report);
        EXPECT_EQ(d.code, c.code);
        if (c.action == A::Message) {
            EXPECT_EQ(d.message, QStringLiteral("没有发现可用于打印的单据!"));
        }
    }
}

} // namespace
} // namespace clgl::test
