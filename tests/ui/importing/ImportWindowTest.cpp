/*
 * UI tests of ImportWindow. A file handed over by ScriptedFileChooser through setFileChooser is
 * read and matched to the target's fields. Each row is checked and shown in a preview with a
 * verdict column. importRows then takes the valid rows after prompting: into the database for the
 * catalogue and opening stock, or into the calling window's grid for receipts and purchase plans.
 * Import windows that other windows open modally are driven through onModal, and pictures are
 * written only when CLGL_SCREENSHOTS names a folder.
 */
#include "core/importing/ImportFiles.h"
#include "core/stock/StockFixture.h"

#include "plans/PurchasePlan.h"
#include "stock/StockQueries.h"
#include "support/ModalDialogs.h"
#include "ui/catalogue/MaterialWindow.h"
#include "ui/importing/ImportPreviewModel.h"
#include "ui/importing/ImportWindow.h"
#include "ui/plans/PurchasePlanWindow.h"
#include "ui/stock/ReceiptWindow.h"
#include "ui/widgets/DialogFileChooser.h"
#include "ui/widgets/EditorGrid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace clgl::test {

namespace {

// Turns plain u"" literals into a QStringList for comparing headers and prompt texts.
QStringList texts(std::initializer_list<const char16_t*> list)
{
    QStringList out;
    for (const char16_t* t : list)
        out << QString::fromUtf16(t);
    return out;
}

// A picture of the window for the documentation (written when CLGL_SCREENSHOTS names a folder).
void screenshot(QWidget& w, const char* file)
{
    // The window is shown and events processed so the grab sees it laid out; the grab is checked
    // even when no folder is set.
    w.show();
    QApplication::processEvents();
    const QPixmap shot = w.grab();
    EXPECT_FALSE(shot.isNull());
    const QString dir = qEnvironmentVariable("CLGL_SCREENSHOTS");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(shot.save(QDir(dir).filePath(QString::fromLatin1(file))));
    }
}

QString cellText(QTableView* v, int row, int column)
{
    return v->model()->index(row, column).data().toString();
}

} // namespace

class ImportWindowTest : public StockTest {
protected:
    void TearDown() override
    {
        // Resetting the chooser keeps it from pointing at m_chooser, which is destroyed with the
        // fixture.
        setFileChooser(nullptr);
        StockTest::TearDown();
    }
    QTemporaryDir m_dir;
    ScriptedFileChooser m_chooser;
};

// The catalogue from a sheet whose name column has a header of its own: the window says which column is
// missing, the operator picks it, the grid shows each row's verdict in red, and "导入" takes the valid
// rows after asking.
TEST_F(ImportWindowTest, CatalogueWithAColumnChosenByHand)
{
    // Six rows: the price "四千" is not a number, one name is empty and the cement row matches a
    // material already in the library, which leaves three valid.
    const QString path =
        writeWorkbook(m_dir.path(), u"材料.xlsx"_s, texts({u"材料类别", u"物料", u"规格型号", u"单位", u"单价"}),
                      {{u"钢材"_s, u"螺纹钢"_s, u"HRB400 Φ12"_s, u"吨"_s, 4100},
                       {u"钢材"_s, u"螺纹钢"_s, u"HRB400 Φ14"_s, u"吨"_s, 4080},
                       {u"钢材"_s, u"盘圆"_s, u"Φ8"_s, u"吨"_s, u"四千"_s},
                       {u"周转材料"_s, u"钢管"_s, u"Φ48×3.5"_s, u"米"_s, 16.5},
                       {u"周转材料"_s, u""_s, u"直角"_s, u"个"_s, 6},
                       {u"水泥制品"_s, u"水泥"_s, u"P.O42.5"_s, u"吨"_s, 420}});
    ImportWindow w(*m_s, {ImportTarget::Catalogue, ImportTarget::OpeningStock});
    QAbstractItemModelTester tester(w.previewView()->model());
    m_chooser.setAnswers({path});
    setFileChooser(&m_chooser);
    w.chooseFile();
    // The name column's header is "物料", so the window asks for it and keeps import disabled.
    EXPECT_EQ(w.summaryLabel()->text(), u"表格中没有[材料名称]列,请选择对应的列"_s);
    EXPECT_FALSE(w.importButton()->isEnabled());

    // Mapping the name field to column 1 runs the checks: 6 rows, 3 valid.
    w.setColumn(importTarget(ImportTarget::Catalogue).fieldIndex(u"name"), 1);
    EXPECT_EQ(w.summaryLabel()->text(), u"共6行,可导入3行,不能导入3行"_s);
    QTableView* v = w.previewView();
    // Column 0 holds the row number and column 9 the verdict; failing verdicts are drawn in red.
    EXPECT_EQ(v->model()->headerData(0, Qt::Horizontal).toString(), u"行号"_s);
    EXPECT_EQ(v->model()->headerData(9, Qt::Horizontal).toString(), u"检查结果"_s);
    EXPECT_EQ(cellText(v, 0, 9), u"可导入"_s);
    EXPECT_EQ(cellText(v, 2, 9), u"请正确输入单价!"_s);
    EXPECT_EQ(cellText(v, 4, 9), u"材料名称不能为空"_s);
    EXPECT_EQ(cellText(v, 5, 9), u"材料库已经存在名称与规格完全相同的材料"_s);
    EXPECT_EQ(v->model()->index(2, 9).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(200, 0, 0));
    screenshot(w, "import-catalogue.png");

    const int before = count(u"materialx"_s);
    // One yes answers the partial-import question, and the success message follows it.
    m_prompt.setAnswers({true});
    ASSERT_TRUE(w.importRows());
    EXPECT_EQ(m_prompt.texts(), texts({u"有3行不能导入,只导入其余的3行吗?", u"成功导入3行"}));
    EXPECT_EQ(count(u"materialx"_s), before + 3);
    // Only categories of imported rows are created: 周转材料 and 钢材, not 水泥制品, whose only row was the
    // duplicate.
    EXPECT_EQ(column(u"SELECT name FROM material WHERE mbid = 1 ORDER BY name"_s), texts({u"周转材料", u"钢材"}));
    // Read again, every row is there now.
    EXPECT_EQ(w.summaryLabel()->text(), u"共6行,可导入0行,不能导入6行"_s);
}

// Opening stock from the catalogue window's import: the date of the opening stock, one "期初入库" receipt.
TEST_F(ImportWindowTest, OpeningStockFromTheCatalogueWindow)
{
    // The CSV is GBK encoded; the quantity "二十" in its second row is not a number, so two of the
    // three rows import.
    const QString path =
        writeFile(m_dir.path(), u"期初.csv"_s,
                  gbk(u"材料名称,规格,单位,库存数量,单价\n水泥,P.O42.5,吨,12,400\n碎石,5-20mm,立方米,二十,128\n"
                      "中砂,,立方米,30,95\n"_s));
    MaterialWindow mw(*m_s);
    m_chooser.setAnswers({path});
    setFileChooser(&m_chooser);
    bool shown = false;
    // onModal drives the window that the catalogue's import button opens modally; switching to
    // opening stock shows the date edit.
    onModal<ImportWindow>([&](ImportWindow& w) {
        shown = true;
        w.setTarget(ImportTarget::OpeningStock);
        w.chooseFile();
        EXPECT_TRUE(w.dateEdit()->isVisible());
        w.dateEdit()->setDate(QDate(2026, 8, 1));
        EXPECT_EQ(w.summaryLabel()->text(), u"共3行,可导入2行,不能导入1行"_s);
        screenshot(w, "import-opening.png");
        // The two scripted answers are used in order by the prompts the import raises.
        m_prompt.setAnswers({true, false});
        EXPECT_TRUE(w.importRows());
        // Rejecting closes the modal window so the button click returns.
        w.reject();
    });
    mw.findChild<QPushButton*>(u"importSheet"_s)->click();
    ASSERT_TRUE(shown);
    // All imported rows share one opening receipt, and the success message names its code.
    const QStringList codes = column(u"SELECT DISTINCT code FROM materin WHERE rklx = '期初入库'"_s);
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(kc(u"101"_s).value(u"kcsl"_s).toDouble(), 12);
    EXPECT_EQ(kc(u"102"_s).value(u"kcsl"_s).toDouble(), 30);
    EXPECT_EQ(m_prompt.texts().last(), u"成功导入2行,单号 "_s + codes.front());
}

// A delivery note into the receipt window: its valid lines follow the lines held, a material already held
// is left out; nothing is saved until the operator saves.
TEST_F(ImportWindowTest, DeliveryNoteIntoTheReceiptGrid)
{
    const QString path = writeWorkbook(m_dir.path(), u"送货单.xlsx"_s,
                                       texts({u"序号", u"品名", u"规格", u"单位", u"实收数量", u"单价(元)", u"金额"}),
                                       {{1, u"水泥"_s, u"P.O42.5"_s, u"袋"_s, 40, 21, 840},
                                        {2, u"碎石"_s, u"5-20mm"_s, u"立方米"_s, 12, 128, 1536},
                                        {3, u"黄沙"_s, u""_s, u"吨"_s, 5, 80, 400}});
    ReceiptWindow rw(*m_s);
    EditorGrid* g = rw.grid();
    // Material 103 is already held before the import.
    rw.takeImportedLines({line(u"103"_s, u"2"_s, u"128"_s)});
    ASSERT_EQ(g->text(0, u"clid"_s), u"103"_s);
    m_chooser.setAnswers({path});
    setFileChooser(&m_chooser);
    onModal<ImportWindow>([&](ImportWindow& w) {
        EXPECT_EQ(w.target(), ImportTarget::Receipt);
        w.chooseFile();
        EXPECT_EQ(cellText(w.previewView(), 2, 9), u"材料[黄沙]不在本项目的材料库中"_s);
        screenshot(w, "import-receipt.png");
        m_prompt.setAnswers({true});
        // Importing here only hands lines to the receipt window.
        w.importRows();
    });
    rw.importSheetButton()->click();
    // The held 103 line stays first, and the note's 水泥 follows as 101 with its own unit and
    // quantity; 碎石, already held, and 黄沙, not in the library, add nothing. The total is 2 × 128 +
    // 40 × 21 = 1096.00, and materin stays empty until the receipt is saved.
    EXPECT_EQ(g->text(0, u"clid"_s), u"103"_s);
    EXPECT_EQ(g->text(0, u"sl"_s), u"2"_s);
    EXPECT_EQ(g->text(1, u"clid"_s), u"101"_s);
    EXPECT_EQ(g->text(1, u"dw"_s), u"袋"_s);
    EXPECT_EQ(g->text(1, u"sl"_s), u"40"_s);
    EXPECT_EQ(g->text(2, u"clid"_s), QString());
    EXPECT_EQ(rw.totalEdit()->text(), u"1096.00"_s);
    EXPECT_EQ(count(u"materin"_s), 0);
    rw.resize(1240, 560);
    screenshot(rw, "import-receipt-lines.png");
}

// The purchase plan window takes the lines; each target's template comes out with its headers.
TEST_F(ImportWindowTest, PlanLinesAndTemplate)
{
    const QString path =
        writeFile(m_dir.path(), u"plan.csv"_s, u"材料名称,规格,计划采购量,计划单价\n水泥,P.O42.5,100,400\n"_s.toUtf8());
    PurchasePlanWindow pw(*m_s);
    m_chooser.setAnswers({path});
    setFileChooser(&m_chooser);
    onModal<ImportWindow>([&](ImportWindow& w) {
        w.chooseFile();
        // Opened from the plan window, the import offers only the plan target.
        EXPECT_EQ(w.targetBox()->count(), 1);
        w.importRows();
    });
    pw.importSheet();
    // The plan's first line is 水泥 as 101, with the planned quantity 100.
    const std::vector<PlanLine> held = pw.plan().lines;
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(held[0].clid, u"101"_s);
    EXPECT_EQ(held[0].quantity, u"100"_s);

    ImportWindow w(*m_s, {ImportTarget::PurchasePlan});
    const QString out = m_dir.filePath(u"模板.xlsx"_s);
    m_chooser.setAnswers({out});
    // The template goes to the path the chooser answers, and its first row lists the plan target's
    // headers.
    w.exportTemplate();
    const SheetData d = readSheet(out);
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.rows.at(0), texts({u"材料名称", u"规格", u"单位", u"数量", u"单价", u"金额", u"材料ID"}));
}

} // namespace clgl::test
