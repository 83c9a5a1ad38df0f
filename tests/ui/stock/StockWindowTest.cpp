/*
 * Tests the stock receipt and issue windows against a seeded test database, driving them the way
 * an operator would. Each test builds a window on the shared session, fills its EditorGrid through
 * pickByName and type(), and answers questions through the scripted m_prompt. It then checks both
 * what the window shows and what reached the database. The stock() helper saves a receipt directly
 * so a test can start with stock on hand. The tests cover totals and conversions, stock checks on
 * issue, plan import, closing questions and a save whose statement fails.
 */
#include "plans/PurchasePlan.h"
#include "stock/Issue.h"
#include "stock/Receipt.h"
#include "support/ModalDialogs.h"
#include "support/TestDatabase.h"
#include "support/WindowInput.h"
#include "ui/stock/IssueWindow.h"
#include "ui/stock/ReceiptWindow.h"
#include "ui/stock/SideListPanel.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/MaterialPicker.h"
#include "ui/widgets/StaffPicker.h"
#include "ui/widgets/SupplierPicker.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace clgl::test {

// A project with its warehouse open in the session, the rights to save receipts and issues, three
// catalogue materials, a supplier and a staff member of a department.
class StockWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, because it opens m_db and m_s, which every insert below
        // relies on.
        DbTest::SetUp();
        // Seeds the rows the windows read: a warehouse tied to project 1, the two rights rows,
        // three catalogue materials (102 carries a 1.45 conversion to 吨) and department 2 of that
        // warehouse.
        for (const char* sql :
             {"INSERT INTO ck (id, name, note) VALUES (1, '一号仓库', '')",
              "INSERT INTO xmb (xmid, xmmc, noid, id1, sortid, fwid) VALUES (1, '一号工程', 0, 0, 1, 1)",
              "INSERT INTO xmsy (xmid, ckid) VALUES (1, 1)",
              "INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
              "VALUES (901, 0, 0, 'mifrkd', '', '', 0, 1, 0, 1, 1, 1, 1)",
              "INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
              "VALUES (902, 0, 0, 'mifckd', '', '', 0, 1, 0, 1, 1, 1, 1)",
              "INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) VALUES ('101', '7', '水泥', 'P.O42.5', "
              "'吨', 420, 1)",
              "INSERT INTO materialx (id, pid, name, spec, unit, hsdw, hsxs, price, mbid) "
              "VALUES ('102', '7', '中砂', '', '立方米', '吨', 1.45, 95, 1)",
              "INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) VALUES ('103', '7', '碎石', '5-20mm', "
              "'立方米', 128, 1)",
              "INSERT INTO stbm (id, xmid, ckid, mc, fwid, sortid, ico) VALUES (2, 1, 1, '一工区', 1, 1, 0)"})
            m_db->exec(QString::fromUtf8(sql));
        // This pay row is the only one the supplier picker and the saved receipts' supplier can
        // resolve to.
        m_db->exec(u"INSERT INTO pay (xmid, type, payeeno, payeename) VALUES (1, 2, '0001', '青山建材')"_s);
        // The staff row's bmid 2 matches the stbm department, which is what the issue window later
        // reports as departmentId.
        m_db->exec(
            u"INSERT INTO pay (xmid, type, payeeno, payeename, bm, bmid) VALUES (1, 0, '0002', '张三', '一工区', 2)"_s);
        m_s->project.ssgc = 1;
        m_s->project.ssck = 1;
        // The djsb prefix opens every document code the windows show, so the code checks depend on
        // it.
        m_s->project.djsb = u"0A01"_s;
        m_s->project.mbid = 1;
        // Any question a test has not scripted gets No, so an unexpected prompt can't confirm a
        // save or a close.
        m_prompt.setDefaultAnswer(false);
    }
    void TearDown() override
    {
        // Clears the hook that pickByName installs, so a queue of picks left unused can't leak
        // into the next test.
        MaterialPicker::setExecHook({});
        DbTest::TearDown();
    }

    // Picks these materials (by name) through the picker, one after the other.
    void stock(const QString& clid, const QString& name, const QString& q)
    {
        // Saves a one-line receipt straight through saveReceipt, with no window, taking spec, unit
        // and price from the catalogue row of clid.
        Receipt r;
        r.header.ondate = m_clock.today();
        r.header.supp = u"青山建材"_s;
        ReceiptLine l;
        l.clid = clid;
        l.name = name;
        l.sl = q;
        const Row m = m_db->row(u"SELECT spec, unit, price FROM materialx WHERE id = :c"_s, {{u"c"_s, clid}}).value();
        l.spec = m.value(u"spec"_s).toString();
        l.dw = m.value(u"unit"_s).toString();
        l.sum1 = m.value(u"price"_s).toString();
        r.lines = {l};
        // The save asks whether to print; answering No keeps it from printing, and clearing
        // afterwards leaves the test with an empty prompt record.
        m_prompt.setAnswers({false});
        ASSERT_TRUE(saveReceipt(*m_s, r).saved());
        m_prompt.clear();
    }
    double kcsl(const QString& clid)
    {
        // Reads the on-hand quantity that saves write to kc for one material id.
        return m_db->scalar(u"SELECT kcsl FROM kc WHERE clid = :c"_s, {{u"c"_s, clid}}).toDouble();
    }
};

TEST_F(StockWindowTest, ReceiptTypedIntoTheWindowIsSavedWhole)
{
    ReceiptWindow w(*m_s);
    EXPECT_EQ(w.objectName(), u"FrmRKD"_s);
    // A fresh receipt window takes the next code, which begins with the session's djsb prefix;
    // after a save the trailing serial moves from 0001 to 0002.
    EXPECT_EQ(w.codeLabel()->text(), u"0A01IN202608270001"_s);
    EXPECT_EQ(w.grid()->lineCount(), ReceiptWindow::kFreshLines);
    EXPECT_TRUE(w.importButton()->isEnabled());

    // The same material picked twice fills one line.
    pickByName({u"水泥"_s, u"中砂"_s, u"水泥"_s});
    w.pickMaterials();
    EditorGrid& g = *w.grid();
    EXPECT_EQ(g.text(0, u"name"_s), u"水泥"_s);
    EXPECT_EQ(g.text(0, u"sum1"_s), u"420"_s);
    EXPECT_EQ(g.text(1, u"name"_s), u"中砂"_s);
    EXPECT_TRUE(g.text(2, u"name"_s).isEmpty());

    type(g, 0, u"sl"_s, u"10"_s);
    type(g, 0, u"sum1"_s, u"400"_s);
    type(g, 1, u"sl"_s, u"4"_s);
    // Choosing 吨 for 中砂 pulls its catalogue factor 1.45 into hsxs, and hssl is the quantity times
    // it: 4 × 1.45 = 5.8.
    type(g, 1, u"hsdw"_s, u"吨"_s); // the catalogue's conversion fills both cells
    EXPECT_EQ(g.text(1, u"hsxs"_s), u"1.45"_s);
    EXPECT_EQ(g.text(1, u"hssl"_s), u"5.8"_s);
    // A hand-typed material.
    type(g, 2, u"name"_s, u"止水钢板"_s);
    type(g, 2, u"dw"_s, u"米"_s);
    type(g, 2, u"sl"_s, u"5"_s);
    type(g, 2, u"sum1"_s, u"2.5"_s);
    EXPECT_EQ(g.text(2, u"sum2"_s), u"12.5"_s);
    // The total is the sum of quantity × price over the lines: 10×400 + 4×95 + 5×2.5 = 4000 + 380
    // + 12.5 = 4392.50.
    EXPECT_EQ(w.totalEdit()->text(), u"4392.50"_s);

    // Registers what to do when the SupplierPicker opens modally: select and choose the first
    // child of the tree's first top-level item.
    onModal<SupplierPicker>([](SupplierPicker& p) {
        QTreeWidgetItem* s = p.tree()->topLevelItem(0)->child(0);
        p.click(s);
        p.choose(s);
    });
    w.pickSupplier();
    EXPECT_EQ(w.supplierEdit()->text(), u"青山建材"_s);

    m_prompt.setAnswers({false});
    // The joined prompt texts are printed on failure, so a refused save shows its reason.
    ASSERT_TRUE(w.save()) << m_prompt.texts().join(u'|').toStdString();
    EXPECT_EQ(m_prompt.texts(), QStringList{u"是否打印本单"_s});
    EXPECT_EQ(column(u"SELECT name FROM materin ORDER BY clh"_s), (QStringList{u"水泥"_s, u"中砂"_s, u"止水钢板"_s}));
    // All three lines share one gysid, so the chosen supplier was written to every line.
    EXPECT_EQ(column(u"SELECT DISTINCT gysid FROM materin"_s).size(), 1);
    EXPECT_EQ(column(u"SELECT hssl FROM materin WHERE clid = '102'"_s), QStringList{u"5.8"_s});
    EXPECT_EQ(kcsl(u"101"_s), 10);
    EXPECT_EQ(kcsl(u"102"_s), 4);
    // The hand-typed material has no catalogue id, yet it still gets a stock row, filed under pid
    // -2.
    EXPECT_EQ(column(u"SELECT pid FROM kc WHERE clid NOT IN ('101', '102')"_s), QStringList{u"-2"_s});

    // Reset to a new document; the side list shows the materials just received.
    EXPECT_EQ(w.codeLabel()->text(), u"0A01IN202608270002"_s);
    EXPECT_TRUE(g.text(0, u"name"_s).isEmpty());
    EXPECT_TRUE(w.supplierEdit()->text().isEmpty());
    EXPECT_EQ(w.totalEdit()->text(), u"0.00"_s); // money always shows two decimals
    // The side list now holds the three materials of the receipt just saved.
    EXPECT_EQ(w.sideList()->rows().size(), 3u);
}

TEST_F(StockWindowTest, ReceiptAmountsSideListAndClosing)
{
    stock(u"101"_s, u"水泥"_s, u"3"_s);
    ReceiptWindow w(*m_s);
    EditorGrid& g = *w.grid();
    ASSERT_EQ(w.sideList()->rows().size(), 1u);
    // Taking a side-list row fills the line and the supplier, and removes that row from the list.
    w.takeFromSideList(0);
    EXPECT_EQ(g.text(0, u"clid"_s), u"101"_s);
    EXPECT_EQ(w.supplierEdit()->text(), u"青山建材"_s);
    EXPECT_EQ(w.sideList()->rows().size(), 0u);
    w.runQuery();
    // After runQuery the row is listed again, but taking it a second time is refused because the
    // grid already holds that material.
    w.takeFromSideList(0);
    EXPECT_EQ(m_prompt.lastText(), u"本材料名已存在"_s);

    type(g, 0, u"sl"_s, u"5"_s);
    type(g, 0, u"sum1"_s, u"2.5"_s);
    EXPECT_EQ(w.totalEdit()->text(), u"12.50"_s);
    w.paidEdit()->setText(u"10"_s);
    emit w.paidEdit()->editingFinished();
    // The amount owed is the total less the paid amount: 12.50 − 10 = 2.50.
    EXPECT_EQ(w.owedEdit()->text(), u"2.50"_s);
    g.setCurrentCell(0, 1);
    // Deleting lines asks first; Yes removes the current row, which leaves one line fewer than a
    // fresh window and a zero total.
    m_prompt.setAnswers({true});
    w.deleteLines();
    EXPECT_EQ(w.totalEdit()->text(), u"0.00"_s);
    EXPECT_EQ(g.lineCount(), ReceiptWindow::kFreshLines - 1);

    // A picked line whose name is changed is matched anew on saving.
    pickByName({u"碎石"_s});
    w.pickMaterials();
    EXPECT_EQ(g.text(0, u"clid"_s), u"103"_s);
    type(g, 0, u"name"_s, u"碎石子"_s);
    // Renaming a picked line drops its catalogue id, so the save matches the line by its new name.
    EXPECT_TRUE(g.text(0, u"clid"_s).isEmpty());

    // Closing with lines asks; No keeps the window.
    w.show();
    m_prompt.clear();
    m_prompt.setAnswers({false});
    EXPECT_FALSE(w.close());
    EXPECT_EQ(m_prompt.texts(), QStringList{u"不保存已输入的内容,并退出本窗口,确定吗?"_s});
    m_prompt.setAnswers({true});
    EXPECT_TRUE(w.close());
}

TEST_F(StockWindowTest, IssueRefusedForStockKeepsEveryLine)
{
    stock(u"101"_s, u"水泥"_s, u"10"_s);
    stock(u"103"_s, u"碎石"_s, u"20"_s);
    IssueWindow w(*m_s);
    EXPECT_EQ(w.objectName(), u"FrmCKD"_s);
    EXPECT_EQ(w.codeLabel()->text(), u"0A01OU202608270001"_s);
    EditorGrid& g = *w.grid();
    pickByName({u"碎石"_s, u"水泥"_s});
    w.pickMaterials();
    EXPECT_EQ(g.text(1, u"name"_s), u"水泥"_s);
    // In the issue window a picked material's name cell is locked, so a line can't be renamed away
    // from the stock it draws on.
    EXPECT_FALSE(g.item(1, g.columnOf(u"name"_s))->flags() & Qt::ItemIsEditable);
    type(g, 0, u"sl"_s, u"4"_s);
    type(g, 1, u"sl"_s, u"11"_s);

    // Without a receiver nothing is checked further.
    EXPECT_FALSE(w.save());
    EXPECT_EQ(m_prompt.texts(), QStringList{u"请选择领料人!"_s});

    onModal<StaffPicker>([](StaffPicker& p) {
        QTreeWidgetItem* dept = p.tree()->topLevelItem(0)->child(0);
        p.click(dept);
        p.choose(dept->child(0));
    });
    w.pickReceiver();
    EXPECT_EQ(w.receiverEdit()->text(), u"张三"_s);
    EXPECT_EQ(w.departmentEdit()->text(), u"一工区"_s);
    EXPECT_EQ(w.departmentId(), u"2"_s);

    m_prompt.clear();
    EXPECT_FALSE(w.save());
    // 水泥's 11 is more than the 10 on hand. The save stops on it, moves the cursor to that row and
    // writes nothing, so even 碎石's valid 4 leaves its stock at 20.
    EXPECT_EQ(m_prompt.texts(), QStringList{u"[水泥]库存不足,库存量为[10],不能完成本次操作."_s});
    EXPECT_EQ(g.currentRow(), 1);
    EXPECT_EQ(g.text(0, u"sl"_s), u"4"_s);
    EXPECT_EQ(g.text(1, u"sl"_s), u"11"_s);
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM materout"_s).toInt(), 0);
    EXPECT_EQ(kcsl(u"103"_s), 20);
}

TEST_F(StockWindowTest, IssueOfTheWholeStockAsksAndBothAnswersHold)
{
    stock(u"101"_s, u"水泥"_s, u"10"_s);
    IssueWindow w(*m_s);
    EditorGrid& g = *w.grid();
    pickByName({u"水泥"_s});
    w.pickMaterials();
    type(g, 0, u"sl"_s, u"10"_s);
    w.setReceiver(u"张三"_s, u"一工区"_s, u"3"_s, u"2"_s);
    w.buildingBox()->setCurrentText(u"3号楼"_s);
    const QString question = u"本次操作将会使[水泥]材料库存变为零,确定吗?"_s;

    // Issuing exactly the 10 on hand triggers the zero-stock question; No aborts before anything
    // reaches kc or xl.
    m_prompt.setAnswers({false});
    EXPECT_FALSE(w.save());
    EXPECT_EQ(m_prompt.texts(), QStringList{question});
    EXPECT_EQ(kcsl(u"101"_s), 10);
    EXPECT_EQ(g.text(0, u"sl"_s), u"10"_s);
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM xl"_s).toInt(), 0);

    m_prompt.clear();
    // Yes to the zero-stock question, then No to printing.
    m_prompt.setAnswers({true, false});
    EXPECT_TRUE(w.save());
    EXPECT_EQ(m_prompt.texts(), (QStringList{question, u"是否打印本单"_s}));
    EXPECT_EQ(kcsl(u"101"_s), 0);
    EXPECT_EQ(column(u"SELECT llr FROM materout"_s), QStringList{u"张三"_s});
    // Reset: a new number, an empty grid, and the building just used is offered.
    EXPECT_EQ(w.codeLabel()->text(), u"0A01OU202608270002"_s);
    EXPECT_TRUE(g.text(0, u"name"_s).isEmpty());
    EXPECT_TRUE(w.receiverEdit()->text().isEmpty());
    // The building entered on the saved issue is now the first entry the building box offers.
    EXPECT_EQ(w.buildingBox()->findText(u"3号楼"_s), 0);
    EXPECT_EQ(w.sideList()->rows().size(), 1u);
}

// Pictures of both windows with lines, for the documentation (written when CLGL_SCREENSHOTS names a
// folder).
TEST_F(StockWindowTest, WindowsWithLines)
{
    stock(u"101"_s, u"水泥"_s, u"50"_s);
    stock(u"103"_s, u"碎石"_s, u"80"_s);
    ReceiptWindow r(*m_s);
    pickByName({u"水泥"_s, u"中砂"_s, u"碎石"_s});
    r.pickMaterials();
    const QStringList qty{u"20"_s, u"12"_s, u"30"_s};
    const QStringList price{u"420"_s, u"95"_s, u"128"_s};
    for (int i = 0; i < 3; ++i) {
        type(*r.grid(), i, u"sl"_s, qty[i]);
        type(*r.grid(), i, u"sum1"_s, price[i]);
    }
    type(*r.grid(), 1, u"hsdw"_s, u"吨"_s);
    r.supplierEdit()->setText(u"青山建材"_s);
    r.paidEdit()->setText(u"5000"_s);
    emit r.paidEdit()->editingFinished();
    // 20×420 + 12×95 + 30×128 = 8400 + 1140 + 3840 = 13380.00.
    EXPECT_EQ(r.totalEdit()->text(), u"13380.00"_s);

    Issue earlier;
    earlier.header.llr = u"李四"_s;
    earlier.header.ondate = m_clock.today();
    // An issue of 5 saved beforehand leaves 45 of 水泥 on hand when the issue window opens.
    earlier.lines = {{u"水泥"_s, u"P.O42.5"_s, u"5"_s, u"吨"_s, {}, {}, {}, {}, u"101"_s, {}}};
    ASSERT_TRUE(saveIssue(*m_s, earlier).saved());
    IssueWindow is(*m_s);
    pickByName({u"水泥"_s, u"碎石"_s});
    is.pickMaterials();
    type(*is.grid(), 0, u"sl"_s, u"8"_s);
    type(*is.grid(), 1, u"sl"_s, u"15"_s);
    is.setReceiver(u"张三"_s, u"一工区"_s, u"3"_s, u"2"_s);
    is.buildingBox()->setCurrentText(u"3号楼"_s);
    is.partBox()->setCurrentText(u"基础"_s);

    const QString dir = qEnvironmentVariable("CLGL_SCREENSHOTS");
    // Each window is shown at a fixed size and grabbed; the picture is only written when the
    // environment names a folder.
    for (auto [w, file] : {std::pair<QWidget*, const char*>{&r, "receipt.png"}, {&is, "issue.png"}}) {
        w->resize(1280, 720);
        w->show();
        QApplication::processEvents();
        const QPixmap shot = w->grab();
        EXPECT_FALSE(shot.isNull());
        if (!dir.isEmpty()) {
            EXPECT_TRUE(shot.save(QDir(dir).filePath(QString::fromLatin1(file))));
        }
    }
    // Any question raised after this point, such as while the windows are torn down, gets Yes.
    m_prompt.setDefaultAnswer(true);
}

// A statement of the save fails on the server (here a table the save writes has gone): the window
// shows the failure as an error, keeps every line, and nothing of the document is written.
TEST_F(StockWindowTest, ASaveWhoseStatementFailsShowsTheErrorWritesNothingAndKeepsTheLines)
{
    ReceiptWindow w(*m_s);
    pickByName({u"水泥"_s});
    w.pickMaterials();
    EditorGrid& g = *w.grid();
    type(g, 0, u"sl"_s, u"10"_s);
    w.supplierEdit()->setText(u"青山建材"_s);
    const QString code = w.codeLabel()->text();

    // Renaming kc makes one of the save's statements fail on the server; the rename back straight
    // after the save lets the later queries and the second save find the table.
    m_db->exec(u"ALTER TABLE kc RENAME TO kc_gone"_s);
    m_prompt.setAnswers({false});
    EXPECT_FALSE(w.save());
    m_db->exec(u"ALTER TABLE kc_gone RENAME TO kc"_s);

    ASSERT_FALSE(m_prompt.records().empty());
    EXPECT_EQ(m_prompt.records().back().kind, Prompter::Kind::Error);
    EXPECT_TRUE(m_prompt.records().back().text.startsWith(u"数据库操作失败"_s)) << m_prompt.lastText().toStdString();
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM materin"_s).toInt(), 0);
    // Both tables are still empty after the failed save, so nothing of the document was written.
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM kc"_s).toInt(), 0);
    EXPECT_EQ(g.text(0, u"name"_s), u"水泥"_s);
    EXPECT_EQ(g.text(0, u"sl"_s), u"10"_s);
    // An unchanged code shows the window did not reset to a new document after the failure.
    EXPECT_EQ(w.codeLabel()->text(), code);

    // The same window saves once the server is whole again.
    m_prompt.clear();
    m_prompt.setAnswers({false});
    EXPECT_TRUE(w.save());
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM materin"_s).toInt(), 1);
}

// "导入计划" writes a purchase plan's lines from the current row on, skipping a material already there and
// a mix material with their messages, and takes the plan's supplier.
TEST_F(StockWindowTest, ReceiptImportsAPurchasePlan)
{
    // This clpb row for material 103 is what makes the plan's 碎石 line a mix material, so the
    // import skips it.
    m_db->exec(u"INSERT INTO clpb (id, clid, clmc, spec, dw, ssgc, ssck, czy) "
               "VALUES ('pb1', '103', '碎石', '5-20mm', '立方米', 1, 1, 'admin')"_s);
    PurchasePlan plan;
    plan.name = u"一期采购"_s;
    plan.ondate = m_clock.today();
    plan.dhdate = m_clock.today().addDays(5);
    plan.jhr = u"admin"_s;
    plan.zygys = u"青山建材"_s;
    plan.gysid = u"1"_s;
    plan.lines = {{.mc = u"水泥"_s, .quantity = u"30"_s, .price = u"400"_s, .clid = u"101"_s},
                  {.mc = u"中砂"_s, .quantity = u"12"_s, .price = u"90"_s, .clid = u"102"_s},
                  {.mc = u"碎石"_s, .quantity = u"5"_s, .price = u"120"_s, .clid = u"103"_s}};
    m_prompt.setAnswers({false});
    const SaveOutcome saved = savePurchasePlan(*m_s, plan);
    ASSERT_TRUE(saved.saved()) << saved.message.toStdString();

    ReceiptWindow w(*m_s);
    pickByName({u"水泥"_s});
    w.pickMaterials();
    // The import writes from the current row, row 1. Row 0 already holds 水泥, so the plan's 水泥 is
    // skipped with a message, 中砂 lands in row 1 and 碎石 is skipped too.
    w.grid()->setCurrentCell(1, w.grid()->columnOf(u"name"_s));
    m_prompt.clear();
    w.importPlan({saved.code, 0});
    EXPECT_EQ(m_prompt.texts(),
              (QStringList{u"选择的材料已经存在,系统将跳过此项选择"_s, u"计划中含有配比主材料,系统将自动跳过本项"_s}));
    const EditorGrid& g = *w.grid();
    EXPECT_EQ(g.text(0, u"name"_s), u"水泥"_s);
    EXPECT_EQ(g.text(1, u"name"_s), u"中砂"_s);
    EXPECT_EQ(g.text(1, u"sl"_s), u"12"_s);
    // The import applies the catalogue's conversion unit to an imported line, just as a pick does.
    EXPECT_EQ(g.text(1, u"hsdw"_s), u"吨"_s);
    EXPECT_TRUE(g.text(2, u"name"_s).isEmpty());
    EXPECT_EQ(w.supplierEdit()->text(), u"青山建材"_s);
    EXPECT_EQ(w.supplierIdEdit()->text(), u"1"_s);

    // The plan's unit price comes along, so the saved receipt is worth what was planned.
    EXPECT_EQ(g.text(1, u"sum1"_s), u"90"_s);
    // 12 × 90 = 1080, the plan's price times the plan's quantity.
    EXPECT_EQ(g.number(1, u"sum2"_s), 1080.0);
    w.grid()->item(0, w.grid()->columnOf(u"sl"_s))->setText(u"2"_s);
    m_prompt.clear();
    m_prompt.setAnswers({false});
    ASSERT_TRUE(w.save()) << m_prompt.lastText().toStdString();
    EXPECT_DOUBLE_EQ(m_db->scalar(u"SELECT sum1 FROM materin WHERE clid = '102'"_s).toDouble(), 90.0);
    EXPECT_DOUBLE_EQ(m_db->scalar(u"SELECT sum2 FROM materin WHERE clid = '102'"_s).toDouble(), 1080.0);
}

} // namespace clgl::test
