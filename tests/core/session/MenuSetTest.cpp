// The menu build for an account type, the report menu, the print command and the rights check.
#include "session/MenuSet.h"
#include "operators/AccountTypeService.h"
#include "session/MenuLayout.h"
#include "session/PrintCommand.h"
#include "session/Rights.h"
#include "support/TestDatabase.h"

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

QStringList keys(const char* text)
{
    // Empty parts are skipped, so extra spaces give no empty keys.
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

class MenuSetTest : public DbTest {
protected:
    int newType()
    {
        // Adds an account type and expects a positive type id.
        const int lb = addAccountType(*m_s, u"仓管员"_s, 1);
        EXPECT_GT(lb, 0);
        return lb;
    }
    void addRight(int lb, const QString& cd, const QString& fl, int xs, int mr = 0, int add = 0)
    {
        // Function-static counter: every stkz row added in the process gets its own id above 1000,
        // across all tests.
        static int id = 1000;
        // The edit, zf and del rights are always 0. Only xs, mr and the new right vary.
        m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
                   "VALUES (:id, :lb, 0, :cd, '', :fl, 1, :xs, :mr, :n, 0, 0, 0)"_s,
                   {{u"id"_s, ++id},
                    {u"lb"_s, lb},
                    {u"cd"_s, cd},
                    {u"fl"_s, fl},
                    {u"xs"_s, xs},
                    {u"mr"_s, mr},
                    {u"n"_s, add}});
    }
};

TEST_F(MenuSetTest, StartUpAndForm1)
{
    // Before any project is open, only file, open and exit are visible.
    EXPECT_EQ(visibleKeys(startupMenuState()), keys("mnufile mifopen mifexit"));
    EXPECT_EQ(startupMenuState().windowCaption, u"青杉工程项目材料管理  当前工程:(当前未打开工程)"_s);

    // An operator keeps the start-up menus until a project is open.
    EXPECT_EQ(visibleKeysFor(*m_db, 3, 1), keys("mnufile mifopen mifexit"));

    MenuState admin = startupMenuState();
    // Type 0 with a site title. The caption becomes the title plus a suffix, the open entry is
    // renamed, and the tool bar stays off.
    menusetForm1(admin, 0, u"某某材料管理"_s);
    EXPECT_EQ(visibleKeys(admin),
              keys("mnufile mifnew mifopen mifsaveas mifexit mnufile5 mifgmm mnufile6 mifck mifzhlx mifczy "
                   "mifmb mifzcx mifrz mnufile8 tolsp1 tolsp2 tolsp3 tolsp4 mifhelp mifurl mifabo"));
    EXPECT_EQ(admin.captions.value(u"mifopen"_s), u"工程管理"_s);
    EXPECT_EQ(admin.windowCaption, u"某某材料管理--系统管理员操作"_s);
    EXPECT_FALSE(admin.toolBar);
}

TEST_F(MenuSetTest, Form2HidesByRightsToolPrefixAndMissingSiteRecordRow)
{
    // Rows with xs 0 in the pop2, tolbar and barmenu bands hide their entry, button or whole menu.
    // For the tool bar, the key without its "tool" prefix is hidden. An mr 1 row keeps its entry,
    // a pop3 row changes nothing, and an unknown key is ignored. The hidden menu entry mifckd does
    // not hide the button tolbar:tolckd. Tool-bar buttons appear as "tolbar:" keys.
    const int lb = newType();
    addRight(lb, u"mifckd"_s, u"pop2"_s, 0);       // a menu entry
    addRight(lb, u"tooltolrkd"_s, u"tolbar"_s, 0); // a tool-bar button
    addRight(lb, u"mnufile10"_s, u"barmenu"_s, 0); // a whole menu
    addRight(lb, u"toolmifpb"_s, u"pop4"_s, 0);    // "tool" prefix outside the tool bar
    addRight(lb, u"mifth"_s, u"pop2"_s, 0, 1);     // mr 1: never hidden
    addRight(lb, u"mifdb"_s, u"pop3"_s, 0);        // another band: ignored
    addRight(lb, u"mifcl"_s, u"pop4"_s, 1);        // shown
    addRight(lb, u"nosuch"_s, u"pop4"_s, 0);       // unknown key: ignored
    // No row for "mifdyd": the five site-record entries go.
    EXPECT_EQ(visibleKeysFor(*m_db, lb, 2),
              keys("mnufile mifnew mifopen mifsave mifgl mifsaveas mifexit "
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
    addRight(lb, u"mifdyd"_s, u"pop2"_s, 0, 1);
    // The mere presence of a mifdyd row brings the entries back, whatever its xs and mr.
    const QStringList withRow = visibleKeysFor(*m_db, lb, 2);
    for (const char* k : {"mifdyd", "mifflqd", "mifdlgc", "mifdljl", "mifdtmx"})
        EXPECT_TRUE(withRow.contains(QString::fromLatin1(k))) << k;
}

TEST_F(MenuSetTest, SeededTypeShowsOnlyWhatIsGranted)
{
    const int lb = newType();
    // ensureRights seeds rights rows for the new type and returns a positive number.
    EXPECT_GT(ensureRights(*m_s, lb), 0);
    const int rkd = m_db->scalar(u"SELECT id FROM stcd WHERE cd = 'mifrkd'"_s).toInt();
    // Looks up the command id in stcd and sets five flags, only the first two of them true.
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
        EXPECT_TRUE(i.key.startsWith(u"Report-"_s));
        captions << i.caption;
    }
    // The captions equal the bbmc values of stbb rows with bbtype -3, in bbsort order.
    EXPECT_EQ(captions, column(u"SELECT bbmc FROM stbb WHERE bbtype = -3 ORDER BY bbsort"_s));
    EXPECT_EQ(reportIdOfKey(u"Report-101"_s), u"101"_s);
    // reportIdOfKey strips the "Report-" prefix and gives an empty string for any other key.
    EXPECT_TRUE(reportIdOfKey(u"mifrkd"_s).isEmpty());
    m_db->exec(u"UPDATE stbb SET bbtype = 0"_s);
    // Once no row has bbtype -3, the report menu is empty.
    EXPECT_TRUE(reportMenu(*m_db).empty());
}

TEST_F(MenuSetTest, RightsCheck)
{
    const int lb = newType();
    // mifrkd is shown and has the new right. mifckd has the new right but is not shown.
    addRight(lb, u"mifrkd"_s, u"pop2"_s, 1, 0, 1);
    addRight(lb, u"mifckd"_s, u"pop2"_s, 0, 0, 1); // right set but not shown
    struct Case {
        int qslb;
        const char* key;
        const char* right;
        int expected;
    };
    // checkqx gives 1 only when the type's row is shown and grants the asked right. So mifrkd
    // allows new but not edit, and mifckd refuses new because it is hidden. A key without a row,
    // an empty key and type -1 all give 0. Type 0 with no row of its own gives 1 even for zf.
    const Case cases[] = {
        {lb, "mifrkd", "new", 1}, {lb, "mifrkd", "edit", 0}, {lb, "mifckd", "new", 0}, {lb, "mifth", "new", 0},
        {lb, "", "new", 0},       {-1, "mifrkd", "new", 0},  {0, "mifrkd", "zf", 1}, // the administrator without a row
                                                                                     // of its own
    };
    for (const Case& c : cases) {
        m_prompt.clear();
        // The fixture's session is copied so that changing qslb does not affect it.
        Session t = *m_s;
        t.qslb = c.qslb;
        EXPECT_EQ(checkqx(t, QString::fromLatin1(c.key), QString::fromLatin1(c.right)), c.expected) << c.key << c.right;
        // Each refusal shows kNoRightMessage once, and each grant shows nothing.
        EXPECT_EQ(m_prompt.texts(), c.expected ? QStringList() : QStringList{kNoRightMessage});
    }
    // A row of the administrator's own decides for it.
    addRight(0, u"mifrkd"_s, u"pop2"_s, 1, 0, 0);
    // This administrator row is shown but lacks the new right, so it refuses.
    EXPECT_EQ(checkqx(*m_s, u"mifrkd"_s, u"new"_s), 0);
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
    // Target 0, or target 1 without a source, gives the message. Target 1 picks the report from
    // the source's second field and trims the code; a blank code gives Nothing. Target 2 previews
    // the stock report unless the first flag is set. Target 3 previews one report for the code.
    // Target 4 picks the report from the code and, for one kind of code, from the fourth field. A
    // set first flag gives Nothing.
    const Case cases[] = {
        {0, true, {false, none, u"X"_s, none}, A::Message, none, none},
        {1, false, {}, A::Message, none, none},
        {1,
         true,
         {false, u"材料入库单"_s, u" ABCDIN202608270001 "_s, none},
         A::Preview,
         u"入库单"_s,
         u"ABCDIN202608270001"_s},
        {1, true, {false, u"领料出库单"_s, u"C1"_s, none}, A::Preview, u"出库单"_s, u"C1"_s},
        {1, true, {false, u"返料回仓单"_s, u"C1"_s, none}, A::Preview, u"返库单"_s, u"C1"_s},
        {1, true, {false, u"材料退货单"_s, u"C1"_s, none}, A::Preview, u"退货单"_s, u"C1"_s},
        {1, true, {false, u"材料调拨单"_s, u"C1"_s, none}, A::Preview, u"调拨出库单"_s, u"C1"_s},
        {1, true, {false, u"材料入库单"_s, u"  "_s, none}, A::Nothing, none, none},
        {2, true, {true, none, none, none}, A::Nothing, none, none},
        {2, true, {false, none, none, none}, A::Preview, u"库存表"_s, none},
        {3, true, {false, none, u"ABCDAL202608270002"_s, none}, A::Preview, u"调拨入库单"_s, u"ABCDAL202608270002"_s},
        {4, true, {false, none, u"ABCDIO202608270001"_s, u"0"_s}, A::Preview, u"租赁单"_s, u"ABCDIO202608270001"_s},
        {4, true, {false, none, u"ABCDIO202608270001"_s, u"1"_s}, A::Preview, u"借入单"_s, u"ABCDIO202608270001"_s},
        {4, true, {false, none, u"ABCDLE202608270001"_s, u"0"_s}, A::Preview, u"归还单"_s, u"ABCDLE202608270001"_s},
        {4, true, {true, none, u"ABCDIO202608270001"_s, none}, A::Nothing, none, none},
    };
    for (const Case& c : cases) {
        // With no source, decidePrint receives a null pointer.
        const PrintDecision d = decidePrint(c.target, c.haveSource ? &c.src : nullptr);
        EXPECT_EQ(d.action, c.action) << c.target << c.report.toStdString();
        EXPECT_EQ(d.report, c.report);
        EXPECT_EQ(d.code, c.code);
        if (c.action == A::Message) {
            // Every Message outcome carries this one fixed text.
            EXPECT_EQ(d.message, u"没有发现可用于打印的单据!"_s);
        }
    }
}

} // namespace
} // namespace clgl::test
