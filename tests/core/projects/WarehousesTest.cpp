#include "core/projects/ProjectFixture.h"
#include "projects/Projects.h"

namespace clgl::test {

using WarehouseTest = ProjectTest;

TEST_F(WarehouseTest, NamesAreRequiredAndUnique)
{
    const int a = warehouse(QStringLiteral("一号仓库"));
    const int b = warehouse(QStringLiteral("二号仓库"));

    EXPECT_FALSE(addWarehouse(*m_s, QStringLiteral("  "), {}));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("请输入仓库名称!"));
    EXPECT_FALSE(addWarehouse(*m_s, QStringLiteral(" 一号仓库 "), {}));
    EXPECT_EQ(m_prompt.records().back().kind, Prompter::Kind::Error);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该仓库名称已经存在"));

    EXPECT_FALSE(updateWarehouse(*m_s, b, QStringLiteral("一号仓库"), {}));
    EXPECT_EQ(m_prompt.records().back().kind, Prompter::Kind::Info);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该仓库名称已经存在"));
    EXPECT_FALSE(updateWarehouse(*m_s, b, QString(), {}));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("请选择要修改的仓库!"));

    // keeping its own name while changing the note is allowed
    EXPECT_TRUE(updateWarehouse(*m_s, a, QStringLiteral("一号仓库 "), QStringLiteral("东区\n二楼")));
    EXPECT_EQ(findWarehouse(*m_db, a)->note, QStringLiteral("东区\n二楼"));
    EXPECT_EQ(findWarehouse(*m_db, a)->name, QStringLiteral("一号仓库"));
}

TEST_F(WarehouseTest, DeletionAsksThreeTimesAndAnyNoStops)
{
    const int a = warehouse(QStringLiteral("一号仓库"));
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
    EXPECT_EQ(asked[0], QStringLiteral("您确定要删除[一号仓库]这个仓库吗?"));
    EXPECT_TRUE(asked[1].startsWith(QStringLiteral("真的要删除这个仓库 [一号仓库]?\n\n警告:本仓库删除后不能恢复")));
    EXPECT_EQ(asked[2], QStringLiteral("即将删除 [一号仓库]仓库及隶属该仓库的所有材料及单据信息,确定吗?"));

    m_prompt.clear();
    EXPECT_FALSE(deleteWarehouse(*m_s, 0));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("请选择要删除的仓库."));
}

TEST_F(WarehouseTest, DeletionRemovesItsProjectsWithAllTheirRowsAndNothingElse)
{
    const int a = warehouse(QStringLiteral("一号仓库"));
    const int b = warehouse(QStringLiteral("二号仓库"));
    const int p1 = project(QStringLiteral("甲工程"), QStringLiteral("A1"), a);
    const int p2 = project(QStringLiteral("乙工程"), QStringLiteral("B1"), b);
    for (const auto& [g, k] : {std::pair{p1, a}, std::pair{p2, b}}) {
        m_db->exec(QStringLiteral("INSERT INTO kc (clid, kcsl, ssgc, ssck) VALUES ('1', 5, :g, :k)"),
                   {{QStringLiteral("g"), g}, {QStringLiteral("k"), k}});
        m_db->exec(QStringLiteral(
                       "INSERT INTO stbm (id, xmid, ckid, mc, fwid, sortid, ico) VALUES (:g, :g, :k, 'x', 1, 1, 0)"),
                   {{QStringLiteral("g"), g}, {QStringLiteral("k"), k}});
        m_db->exec(QStringLiteral("INSERT INTO pay (xmid, type, payeeno, payeename) VALUES (:g, 2, 'GY-1', 'x')"),
                   {{QStringLiteral("g"), g}});
        m_db->exec(QStringLiteral("INSERT INTO xmqx (id, xmid, zhid, zh, xjgc, xgdj, cwgn, sortid, fwid) "
                                  "VALUES (:g, :g, 1, 'a', -1, -1, -1, 1, 1)"),
                   {{QStringLiteral("g"), g}});
    }
    m_prompt.setAnswers({true, true, true});
    ASSERT_TRUE(deleteWarehouse(*m_s, a));

    EXPECT_FALSE(findWarehouse(*m_db, a));
    for (const char* t : {"xmb", "xmsy", "xmgcxx", "xmqx", "stbm", "pay"}) {
        const QString table = QString::fromLatin1(t);
        EXPECT_EQ(
            count(QStringLiteral("SELECT count(*) FROM %1 WHERE xmid = :x").arg(table), {{QStringLiteral("x"), p1}}), 0)
            << t;
        EXPECT_GT(
            count(QStringLiteral("SELECT count(*) FROM %1 WHERE xmid = :x").arg(table), {{QStringLiteral("x"), p2}}), 0)
            << t;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kc WHERE ssck = :k"), {{QStringLiteral("k"), a}}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kc WHERE ssck = :k"), {{QStringLiteral("k"), b}}), 1);
}

} // namespace clgl::test
