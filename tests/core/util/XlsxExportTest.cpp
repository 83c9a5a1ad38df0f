/*
 * Checks the spreadsheet export against a signed-in test database. The file lands under a fixed
 * name in the program folder and holds the header rows followed by the data rows. A second export
 * replaces it, and both the open-file question and the failure message name that exact path.
 */
#include "util/XlsxExport.h"
#include "support/TestDatabase.h"
#include "support/XlsxReader.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace clgl::test {

class ExportTest : public DbTest {};

TEST_F(ExportTest, WritesHeaderRowsAndCellsAndOverwrites)
{
    TableData d;
    d.headerRows = {{u"序号"_s, u"材料名称"_s, u"数量"_s}, {QString(), u"name"_s, u"sl"_s}};
    d.rows = {{1, u"螺纹钢"_s, 2.5}, {2, u"水泥 P.O42.5"_s, QVariant()}};
    // The scripted prompter answers No to the open-file question, so exportxls returns an empty
    // path even though the file was written.
    m_prompt.setAnswers({false});
    EXPECT_TRUE(exportxls(m_s->home, m_s->prompt, d).isEmpty()); // declined: nothing to open
    const QString path = exportFilePath(m_tdb->home());
    EXPECT_TRUE(path.endsWith(u"材料管理导出文件.xlsx"_s));
    EXPECT_EQ(m_prompt.texts(), QStringList{u"已经成功导出至文件 "_s + path + u" ,打开文件吗?"_s});
    auto rows = readXlsx(path);
    // Two header rows plus two data rows; the second data row still appears although its quantity
    // is null.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], d.headerRows[0]);
    EXPECT_EQ(rows[2].value(1), u"螺纹钢"_s);
    EXPECT_EQ(rows[2].value(2).toDouble(), 2.5);
    EXPECT_EQ(rows[3].value(1), u"水泥 P.O42.5"_s);

    // Exporting again with one data row fewer to the same path must leave 3 rows, so the file is
    // replaced rather than appended to.
    d.rows.pop_back();
    m_prompt.setAnswers({true});
    EXPECT_EQ(exportxls(m_s->home, m_s->prompt, d), path);
    EXPECT_EQ(readXlsx(path).size(), 3u);
}

TEST_F(ExportTest, FailureNamesTheRealFile)
{
    const QString path = exportFilePath(m_tdb->home());
    ASSERT_TRUE(QDir().mkpath(path)); // something that is not a writable file stands in the way
    TableData d;
    d.rows = {{1}};
    // The failed export returns no path, and its only prompt is the failure message naming the
    // intended file.
    EXPECT_TRUE(exportxls(m_s->home, m_s->prompt, d).isEmpty());
    EXPECT_EQ(m_prompt.texts(), QStringList{u"导出EXCEL文件失败,请检查 "_s + path + u" 是否已被打开"_s});
}

} // namespace clgl::test
