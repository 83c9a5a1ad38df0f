/*
 * Tests adding, renaming and deleting warehouses through the session, with the questions and
 * messages seen by m_prompt. Names are trimmed before the empty and duplicate checks. Deletion
 * runs only after three confirmations and then removes the warehouse's projects with their rows.
 */
#include "core/projects/ProjectFixture.h"
#include "projects/Projects.h"

using namespace Qt::StringLiterals;

namespace clgl::test {

using WarehouseTest = ProjectTest;

TEST_F(WarehouseTest, NamesAreRequiredAndUnique)
{
    const int a = warehouse(u"一号仓库"_s);
    const int b = warehouse(u"二号仓库"_s);

    // A name of only spaces counts as empty, and surrounding spaces do not keep a name from being
    // a duplicate.
    EXPECT_FALSE(addWarehouse(*m_s, u"  "_s, {}));
    EXPECT_EQ(m_prompt.lastText(), u"请输入仓库名称!"_s);
    EXPECT_FALSE(addWarehouse(*m_s, u" 一号仓库 "_s, {}));
    // The duplicate message is an Error when adding, while the same message on update is an Info.
    EXPECT_EQ(m_prompt.records().back().kind, Prompter::Kind::Error);
    EXPECT_EQ(m_prompt.lastText(), u"该仓库名称已经存在"_s);

    EXPECT_FALSE(updateWarehouse(*m_s, b, u"一号仓库"_s, {}));
    EXPECT_EQ(m_prompt.records().back().kind, Prompter::Kind::Info);
    EXPECT_EQ(m_prompt.lastText(), u"该仓库名称已经存在"_s);
    // An empty name on update gets its own message, not the empty-name message of add.
    EXPECT_FALSE(updateWarehouse(*m_s, b, QString(), {}));
    EXPECT_EQ(m_prompt.lastText(), u"请选择要修改的仓库!"_s);

    // keeping its own name while changing the note is allowed
    EXPECT_TRUE(updateWarehouse(*m_s, a, u"一号仓库 "_s, u"东区\n二楼"_s));
    EXPECT_EQ(findWarehouse(*m_db, a)->note, u"东区\n二楼"_s);
    // The note keeps its line break, and the trailing space of the name is trimmed.
    EXPECT_EQ(findWarehouse(*m_db, a)->name, u"一号仓库"_s);
}

TEST_F(WarehouseTest, DeletionAsksThreeTimesAndAnyNoStops)
{
    const int a = warehouse(u"一号仓库"_s);
    // In each round the helper answers Yes refusedAt times and then No. So records holds refusedAt
    // + 1 questions, the warehouse survives, and the last round leaves all three texts.
    for (int refusedAt = 0; refusedAt < 3; ++refusedAt) {
        m_prompt.clear();
        for (int i = 0; i < refusedAt; ++i)
            m_prompt.addAnswer(true);
        m_prompt.addAnswer(false);
        EXPECT_FALSE(deleteWarehouse(*m_s, a));
        EXPECT_EQ(m_prompt.records().size(), size_t(refusedAt + 1));
        EXPECT_TRUE(findWarehouse(*m_db, a));
    }
    const QStringList asked = m_prompt.texts();
    EXPECT_EQ(asked[0], u"您确定要删除[一号仓库]这个仓库吗?"_s);
    EXPECT_TRUE(asked[1].startsWith(u"真的要删除这个仓库 [一号仓库]?\n\n警告:本仓库删除后不能恢复"_s));
    EXPECT_EQ(asked[2], u"即将删除 [一号仓库]仓库及隶属该仓库的所有材料及单据信息,确定吗?"_s);

    m_prompt.clear();
    // Id 0 is refused before any question is asked.
    EXPECT_FALSE(deleteWarehouse(*m_s, 0));
    EXPECT_EQ(m_prompt.lastText(), u"请选择要删除的仓库."_s);
}

TEST_F(WarehouseTest, DeletionRemovesItsProjectsWithAllTheirRowsAndNothingElse)
{
    const int a = warehouse(u"一号仓库"_s);
    const int b = warehouse(u"二号仓库"_s);
    const int p1 = project(u"甲工程"_s, u"A1"_s, a);
    const int p2 = project(u"乙工程"_s, u"B1"_s, b);
    // Each project gets a kc, stbm, pay and xmqx row, so both projects have rows in every table
    // checked below.
    for (const auto& [g, k] : {std::pair{p1, a}, std::pair{p2, b}}) {
        m_db->exec(u"INSERT INTO kc (clid, kcsl, ssgc, ssck) VALUES ('1', 5, :g, :k)"_s, {{u"g"_s, g}, {u"k"_s, k}});
        m_db->exec(u"INSERT INTO stbm (id, xmid, ckid, mc, fwid, sortid, ico) VALUES (:g, :g, :k, 'x', 1, 1, 0)"_s,
                   {{u"g"_s, g}, {u"k"_s, k}});
        m_db->exec(u"INSERT INTO pay (xmid, type, payeeno, payeename) VALUES (:g, 2, 'GY-1', 'x')"_s, {{u"g"_s, g}});
        m_db->exec(u"INSERT INTO xmqx (id, xmid, zhid, zh, xjgc, xgdj, cwgn, sortid, fwid) "
                   "VALUES (:g, :g, 1, 'a', -1, -1, -1, 1, 1)"_s,
                   {{u"g"_s, g}});
    }
    m_prompt.setAnswers({true, true, true});
    ASSERT_TRUE(deleteWarehouse(*m_s, a));

    EXPECT_FALSE(findWarehouse(*m_db, a));
    // Every table keyed by xmid loses p1's rows and keeps p2's. The xmb, xmsy and xmgcxx rows come
    // from project creation itself.
    for (const char* t : {"xmb", "xmsy", "xmgcxx", "xmqx", "stbm", "pay"}) {
        const QString table = QString::fromLatin1(t);
        EXPECT_EQ(count(u"SELECT count(*) FROM %1 WHERE xmid = :x"_s.arg(table), {{u"x"_s, p1}}), 0) << t;
        EXPECT_GT(count(u"SELECT count(*) FROM %1 WHERE xmid = :x"_s.arg(table), {{u"x"_s, p2}}), 0) << t;
    }
    // kc is checked by warehouse: a's row is gone and b's stays.
    EXPECT_EQ(count(u"SELECT count(*) FROM kc WHERE ssck = :k"_s, {{u"k"_s, a}}), 0);
    EXPECT_EQ(count(u"SELECT count(*) FROM kc WHERE ssck = :k"_s, {{u"k"_s, b}}), 1);
}

} // namespace clgl::test
