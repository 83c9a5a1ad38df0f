// The delivered data: the main window's menu layout, the command and report catalogues and the
// starter material catalogue.
#include "setup/DeliveredData.h"
#include "db/Database.h"
#include "db/Dialect.h"
#include "session/MenuLayout.h"
#include "support/TestDatabase.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <map>

using namespace clgl;
using namespace Qt::StringLiterals;

namespace {

// The key the menu build hides for a catalogue row: a leading "tool" is dropped.
QString toolNameOf(const QString& cd)
{
    // With the prefix "tool", the catalogue key "tooltolrkd" gives back "tolrkd", the menu entry's
    // key; keys without the prefix pass through unchanged.
    return cd.startsWith(toolKeyPrefix()) ? cd.mid(toolKeyPrefix().size()) : cd;
}

std::map<QString, CommandRow> commandsByKey()
{
    // emplace keeps the first row when keys repeat, so duplicates do not show in this map; the
    // tests count rows per key separately to catch them.
    std::map<QString, CommandRow> out;
    for (const CommandRow& r : commandCatalogue())
        out.emplace(r.cd, r);
    return out;
}

} // namespace

// ---- menu layout ----------------------------------------------------------------------------

TEST(MenuLayout, MenuBarOpensEveryBandThatHasEntries)
{
    const auto& bar = menuBarItems();
    // Eleven menus, from mnufile to mnufile8, in menu-bar order.
    ASSERT_EQ(bar.size(), 11u);
    EXPECT_EQ(bar.front().key, u"mnufile"_s);
    EXPECT_EQ(bar.back().key, u"mnufile8"_s);

    QSet<QString> bands;
    // Each menu opens a band of its own; two menus naming the same band fail here.
    for (const MenuBarItem& m : bar) {
        EXPECT_FALSE(bands.contains(m.band)) << m.band.toStdString();
        bands.insert(m.band);
    }
    // Every entry lives in a band the menu bar opens, the tool bar or the status band, and the
    // entries of one band are contiguous, so the list reads band by band.
    QSet<QString> seen;
    QString current;
    for (const MenuEntry& e : menuEntries()) {
        EXPECT_TRUE(bands.contains(e.band) || e.band == toolBarBand() || e.band == statusBand())
            << e.band.toStdString();
        // A band that turns up again after another band has started means its entries were split.
        if (e.band != current) {
            EXPECT_FALSE(seen.contains(e.band)) << "band split: " << e.band.toStdString();
            seen.insert(e.band);
            current = e.band;
        }
    }
    EXPECT_FALSE(seen.contains(reportMenuBand())); // filled from the report catalogue
    EXPECT_EQ(menuEntries().back().band, statusBand());
    // The list ends with the status band's entry, whose id is 79.
    EXPECT_EQ(menuEntries().back().id, 79);
}

TEST(MenuLayout, KeysAreUniqueAndFound)
{
    QSet<QString> keys;
    for (const MenuEntry& e : menuEntries()) {
        // Unnamed separators have no key and cannot be looked up.
        if (e.key.isEmpty())
            continue;
        EXPECT_FALSE(keys.contains(e.key)) << e.key.toStdString();
        keys.insert(e.key);
        // findMenuEntry returns a pointer into menuEntries itself, so the address has to match,
        // not just the contents.
        EXPECT_EQ(findMenuEntry(e.key), &e);
    }
    EXPECT_EQ(findMenuEntry(QString()), nullptr);
    EXPECT_EQ(findMenuEntry(u"tolpri"_s), nullptr); // keys are case-sensitive
    // Report menu entries are filled from the report catalogue and are not in this static list.
    EXPECT_EQ(findMenuEntry(u"Report-1"_s), nullptr);
}

TEST(MenuLayout, EntriesCarryTheirIdsCaptionsAndButtonTexts)
{
    struct Case {
        const char* key;
        int id;
        QString caption;
        const char* band;
        bool separator;
        QString button;
    };
    // Separators carry no caption. Only tool-bar entries carry button text, and it can differ from
    // the caption, as with tolckd. The capitalised key Tolpri is kept as it stands.
    const Case cases[] = {
        {"mifopen", 2, u"打开工程"_s, "popfile", false, {}},
        {"p2ig1", 46, {}, "pop2", true, {}},
        {"p2ig2", 139, {}, "pop2", true, {}},
        {"mifcd", 37, u"单据查询/修改"_s, "pop2", false, {}},
        {"mifzhlx", 132, u"帐号类型及菜单权限设置"_s, "pop6", false, {}},
        {"tolsp3", 104, u"视频教程3"_s, "pop8", false, {}},
        {"tolopen", 19, u"打开工程"_s, "tolbar", false, u"打开工程"_s},
        {"tolrkd", 20, u"入库"_s, "tolbar", false, u"入库单"_s},
        {"tolckd", 21, u"出库"_s, "tolbar", false, u"领料单"_s},
        {"tolfkd", 22, u"返库"_s, "tolbar", false, u"返库单"_s},
        {"Tolpri", 86, u"打印预览"_s, "tolbar", false, u"打印预览"_s},
        {"tolexit", 53, u"退出系统"_s, "tolbar", false, u"退出"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const MenuEntry* e = findMenuEntry(QString::fromLatin1(c.key));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->id, c.id);
        EXPECT_EQ(e->caption, c.caption);
        EXPECT_EQ(e->band, QString::fromLatin1(c.band));
        EXPECT_EQ(e->separator, c.separator);
        EXPECT_EQ(e->buttonText, c.button);
    }

    // The unnamed separators keep their ids, in band order ("pop4" has one with the same id as
    // "p2ig1").
    QList<int> pop4;
    for (const MenuEntry& e : menuEntries()) {
        if (e.band == u"pop4"_s && e.separator)
            pop4 << e.id;
    }
    // Ids within a band need not rise: these separators read 46, then 45.
    EXPECT_EQ(pop4, (QList<int>{46, 45}));
}

// ---- command catalogue ----------------------------------------------------------------------

TEST(CommandCatalogue, OneRowPerCommandWithUniqueIds)
{
    QHash<QString, int> rowsPerKey;
    QSet<int> ids;
    int lastSort = 0;
    // Every row must have stlb 1, a non-empty caption, a sortid strictly above the one before it
    // (so the first must be above 0) and one of the three availability states in zt.
    for (const CommandRow& r : commandCatalogue()) {
        SCOPED_TRACE(r.cd.toStdString());
        rowsPerKey[r.cd] += 1;
        EXPECT_FALSE(ids.contains(r.id));
        ids.insert(r.id);
        EXPECT_EQ(r.stlb, 1);
        EXPECT_FALSE(r.mc.isEmpty());
        EXPECT_GT(r.sortid, lastSort);
        lastSort = r.sortid;
        EXPECT_TRUE(r.zt == kCommandAlwaysAvailable || r.zt == kCommandOffered || r.zt == kCommandNeverOffered);
    }

    // Every menu, menu entry and tool-bar button is there exactly once, found by the key the
    // menu build derives from the row, in the band the row names.
    auto byKey = commandsByKey();
    for (const MenuBarItem& m : menuBarItems()) {
        // This is an ASSERT because byKey[m.key] below would otherwise insert an empty row for a
        // missing key and compare against its defaults.
        ASSERT_EQ(rowsPerKey.value(m.key), 1) << m.key.toStdString();
        EXPECT_EQ(byKey[m.key].fl, menuBarBand());
        EXPECT_EQ(byKey[m.key].id, m.id);
    }
    // Counts the menu-bar items plus every named entry that is not a separator; matching the
    // catalogue size at the end shows there are no rows beyond these.
    int commands = int(menuBarItems().size());
    for (const MenuEntry& e : menuEntries()) {
        if (e.separator || e.key.isEmpty())
            continue;
        ++commands;
        // Tool-bar entries are catalogued under toolKeyPrefix plus the entry's key, and all others
        // under the key alone.
        const QString cd = e.band == toolBarBand() ? toolKeyPrefix() + e.key : e.key;
        ASSERT_EQ(rowsPerKey.value(cd), 1) << cd.toStdString();
        const CommandRow& r = byKey[cd];
        EXPECT_EQ(toolNameOf(r.cd), e.key);
        EXPECT_EQ(r.fl, e.band);
        EXPECT_EQ(r.id, e.id);
    }
    EXPECT_EQ(int(commandCatalogue().size()), commands);
}

TEST(CommandCatalogue, ToolBarKeysCarryThePrefixAndNoOtherDoes)
{
    for (const CommandRow& r : commandCatalogue()) {
        SCOPED_TRACE(r.cd.toStdString());
        // The prefix and the tool-bar band must go together both ways: a prefixed row outside the
        // tool bar fails, and so does a tool-bar row without the prefix.
        EXPECT_EQ(r.cd.startsWith(toolKeyPrefix()), r.fl == toolBarBand());
    }
    const auto byKey = commandsByKey();
    EXPECT_EQ(byKey.count(u"tooltolrkd"_s), 1u);
    EXPECT_EQ(byKey.count(u"toolTolpri"_s), 1u);
    EXPECT_EQ(byKey.count(u"tooltolsp1"_s), 0u); // a help-menu entry, not a tool-bar button
    EXPECT_EQ(byKey.count(u"tolsp1"_s), 1u);
}

TEST(CommandCatalogue, EntriesAreGroupedUnderTheirMenu)
{
    const auto byKey = commandsByKey();
    QHash<int, QString> menuBandById;
    for (const MenuBarItem& m : menuBarItems())
        menuBandById.insert(m.id, m.band);

    for (const CommandRow& r : commandCatalogue()) {
        SCOPED_TRACE(r.cd.toStdString());
        // Menu rows have no parent (id1 is 0). A menu entry points through id1 at the menu whose
        // band it sits in. Tool-bar rows are not tied to a menu here.
        if (r.fl == menuBarBand()) {
            EXPECT_EQ(r.id1, 0);
        } else if (r.fl != toolBarBand()) {
            ASSERT_TRUE(menuBandById.contains(r.id1));
            EXPECT_EQ(menuBandById.value(r.id1), r.fl);
        }
    }
    // In the rights grid an offered entry shows beneath its menu, so the menu comes first.
    QHash<int, int> sortById;
    for (const CommandRow& r : commandCatalogue())
        sortById.insert(r.id, r.sortid);
    for (const CommandRow& r : commandCatalogue()) {
        if (r.id1 != 0) {
            // The parent's sortid, looked up by its id, must be below the child's; for example, a
            // menu at sortid 10 may hold an entry at sortid 11 but not one at 9.
            EXPECT_LT(sortById.value(r.id1), r.sortid) << r.cd.toStdString();
        }
    }
}

TEST(CommandCatalogue, AlwaysAvailableCommandsStayOutOfTheRightsGrid)
{
    const auto byKey = commandsByKey();
    // Commands expected to be always available, so they are kept out of the rights grid; two of
    // them are tool-bar keys.
    const char* always[] = {"mifopen", "mifexit", "mifgmm", "tolsp1", "tolsp2",      "tolsp3",
                            "tolsp4",  "mifhelp", "mifurl", "mifabo", "tooltolopen", "tooltolexit"};
    for (const char* key : always) {
        SCOPED_TRACE(key);
        auto it = byKey.find(QString::fromLatin1(key));
        ASSERT_NE(it, byKey.end());
        EXPECT_EQ(it->second.zt, kCommandAlwaysAvailable);
    }
    // Both menu entries and whole menus, such as mnufile2 and munview, can be offered in the
    // rights grid.
    const char* offered[] = {"mifrkd", "mifckd", "mifdb", "mifzld", "mifckc", "mifcl", "mnufile2", "munview"};
    for (const char* key : offered) {
        SCOPED_TRACE(key);
        auto it = byKey.find(QString::fromLatin1(key));
        ASSERT_NE(it, byKey.end());
        EXPECT_EQ(it->second.zt, kCommandOffered);
    }

    // A menu that holds an always-available entry must itself stay available: a withheld menu
    // would take the entry away with it.
    QHash<int, int> ztById;
    for (const CommandRow& r : commandCatalogue())
        ztById.insert(r.id, r.zt);
    for (const CommandRow& r : commandCatalogue()) {
        // Only entries under a menu are checked, because menu rows themselves have an id1 of 0.
        if (r.zt == kCommandAlwaysAvailable && r.id1 != 0) {
            EXPECT_EQ(ztById.value(r.id1), kCommandAlwaysAvailable) << r.cd.toStdString();
        }
    }
}

TEST(CommandCatalogue, ToolBarButtonsFollowTheirMenuEntryByCaption)
{
    // The rights grid sets the same right on every command of one caption. So offered commands
    // must have distinct captions, and a caption may only be shared by a menu entry and the
    // tool-bar button that runs the same command.
    QHash<QString, QList<CommandRow>> byCaption;
    for (const CommandRow& r : commandCatalogue())
        byCaption[r.mc] << r;
    for (auto it = byCaption.cbegin(); it != byCaption.cend(); ++it) {
        const auto& rows = it.value();
        SCOPED_TRACE(it.key().toStdString());
        // No more than two commands may share a caption. When two do, one must be a tool-bar
        // button and the other not, and either both are always available or neither is.
        ASSERT_LE(rows.size(), 2);
        if (rows.size() == 2) {
            const bool firstIsTool = rows[0].fl == toolBarBand();
            const CommandRow& tool = firstIsTool ? rows[0] : rows[1];
            const CommandRow& menu = firstIsTool ? rows[1] : rows[0];
            EXPECT_EQ(tool.fl, toolBarBand());
            EXPECT_NE(menu.fl, toolBarBand());
            EXPECT_EQ(tool.zt == kCommandAlwaysAvailable, menu.zt == kCommandAlwaysAvailable);
        }
    }
    // A button that is never offered itself can only be shown through its menu entry.
    for (const CommandRow& r : commandCatalogue()) {
        if (r.fl == toolBarBand() && r.zt == kCommandNeverOffered) {
            SCOPED_TRACE(r.cd.toStdString());
            // The caption group must hold exactly two rows: the button and its menu entry.
            ASSERT_EQ(byCaption.value(r.mc).size(), 2);
        }
    }
    const auto byKey = commandsByKey();
    // tooltolrkd pairs with mifrkd and tooltolcdj with mifcd, so the tool key does not always
    // repeat the menu key.
    EXPECT_EQ(byKey.at(u"tooltolrkd"_s).mc, byKey.at(u"mifrkd"_s).mc);
    EXPECT_EQ(byKey.at(u"tooltolcdj"_s).mc, byKey.at(u"mifcd"_s).mc);
}

// ---- report catalogue -----------------------------------------------------------------------

TEST(ReportCatalogue, NamesAndIdsAreUniqueAndTheMenuIsOrdered)
{
    QSet<QString> names;
    QSet<int> ids;
    QList<int> menuSorts;
    for (const ReportRow& r : reportCatalogue()) {
        SCOPED_TRACE(r.bbmc.toStdString());
        EXPECT_FALSE(names.contains(r.bbmc));
        EXPECT_FALSE(ids.contains(r.bbid));
        names.insert(r.bbmc);
        ids.insert(r.bbid);
        // Only rows of bbtype -3 have their bbsort collected; exactly three must exist, sorted 1,
        // 2, 3 in catalogue order.
        if (r.bbtype == -3)
            menuSorts << r.bbsort;
    }
    EXPECT_EQ(menuSorts, (QList<int>{1, 2, 3}));

    // Report names that must be present in the catalogue.
    const QString asked[] = {u"入库单"_s,     u"出库单"_s,       u"返库单"_s,     u"退货单"_s,       u"调拨出库单"_s,
                             u"调拨入库单"_s, u"租赁单"_s,       u"借入单"_s,     u"归还单"_s,       u"采购单"_s,
                             u"到料记录"_s,   u"钢材到料记录"_s, u"点验单"_s,     u"发料单"_s,       u"动态明细表"_s,
                             u"盘点表"_s,     u"库存表"_s,       u"材料流水表"_s, u"材料流水副表"_s, u"材料流水副表2"_s,
                             u"明细单"_s,     u"对帐单"_s,       u"对帐单副"_s};
    for (const QString& name : asked)
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
}

// ---- starter catalogue ----------------------------------------------------------------------

class StarterCatalogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a fresh empty database that already holds the starter catalogue for
        // template 1.
        m_db = Database::open(m_empty.params());
        writeStarterCatalogue(*m_db, kMbid);
    }

    static constexpr int kMbid = 1;
    test::EmptyDatabase m_empty;
    std::unique_ptr<Database> m_db;
};

TEST_F(StarterCatalogue, CategoryTreeIsConnected)
{
    // Ids are text, so the ordering goes through the dialect's textAsInteger to sort them as
    // numbers; the top categories then come in id order, which must match starterTopCategories
    // exactly.
    const auto cats = m_db->rows(
        u"SELECT id, pid, name FROM material WHERE mbid = :m ORDER BY %1"_s.arg(m_db->dialect().textAsInteger(u"id"_s)),
        {{u"m"_s, kMbid}});
    QHash<QString, QString> parentOf;
    QStringList top;
    for (const Row& c : cats) {
        EXPECT_FALSE(parentOf.contains(c[u"id"_s].toString()));
        parentOf.insert(c[u"id"_s].toString(), c[u"pid"_s].toString());
        if (c[u"pid"_s].toString() == u"-1"_s)
            top << c[u"name"_s].toString();
    }
    EXPECT_GE(top.size(), 8);
    // Joining each list into one string makes a mismatch print both lists in full.
    EXPECT_EQ(top.join(u',').toStdString(), starterTopCategories().join(u',').toStdString());

    QSet<QString> siblingNames;
    for (const Row& c : cats) {
        const QString pid = c[u"pid"_s].toString();
        SCOPED_TRACE(c[u"name"_s].toString().toStdString());
        // Each parent is either the root marker -1 or a category of this template, and every name
        // stays within 20 characters.
        EXPECT_TRUE(pid == u"-1"_s || parentOf.contains(pid));
        EXPECT_LE(c[u"name"_s].toString().size(), 20);
        // The parent id plus the name forms the sibling key, so two categories may share a name
        // only under different parents.
        const QString sibling = pid + u'/' + c[u"name"_s].toString();
        EXPECT_FALSE(siblingNames.contains(sibling));
        siblingNames.insert(sibling);
        bool ok = false;
        // Every category id must parse as an integer, which the numeric ordering above relies on.
        c[u"id"_s].toString().toInt(&ok);
        EXPECT_TRUE(ok);
    }
}

TEST_F(StarterCatalogue, MaterialsAreCompleteAndUnique)
{
    // The cat column counts the categories of the same template whose id equals the material's
    // pid, so 1 means exactly one parent category exists.
    const auto mats = m_db->rows(
        u"SELECT x.id, x.pid, x.name, x.spec, x.unit, x.hsdw, x.hsxs, x.flbh, x.price, x.dedj, x.nbdj, x.pl, "
        u"(SELECT count(*) FROM material m WHERE m.id = x.pid AND m.mbid = x.mbid) AS cat "
        u"FROM materialx x WHERE x.mbid = :m ORDER BY x.pl"_s,
        {{u"m"_s, kMbid}});
    ASSERT_GE(mats.size(), 150u);
    // The row count must equal starterMaterialCount, which the template tests below also use as
    // the expected size of one template.
    EXPECT_EQ(int(mats.size()), starterMaterialCount());

    QSet<int> classes;
    // The material classes of this template; each material's flbh is checked against them.
    for (const Row& r : m_db->rows(u"SELECT id FROM stfl WHERE mbid = :m"_s, {{u"m"_s, kMbid}}))
        classes.insert(r[u"id"_s].toInt());

    QSet<QString> pairs;
    int n = 0;
    for (const Row& r : mats) {
        // Name and spec together identify a material, so the same pair appearing twice fails.
        const QString what = r[u"name"_s].toString() + u' ' + r[u"spec"_s].toString();
        SCOPED_TRACE(what.toStdString());
        EXPECT_EQ(r[u"cat"_s].toInt(), 1) << "material under a missing category";
        EXPECT_FALSE(pairs.contains(what));
        pairs.insert(what);
        EXPECT_FALSE(r[u"name"_s].toString().isEmpty());
        EXPECT_FALSE(r[u"unit"_s].toString().isEmpty());
        EXPECT_GT(r[u"price"_s].toDouble(), 0.0);
        EXPECT_GT(r[u"dedj"_s].toDouble(), 0.0);
        EXPECT_GT(r[u"nbdj"_s].toDouble(), 0.0);
        EXPECT_TRUE(classes.contains(r[u"flbh"_s].toInt()));
        // Conversion unit and factor come together.
        EXPECT_EQ(r[u"hsdw"_s].isNull(), r[u"hsxs"_s].isNull());
        if (!r[u"hsxs"_s].isNull()) {
            EXPECT_GT(r[u"hsxs"_s].toDouble(), 0.0);
        }
        // Ids 1, 2, 3 … in insertion order: the next material id follows the last one inserted.
        EXPECT_EQ(r[u"id"_s].toString(), QString::number(++n));
    }
}

TEST_F(StarterCatalogue, SteelIsClassTwo)
{
    // Class id 2 in stfl must carry this fixed name, and the steel specs below are then looked up
    // by flbh 2.
    EXPECT_EQ(m_db->scalar(u"SELECT mc FROM stfl WHERE id = 2 AND mbid = :m"_s, {{u"m"_s, kMbid}}).toString(),
              u"钢材类"_s);
    const auto steel =
        m_db->rows(u"SELECT name, spec, unit FROM materialx WHERE flbh = 2 AND mbid = :m"_s, {{u"m"_s, kMbid}});
    QSet<QString> specs;
    for (const Row& r : steel)
        specs.insert(r[u"spec"_s].toString());
    for (const QString& s : {u"HPB300 Φ8"_s, u"HRB400 Φ12"_s, u"HRB400 Φ32"_s, u"HRB400E Φ25"_s})
        EXPECT_TRUE(specs.contains(s)) << s.toStdString();
    // Every rebar grade is in the steel class.
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM materialx WHERE spec LIKE 'HRB%' AND flbh <> 2"_s).toInt(), 0);
}

TEST_F(StarterCatalogue, WritingAgainChangesNothing)
{
    // Counts whole tables, so a row added under any template would show.
    const auto count = [this](const QString& table) {
        return m_db->scalar(u"SELECT count(*) FROM %1"_s.arg(table)).toInt();
    };
    const int cats = count(u"material"_s), mats = count(u"materialx"_s), classes = count(u"stfl"_s);
    // A second write of the same template must add nothing to the categories, the materials or the
    // classes.
    writeStarterCatalogue(*m_db, kMbid);
    EXPECT_EQ(count(u"material"_s), cats);
    EXPECT_EQ(count(u"materialx"_s), mats);
    EXPECT_EQ(count(u"stfl"_s), classes);
}

TEST_F(StarterCatalogue, SecondTemplateGetsCategoryIdsOfItsOwn)
{
    // Writing template 2 after template 1 must give it the full material count while leaving no
    // category id used twice across both templates.
    writeStarterCatalogue(*m_db, 2);
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM materialx WHERE mbid = 2"_s).toInt(), starterMaterialCount());
    EXPECT_EQ(
        m_db->scalar(u"SELECT count(*) FROM (SELECT id FROM material GROUP BY id HAVING count(*) > 1) dup"_s).toInt(),
        0);
    // The second template's materials hang under its own categories.
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM materialx x WHERE x.mbid = 2 AND NOT EXISTS "
                           u"(SELECT 1 FROM material m WHERE m.id = x.pid AND m.mbid = 2)"_s)
                  .toInt(),
              0);
}
