#include "util/XlsxExport.h"
#include "support/TestDatabase.h"
#include "support/XlsxReader.h"

#include <QDir>
#include <QFile>

namespace clgl::test {

class ExportTest : public DbTest {};

TEST_F(ExportTest, WritesHeaderRowsAndCellsAndOverwrites)
{
    TableData d;
    d.headerRows = {{QStringLiteral("序号"), QStringLiteral("材料名称"), QStringLiteral("数量")},
                    {QString(), QStringLiteral("name"), QStringLiteral("sl")}};
    d.rows = {{1, QStringLiteral("螺纹钢"), 2.5}, {2, QStringLiteral("水泥 P.O42.5"), QVariant()}};
    m_prompt.setAnswers({false});
    EXPECT_TRUE(exportxls(*m_s, d).isEmpty()); // declined: nothing to open
    const QString path = exportFilePath(m_tdb->home());
    EXPECT_TRUE(path.endsWith(QStringLiteral("材料管理导出文件.xlsx")));
    EXPECT_EQ(m_prompt.texts(),
              QStringList{QStringLiteral("已经成功导出至文件 ") + path + QStringLiteral(" ,打开文件吗?")});
    auto rows = readXlsx(path);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], d.headerRows[0]);
    EXPECT_EQ(rows[2].value(1), QStringLiteral("螺纹钢"));
    EXPECT_EQ(rows[2].value(2).toDouble(), 2.5);
    EXPECT_EQ(rows[3].value(1), QStringLiteral("水泥 P.O42.5"));

    d.rows.pop_back();
    m_prompt.setAnswers({true});
    EXPECT_EQ(exportxls(*m_s, d), path);
    EXPECT_EQ(readXlsx(path).size(), 3u);
}

TEST_F(ExportTest, FailureNamesTheRealFile)
{
    const QString path = exportFilePath(m_tdb->home());
    ASSERT_TRUE(QDir().mkpath(path)); // something that is not a writable file stands in the way
    TableData d;
    d.rows = {{1}};
    EXPECT_TRUE(exportxls(*m_s, d).isEmpty());
    EXPECT_EQ(m_prompt.texts(),
              QStringList{QStringLiteral("导出EXCEL文件失败,请检查 ") + path + QStringLiteral(" 是否已被打开")});
}

} // namespace clgl::test
