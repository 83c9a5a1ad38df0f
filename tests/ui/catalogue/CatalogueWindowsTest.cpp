/*
 * Widget tests for the catalogue windows run against a fixture database that SetUp fills with two
 * classes, three categories and four materials, one of them under the supplementary category -2.
 * The windows covered are the material tree and editable grid, the class list, the material
 * picker, the mix-ratio editor and the template browser. Dialogs are driven through
 * setDialogRunner callbacks and through MaterialPicker's exec hook. Prompts come from m_prompt's
 * scripted answers, and the texts it records are checked. TearDown clears the picker hook so a
 * lambda from one test never runs in the next, and pictures are written only when
 * CLGL_SCREENSHOT_DIR names a folder.
 */
#include "core/catalogue/CatalogueFixture.h"
#include "support/XlsxReader.h"
#include "ui/catalogue/ClassWindow.h"
#include "ui/catalogue/MaterialGridModel.h"
#include "ui/catalogue/MaterialWindow.h"
#include "ui/catalogue/MixRatioWindow.h"
#include "ui/catalogue/NameDialog.h"
#include "ui/catalogue/TemplateDialogs.h"
#include "ui/catalogue/TemplateWindow.h"
#include "ui/widgets/MaterialPicker.h"
#include "util/XlsxExport.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>

namespace clgl::test {
using namespace Qt::StringLiterals;

namespace {
// Saves what a window looks like when CLGL_SCREENSHOT_DIR names a folder (the docs pictures).
void snapshot(QWidget& w, const QString& file)
{
    // The grab is checked on every run; the file is written only when the variable names a folder.
    const QString dir = qEnvironmentVariable("CLGL_SCREENSHOT_DIR");
    const QPixmap pix = w.grab();
    EXPECT_FALSE(pix.isNull());
    if (!dir.isEmpty())
        pix.save(QDir(dir).filePath(file));
}

// Fills the name box of a name dialog and presses "确定".
std::function<bool(QDialog&)> typeName(const QString& text)
{
    // The text is captured by value because the runner is called after typeName returns; the cast
    // assumes the dialog handed over is a NameDialog, and the result reports whether confirm
    // accepted it.
    return [text](QDialog& d) {
        auto& n = static_cast<NameDialog&>(d);
        n.nameBox()->setText(text);
        n.confirm();
        return d.result() == QDialog::Accepted;
    };
}
} // namespace

class CatalogueWindowsTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // Two classes, ids 1 and 2; the class column later takes a value such as "2:钢材类" built
        // from these.
        m_db->exec(u"INSERT INTO stfl (id, mc, mbid) VALUES (1, '水泥类', 1), (2, '钢材类', 1)"_s);
        // A parent of -1 puts a category at the root; material 4 sits under -2, the supplementary
        // category checked later.
        category(u"1"_s, u"-1"_s, u"钢材"_s);
        category(u"2"_s, u"-1"_s, u"水泥"_s);
        category(u"3"_s, u"1"_s, u"螺纹钢"_s);
        material(u"1"_s, u"3"_s, u"螺纹钢"_s, u"HRB400 Φ12"_s);
        material(u"2"_s, u"3"_s, u"螺纹钢"_s, u"HRB400 Φ16"_s);
        material(u"3"_s, u"2"_s, u"普通硅酸盐水泥"_s, u"P.O42.5"_s);
        material(u"4"_s, u"-2"_s, u"临时补充材料"_s, u"-"_s, u"件"_s);
    }
    void TearDown() override
    {
        MaterialPicker::setExecHook({});
        CatalogueTest::TearDown();
    }
};

TEST_F(CatalogueWindowsTest, MaterialWindowMainPath)
{
    MaterialWindow w(*m_s);
    // The tester checks the grid model's consistency through every change this test makes.
    QAbstractItemModelTester tester(w.model());
    ASSERT_EQ(w.tree()->topLevelItemCount(), 2);
    EXPECT_EQ(w.tree()->topLevelItem(0)->childCount(), 2);

    // a category: its sub-category appears, its materials fill the grid
    ASSERT_TRUE(w.selectCategoryById(u"1"_s));
    // Category 1 is selected first so its sub-category 3 is loaded before it is looked up.
    ASSERT_TRUE(w.selectCategoryById(u"3"_s));
    EXPECT_EQ(w.model()->rowCount(), 2);

    // a new row becomes a material by its name, then takes a class from the drop-down text
    w.addMaterial();
    const int row = w.model()->rowCount() - 1;
    // Until the row has a name, its other cells are refused with a prompt.
    EXPECT_FALSE(w.model()->setData(w.model()->index(row, MaterialGridModel::Spec), u"Φ20"_s));
    EXPECT_EQ(m_prompt.lastText(), u"材料名称不能为空"_s);
    // Naming the row creates the material; its id, 5, follows the four materials from SetUp.
    ASSERT_TRUE(w.model()->setData(w.model()->index(row, MaterialGridModel::Name), u"螺纹钢"_s));
    const QString id = w.model()->index(row, MaterialGridModel::Id).data().toString();
    EXPECT_EQ(id, u"5"_s);
    // The class is set as "id:name" text: the display role shows the name, the edit role keeps the
    // whole text, and the table stores class 2 in flbh with category 3 as pid.
    ASSERT_TRUE(w.model()->setData(w.model()->index(row, MaterialGridModel::Class), u"2:钢材类"_s));
    EXPECT_EQ(w.model()->index(row, MaterialGridModel::Class).data().toString(), u"钢材类"_s);
    EXPECT_EQ(w.model()->index(row, MaterialGridModel::Class).data(Qt::EditRole).toString(), u"2:钢材类"_s);
    EXPECT_EQ(column(u"SELECT pid || '/' || flbh FROM materialx WHERE id = '5'"_s), QStringList({u"3/2"_s}));

    // a category under the selected one through the name dialog
    w.setDialogRunner(typeName(u"盘螺"_s));
    // The runner types the name and confirms, so the new category goes under the selected category
    // 3.
    w.addCategory();
    EXPECT_EQ(column(u"SELECT name FROM material WHERE pid = '3'"_s), QStringList({u"盘螺"_s}));
    EXPECT_EQ(w.tree()->currentItem()->childCount(), 1);

    // "补充材料": its materials are listed and edited, nothing is added there
    ASSERT_TRUE(w.selectCategoryById(u"-2"_s));
    EXPECT_EQ(w.model()->rowCount(), 1);
    m_prompt.clear();
    // In the supplementary category both adds are refused, each with its own prompt, and the grid
    // keeps its one row.
    w.addMaterial();
    w.addCategory();
    EXPECT_EQ(m_prompt.texts(),
              QStringList({u"补充材料分类只能修改已补充的材料属性,不能进行添加"_s, u"已达最大层数限制,不能添加."_s}));
    EXPECT_EQ(w.model()->rowCount(), 1);
    EXPECT_TRUE(w.model()->setData(w.model()->index(0, MaterialGridModel::Unit), u"个"_s));

    // delete a row after both confirmations
    ASSERT_TRUE(w.selectCategoryById(u"3"_s));
    // Two yes answers pass both confirmations; the grid goes from three rows (materials 1, 2 and
    // the new 5) to two, and material 1 leaves materialx.
    m_prompt.setAnswers({true, true});
    w.deleteRow(0);
    EXPECT_EQ(w.model()->rowCount(), 2);
    EXPECT_EQ(column(u"SELECT count(*) FROM materialx WHERE id = '1'"_s), QStringList({u"0"_s}));

    // The query narrows the grid to the single cement material.
    w.query(u"水泥"_s);
    EXPECT_EQ(w.model()->rowCount(), 1);
    // Collapsing still leaves the top-level item expanded.
    w.collapseAll();
    EXPECT_TRUE(w.tree()->topLevelItem(0)->isExpanded());

    ASSERT_TRUE(w.selectCategoryById(u"3"_s));
    w.resize(1000, 560);
    snapshot(w, u"catalogue.png"_s);
}

TEST_F(CatalogueWindowsTest, TheGridsContextMenuExportsItWithItsHeaderRow)
{
    // Giving material 1 class 2 lets its exported row show a class name.
    m_db->exec(u"UPDATE materialx SET flbh = 2 WHERE id = '1'"_s);
    MaterialWindow w(*m_s);
    ASSERT_TRUE(w.selectCategoryById(u"1"_s));
    ASSERT_TRUE(w.selectCategoryById(u"3"_s));
    auto* grid = w.findChild<QTableView*>(u"materialGrid"_s);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->contextMenuPolicy(), Qt::ActionsContextMenu);
    QAction* exportExcel = grid->findChild<QAction*>(u"exportExcel"_s);
    ASSERT_TRUE(exportExcel);
    EXPECT_EQ(exportExcel->text(), u"导出EXCEL"_s);
    EXPECT_TRUE(grid->actions().contains(exportExcel));

    m_prompt.setAnswers({false}); // exported; not opened
    exportExcel->trigger();
    EXPECT_TRUE(m_prompt.lastText().startsWith(u"已经成功导出至文件"_s)) << m_prompt.lastText().toStdString();
    // The file holds the header row and the two materials of category 3.
    const auto rows = readXlsx(exportFilePath(m_s->home));
    ASSERT_EQ(rows.size(), 3u);
    // The expected header lists only visible columns, so hidden ones are left out of the export.
    QStringList header;
    for (int c = 0; c < w.model()->columnCount(); ++c) {
        if (!grid->isColumnHidden(c))
            header << w.model()->headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(rows[0], header);
    EXPECT_TRUE(rows[1].contains(u"HRB400 Φ12"_s)) << rows[1].join(u'|').toStdString();
    EXPECT_TRUE(rows[1].contains(u"钢材类"_s)) << rows[1].join(u'|').toStdString(); // the class's name, not its id
    EXPECT_TRUE(rows[2].contains(u"HRB400 Φ16"_s));
}

TEST_F(CatalogueWindowsTest, ClassWindowAddsAndRenames)
{
    ClassWindow w(*m_s);
    EXPECT_EQ(w.list()->topLevelItemCount(), 2);
    // A runner that types a name lets newClass add a third class.
    w.setDialogRunner(typeName(u"木材类"_s));
    w.newClass();
    EXPECT_EQ(w.list()->topLevelItemCount(), 3);
    w.list()->setCurrentItem(w.list()->topLevelItem(1)); // 钢材类
    // This runner fails the test if called: renaming the system class must be refused with a
    // prompt before any dialog opens.
    w.setDialogRunner([](QDialog&) {
        ADD_FAILURE() << "the steel class opened its dialog";
        return false;
    });
    w.renameClass();
    EXPECT_EQ(m_prompt.lastText(), u"该类别为系统类别,不能修改!"_s);
}

TEST_F(CatalogueWindowsTest, PickerScreenshot)
{
    MaterialPicker p(*m_s);
    // Opening category 1 and then 3 shows the two rebar materials before the picture is taken.
    p.reload({PickMode::Catalogue, false, false, {}});
    p.openCategoryById(u"1"_s);
    p.openCategoryById(u"3"_s);
    p.resize(900, 480);
    snapshot(p, u"picker.png"_s);
}

TEST_F(CatalogueWindowsTest, MixRatioWindowSavesThroughThePicker)
{
    // Material 10 is the concrete that the first picker search finds.
    material(u"10"_s, u"2"_s, u"混凝土"_s, u"C30"_s, u"m3"_s);
    MixRatioWindow w(*m_s);
    // The hook runs in place of the picker's modal wait; picking a row hands the material back,
    // and the composite box then shows its name and spec.
    MaterialPicker::setExecHook([](MaterialPicker& p) {
        p.search(u"混凝土"_s);
        p.pickRow(0);
    });
    w.newRatio();
    EXPECT_EQ(w.compositeBox()->text(), u"混凝土(C30)"_s);
    // Rows 0, 0 and 1 of category 3 are materials 1, 1 and 2; the repeated pick adds no line, so
    // the third grid row stays empty.
    MaterialPicker::setExecHook([](MaterialPicker& p) {
        p.openCategoryById(u"1"_s);
        p.openCategoryById(u"3"_s);
        p.pickRow(0);
        p.pickRow(0);
        p.pickRow(1);
    });
    w.pickComponents();
    EXPECT_EQ(w.grid()->item(0, MixRatioWindow::Name)->text(), u"螺纹钢"_s);
    EXPECT_EQ(w.grid()->item(1, MixRatioWindow::Id)->text(), u"2"_s);
    EXPECT_TRUE(w.grid()->item(2, MixRatioWindow::Id)->text().isEmpty()); // a second pick of one material: one line
    // Saving is refused while any picked component has no quantity.
    EXPECT_FALSE(w.save());
    EXPECT_EQ(m_prompt.lastText(), u"请正确输入所需数量."_s);
    w.grid()->item(0, MixRatioWindow::Quantity)->setText(u"0.5"_s);
    w.grid()->item(1, MixRatioWindow::Quantity)->setText(u"0.25"_s);
    EXPECT_TRUE(w.save());
    EXPECT_EQ(w.ratioList()->topLevelItemCount(), 1);
    // Reloading the saved ratio fills a ten-row grid and keeps the entered quantities.
    w.loadRatio(0);
    EXPECT_EQ(w.grid()->rowCount(), 10);
    EXPECT_EQ(w.grid()->item(1, MixRatioWindow::Quantity)->text(), u"0.25"_s);

    // a material with a stock row here cannot become a composite
    stock(u"3"_s, u"2"_s, 1);
    EXPECT_FALSE(w.setComposite({u"普通硅酸盐水泥"_s, u"P.O42.5"_s, u"t"_s, u"3"_s, u"2"_s}));
    EXPECT_EQ(m_prompt.lastText(), u"该材料有库存记录,不能作为主配材料"_s);
    // The refused material leaves the concrete picked earlier in place.
    EXPECT_EQ(w.compositeBox()->text(), u"混凝土(C30)"_s);
}

TEST_F(CatalogueWindowsTest, TemplateWindowOpensTheDefaultFileAndAddsACategory)
{
    TemplateWindow w(*m_s);
    ASSERT_NE(w.templateItem(1), nullptr);
    w.openTemplate(1);
    ASSERT_NE(w.file(), nullptr);
    EXPECT_GT(w.grid()->rowCount(), 0);
    EXPECT_EQ(w.grid()->columnCount(), 9);
    QTreeWidgetItem* root = w.categoryTree()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    ASSERT_GT(root->childCount(), 0);
    const QString top = root->child(0)->data(0, Qt::UserRole).toString();
    ASSERT_TRUE(w.selectNodeById(top));
    // Selecting a top node switches the grid from the nine material columns to three category
    // columns.
    EXPECT_EQ(w.grid()->columnCount(), 3);
    EXPECT_EQ(w.grid()->horizontalHeaderItem(2)->text(), u"类别名称"_s);

    const int before = w.grid()->rowCount();
    // The runner accepts the dialog itself when confirm returns true, and hands the result back to
    // newItem.
    w.setDialogRunner([](QDialog& d) {
        auto& c = static_cast<TemplateCategoryDialog&>(d);
        c.nameBox()->setText(u"新的下级"_s);
        if (c.confirm())
            c.accept();
        return d.result() == QDialog::Accepted;
    });
    w.newItem();
    EXPECT_EQ(w.grid()->rowCount(), before + 1);
    // The new category is written to the opened template file's database.
    EXPECT_EQ(w.file()->db().scalar(u"SELECT count(*) FROM material WHERE name = '新的下级'"_s).toInt(), 1);

    w.resize(1180, 620);
    w.selectNodeById(top);
    snapshot(w, u"templates.png"_s);
}

} // namespace clgl::test
