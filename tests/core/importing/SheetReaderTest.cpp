#include "ImportFiles.h"

#include "importing/SheetReader.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace clgl::test {

namespace {

QStringList cells(std::initializer_list<const char16_t*> texts)
{
    QStringList out;
    for (const char16_t* t : texts)
        out << QString::fromUtf16(t);
    return out;
}

// A minimal workbook part by part: the sheet XML given, one shared string table, no styles.
QByteArray workbookWithSheet(const QByteArray& sheetXml, const QByteArray& shared = {})
{
    std::vector<std::pair<QString, QByteArray>> members = {
        {u"[Content_Types].xml"_s, "<Types/>"},
        {u"xl/workbook.xml"_s,
         "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {u"xl/_rels/workbook.xml.rels"_s,
         "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {u"xl/worksheets/sheet1.xml"_s, sheetXml},
    };
    if (!shared.isEmpty())
        members.push_back({u"xl/sharedStrings.xml"_s, shared});
    return zipOf(members);
}

} // namespace

class SheetReaderTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
};

// What the program's own writer writes comes back cell for cell: texts, numbers in plain decimals, and
// empty cells as empty texts.
TEST_F(SheetReaderTest, ReadsBackWhatTheProgramsWriterWrote)
{
    const QString path = writeWorkbook(m_dir.path(), u"a.xlsx"_s, cells({u"材料名称", u"规格", u"数量", u"单价"}),
                                       {{u"水泥"_s, u"P.O42.5"_s, 10, 420.5},
                                        {u"中砂"_s, QVariant(), 0.1 + 0.2, 1e-7},
                                        {u"钢筋"_s, u"Φ12"_s, 123456789012.0, -3}});
    const SheetData d = readSheet(path);
    ASSERT_TRUE(d.ok()) << d.error.toStdString();
    EXPECT_EQ(d.sheets, QStringList{u"Sheet1"_s});
    ASSERT_EQ(d.rows.size(), 4u);
    EXPECT_EQ(d.rows[0], cells({u"材料名称", u"规格", u"数量", u"单价"}));
    EXPECT_EQ(d.rows[1], cells({u"水泥", u"P.O42.5", u"10", u"420.5"}));
    EXPECT_EQ(d.rows[2], cells({u"中砂", u"", u"0.3", u"0.0000001"}));
    EXPECT_EQ(d.rows[3], cells({u"钢筋", u"Φ12", u"123456789012", u"-3"}));
}

// Dates by their number format (built-in and custom), formulas by the value saved with them, a chosen
// sheet by its name, rows left empty kept in their place.
TEST_F(SheetReaderTest, DatesFormulasAndAChosenSheet)
{
    const QString path = QDir(m_dir.path()).filePath(u"b.xlsx"_s);
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* first = workbook_add_worksheet(wb, "首页");
    worksheet_write_string(first, 0, 0, "not this one", nullptr);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "送货单");
    lxw_format* iso = workbook_add_format(wb);
    format_set_num_format(iso, "yyyy\"年\"m\"月\"d\"日\"");
    lxw_format* builtin = workbook_add_format(wb);
    format_set_num_format_index(builtin, 14);
    lxw_datetime day = {2026, 8, 27, 0, 0, 0};
    worksheet_write_datetime(ws, 0, 0, &day, iso);
    worksheet_write_datetime(ws, 0, 1, &day, builtin);
    worksheet_write_number(ws, 0, 2, 46261, nullptr); // the same serial, shown as a number
    worksheet_write_formula_num(ws, 2, 0, "=B3*C3", nullptr, 12.5);
    worksheet_write_formula_str(ws, 2, 1, "=\"水\"&\"泥\"", nullptr, "水泥");
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    const SheetData d = readSheet(path, u"送货单"_s);
    ASSERT_TRUE(d.ok()) << d.error.toStdString();
    EXPECT_EQ(d.sheets, cells({u"首页", u"送货单"}));
    EXPECT_EQ(d.sheet, u"送货单"_s);
    ASSERT_EQ(d.rows.size(), 3u);
    EXPECT_EQ(d.rows[0], cells({u"2026-08-27", u"2026-08-27", u"46261"}));
    EXPECT_TRUE(d.rows[1].isEmpty());
    EXPECT_EQ(d.rows[2], cells({u"12.5", u"水泥"}));

    EXPECT_EQ(readSheet(path).rows.at(0), QStringList{u"not this one"_s});
    EXPECT_EQ(readSheet(path, u"无此表"_s).error, u"工作簿中没有名为[无此表]的工作表"_s);
}

// A .csv in UTF-8 (with or without the mark) or GBK reads the same; quoted fields keep their commas,
// quotes and line breaks.
TEST_F(SheetReaderTest, CsvInUtf8AndGbk)
{
    const QString text = u"材料名称,规格,数量,备注\r\n水泥,P.O42.5,10,\"袋装, \"\"散装\"\"\"\r\n"
                         "\r\n中砂,,2.5,\"两行\n备注\"\r\n"_s;
    const std::vector<QStringList> expected = {cells({u"材料名称", u"规格", u"数量", u"备注"}),
                                               cells({u"水泥", u"P.O42.5", u"10", u"袋装, \"散装\""}),
                                               {},
                                               cells({u"中砂", u"", u"2.5", u"两行\n备注"})};
    EXPECT_EQ(gbk(u"水泥"_s), QByteArray("\xCB\xAE\xC4\xE0"));
    const std::pair<const char*, QByteArray> files[] = {
        {"utf8", text.toUtf8()},
        {"utf8 with mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"gbk", gbk(text)},
    };
    for (const auto& [label, bytes] : files) {
        const SheetData d = readSheet(writeFile(m_dir.path(), u"c.csv"_s, bytes));
        ASSERT_TRUE(d.ok()) << label;
        EXPECT_EQ(d.rows, expected) << label;
    }
    // A tab-separated sheet, as copied out of a spreadsheet program.
    const SheetData tabs = readSheetBytes(u"材料名称\t数量\n水泥\t1,5\n"_s.toUtf8());
    EXPECT_EQ(tabs.rows.at(1), cells({u"水泥", u"1,5"}));
}

// The outside file is bounded: its size, what it unpacks to, its rows and columns; a file that is no
// workbook and a part that declares entities are refused with their reason, nothing read.
TEST_F(SheetReaderTest, RefusesWhatItMustNotRead)
{
    SheetLimits small;
    small.maxRows = 3;
    small.maxColumns = 4;
    small.maxUnpackedBytes = 4000;
    const QByteArray bigSheet = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>" + QByteArray(8000, '7') +
                                "</v></c></row></sheetData></worksheet>";
    const QByteArray entities = "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                                "\"&a;&a;&a;&a;&a;&a;\">]><worksheet><sheetData><row r=\"1\"><c r=\"A1\" "
                                "t=\"inlineStr\"><is><t>&b;</t></is></c></row></sheetData></worksheet>";
    const struct {
        const char* label;
        QByteArray bytes;
        SheetLimits limits;
        QString error;
    } cases[] = {
        {"rows of a csv", "a\nb\nc\nd\n", small, u"表格超过3行,不能导入"_s},
        {"columns of a csv", "a,b,c,d,e\n", small, u"表格超过4列,不能导入"_s},
        {"file size", QByteArray(300, 'x'), {200, 200, 10, 10}, u"文件超过0MB,不能导入"_s},
        {"a row far down",
         workbookWithSheet("<worksheet><sheetData><row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c></row>"
                           "</sheetData></worksheet>"),
         small, u"表格超过3行,不能导入"_s},
        {"a column far right",
         workbookWithSheet("<worksheet><sheetData><row r=\"1\"><c r=\"XFD1\"><v>1</v></c></row></sheetData>"
                           "</worksheet>"),
         small, u"表格超过4列,不能导入"_s},
        {"unpacks too large", workbookWithSheet(bigSheet), small, u"表格解压后超过0MB,不能导入"_s},
        {"not a workbook", "PK\x03\x04garbage", {}, u"不是有效的Excel工作簿(.xlsx)文件"_s},
        {"a zip without a workbook", zipOf({{u"a.txt"_s, "hello"}}), {}, u"不是有效的Excel工作簿(.xlsx)文件"_s},
    };
    for (const auto& c : cases) {
        const SheetData d = readSheetBytes(c.bytes, {}, c.limits);
        EXPECT_EQ(d.error, c.error) << c.label;
        EXPECT_TRUE(d.rows.empty()) << c.label;
    }
    const SheetData dtd = readSheetBytes(workbookWithSheet(entities));
    EXPECT_TRUE(dtd.error.startsWith(u"表格文件内容有误"_s)) << dtd.error.toStdString();
    EXPECT_TRUE(dtd.rows.empty());
}

// Shared strings with rich-text runs read as their text without the phonetic guide; inline strings and
// cells without a reference fill the next column.
TEST_F(SheetReaderTest, SharedAndInlineStrings)
{
    const QByteArray shared = "<sst><si><t>水泥</t></si><si><r><t>螺纹</t></r><r><t>钢</t></r><rPh><t> luo</t></rPh>"
                              "</si></sst>";
    const QByteArray sheet = "<worksheet><sheetData><row><c t=\"s\"><v>1</v></c><c t=\"s\"><v>0</v></c>"
                             "<c t=\"inlineStr\"><is><t>袋</t></is></c><c t=\"b\"><v>1</v></c><c t=\"s\"><v>9</v></c>"
                             "</row></sheetData></worksheet>";
    const SheetData d = readSheetBytes(workbookWithSheet(sheet, shared));
    ASSERT_TRUE(d.ok()) << d.error.toStdString();
    EXPECT_EQ(d.rows.at(0), cells({u"螺纹钢", u"水泥", u"袋", u"TRUE", u""}));
}

TEST(PlainNumberTest, NeverAnExponent)
{
    const std::pair<double, const char16_t*> cases[] = {
        {0, u"0"},
        {-0.0, u"0"},
        {12.5, u"12.5"},
        {1e-7, u"0.0000001"},
        {1e15, u"1000000000000000"},
        {0.1 + 0.2, u"0.3"},
        {-3, u"-3"},
        {123456.789, u"123456.789"},
    };
    for (const auto& [v, text] : cases)
        EXPECT_EQ(plainNumber(v), QString::fromUtf16(text)) << v;
}

} // namespace clgl::test
