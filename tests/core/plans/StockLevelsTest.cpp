/*
 * Tests the stock warning levels kept per material in cljh. The tests cover adding a level once
 * per material, editing the minimum, maximum and planned columns one at a time, listing with an
 * optional name filter, deleting after confirmation, the edit right, and the opening reminder that
 * appears when stock reaches the minimum.
 */
#include "PlanFixture.h"

#include "db/Database.h"
#include "plans/StockLevels.h"
#include "projects/ProjectOpening.h"

namespace clgl::test {

using StockLevelsTest = PlanTest;

TEST_F(StockLevelsTest, MinimumLevelRaisesTheOpeningReminder)
{
    const QString reminder = u"注意:系统发现有材料库存已经达到了该材料的计划设定值,是否现在查看?"_s;
    stockUp(u"101"_s, 5);
    ASSERT_TRUE(addStockLevel(*m_s, u"101"_s));
    struct Case {
        QString min;
        bool reminded;
    };
    // Stock is 5: a minimum of 10 is reached and reminds, while 4 is not reached, and 0 and an
    // empty value give no reminder either.
    for (const Case& c : {Case{u"10"_s, true}, Case{u"0"_s, false}, Case{u""_s, false}, Case{u"4"_s, false}}) {
        SCOPED_TRACE(c.min.toStdString());
        ASSERT_TRUE(setStockLevel(*m_s, u"101"_s, LevelColumn::Min, c.min));
        m_prompt.clear();
        EXPECT_EQ(runReminders(*m_s).texts.contains(reminder), c.reminded);
    }
}

TEST_F(StockLevelsTest, PickEditAndDelete)
{
    ASSERT_TRUE(addStockLevel(*m_s, u"101"_s));
    EXPECT_FALSE(addStockLevel(*m_s, u"101"_s));
    EXPECT_EQ(m_prompt.texts(), QStringList{u"该材料已经设置了预警计划"_s});
    ASSERT_TRUE(addStockLevel(*m_s, u"103"_s));

    // Each edit writes its own column only, so two seats editing different levels keep both.
    auto other = m_tdb->connect();
    ASSERT_TRUE(setStockLevel(*m_s, u"101"_s, LevelColumn::Max, u"500"_s));
    // A second connection writes zxyj between the two edits; the value survives because each edit
    // touches only its own column.
    other->exec(u"UPDATE cljh SET zxyj = 20 WHERE clid = '101'"_s);
    ASSERT_TRUE(setStockLevel(*m_s, u"101"_s, LevelColumn::Planned, u"300"_s));
    auto levels = stockLevels(*m_s);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].clmc, u"水泥"_s);
    EXPECT_EQ(levels[0].zdyj.toDouble(), 500);
    EXPECT_EQ(levels[0].zxyj.toDouble(), 20);
    EXPECT_EQ(levels[0].jhyj.toDouble(), 300);
    EXPECT_TRUE(levels[1].zdyj.isNull());

    m_prompt.clear();
    EXPECT_FALSE(setStockLevel(*m_s, u"101"_s, LevelColumn::Max, u"5吨"_s));
    EXPECT_EQ(m_prompt.texts(), QStringList{u"请正确输入预警数量"_s});
    // The filter 水 keeps only the one matching material.
    EXPECT_EQ(stockLevels(*m_s, u"水"_s).size(), 1u);
    EXPECT_EQ(stockLevels(*m_s, u"水"_s)[0].zdyj.toDouble(), 500);

    m_prompt.clear();
    // The first delete is declined at the confirmation and keeps the row; the second is confirmed.
    m_prompt.setAnswers({false, true});
    EXPECT_FALSE(deleteStockLevel(*m_s, u"103"_s));
    EXPECT_TRUE(deleteStockLevel(*m_s, u"103"_s));
    EXPECT_EQ(m_prompt.texts(), QStringList(2, u"确定要删除该材料的预警计划吗?"_s));
    EXPECT_EQ(stockLevels(*m_s).size(), 1u);

    // Edits need the window's "edit" right.
    m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
               "VALUES (2001, 0, 0, 'mifjh', '', '', 0, 1, 0, 1, 0, 1, 1)"_s);
    m_prompt.clear();
    EXPECT_FALSE(setStockLevel(*m_s, u"101"_s, LevelColumn::Max, u"1"_s));
    EXPECT_EQ(m_prompt.texts(), QStringList{kNoRightMessage});
    EXPECT_EQ(stockLevels(*m_s)[0].zdyj.toDouble(), 500);
}

} // namespace clgl::test
