/*
 * Drives the stock windows for returns to store, transfers between projects and returns to a
 * supplier, plus the document query and the document modification dialog, against a test database.
 * The fixture seeds two projects of template 1, each bound to its own warehouse, and opens project
 * 1 by setting the session's project fields; its helpers receive stock, issue it to one staff
 * member and read the kc balance, so each test can check a window's effect on stock. Modal dialogs
 * are answered through onModal callbacks and picker choices through pickByName, while scripted
 * prompt answers are consumed in the order the windows ask their questions. Static hooks are
 * cleared again: MaterialPicker's in TearDown, the query's edit hook inside the tests.
 */
#include "documents/SlipCode.h"
#include "stock/Issue.h"
#include "stock/Receipt.h"
#include "support/ModalDialogs.h"
#include "support/TestDatabase.h"
#include "support/WindowInput.h"
#include "ui/stock/DocumentEditDialog.h"
#include "ui/stock/DocumentQueryWindow.h"
#include "ui/stock/ReturnToStoreWindow.h"
#include "ui/stock/SideListPanel.h"
#include "ui/stock/SupplierReturnWindow.h"
#include "ui/stock/TransferConfirmDialog.h"
#include "ui/stock/TransferWindow.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/MaterialPicker.h"
#include "ui/widgets/ReportPreview.h"
#include "ui/widgets/SupplierPicker.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace clgl::test {

// Two projects of one template, each with its warehouse; project 1 open; three catalogue materials, a
// supplier and a staff member of a department.
class ReturnWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Two warehouses and two projects, each bound to its warehouse; the xmgcxx rows give
        // project 2 warehouse 2 and template 1, the project the transfer window later offers with
        // warehouse 二号仓库; then two materials and department 2 of project 1.
        for (const char* sql :
             {"INSERT INTO ck (id, name, note) VALUES (1, '一号仓库', '')",
              "INSERT INTO ck (id, name, note) VALUES (2, '二号仓库', '')",
              "INSERT INTO xmb (xmid, xmmc, noid, id1, sortid, fwid) VALUES (1, '一号工程', 0, 0, 1, 1)",
              "INSERT INTO xmb (xmid, xmmc, noid, id1, sortid, fwid) VALUES (2, '二号工程', 0, 0, 2, 1)",
              "INSERT INTO xmsy (xmid, ckid) VALUES (1, 1)", "INSERT INTO xmsy (xmid, ckid) VALUES (2, 2)",
              "INSERT INTO xmgcxx (id, xmid, id1, mc, bl, nr, sortid, lb) VALUES (1, 2, 0, 'ssck', 'ssck', '2', 1, 0)",
              "INSERT INTO xmgcxx (id, xmid, id1, mc, bl, nr, sortid, lb) VALUES (2, 2, 0, 'mbid', 'mbid', '1', 2, 0)",
              "INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) VALUES ('101', '7', '水泥', 'P.O42.5', "
              "'吨', 420, 1)",
              "INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) VALUES ('103', '7', '碎石', '5-20mm', "
              "'立方米', 128, 1)",
              "INSERT INTO stbm (id, xmid, ckid, mc, fwid, sortid, ico) VALUES (2, 1, 1, '一工区', 1, 1, 0)"})
            m_db->exec(QString::fromUtf8(sql));
        // A supplier row and a staff row of department 2 for project 1; the staff member is the
        // one issueToZhang issues to and the return window later shows as returner.
        m_db->exec(u"INSERT INTO pay (xmid, type, payeeno, payeename) VALUES (1, 2, '0001', '青山建材')"_s);
        m_db->exec(
            u"INSERT INTO pay (xmid, type, payeeno, payeename, bm, bmid) VALUES (1, 0, '0002', '张三', '一工区', 2)"_s);
        // The tests start in project 1, and unscripted questions are answered no.
        open(1);
        m_prompt.setDefaultAnswer(false);
    }
    void TearDown() override
    {
        // The picker's exec hook is static, so it is reset here so that scripted picks cannot
        // carry over into the next test.
        MaterialPicker::setExecHook({});
        DbTest::TearDown();
    }
    void open(int project)
    {
        // Switching project only changes the session's fields: ssgc and ssck follow the project
        // number, and djsb gives codes the prefix 0A01 for project 1 and 0B02 otherwise.
        m_s->project.ssgc = project;
        m_s->project.ssck = project;
        m_s->project.djsb = project == 1 ? u"0A01"_s : u"0B02"_s;
        m_s->project.mbid = 1;
    }

    void stock(const QString& clid, const QString& q)
    {
        // The material must be in the catalogue, since value() is taken without a check.
        const Row m =
            m_db->row(u"SELECT name, spec, unit, price FROM materialx WHERE id = :c"_s, {{u"c"_s, clid}}).value();
        Receipt r;
        r.header.ondate = m_clock.today();
        r.header.supp = u"青山建材"_s;
        // One line at the catalogue price receives the quantity q into the open project's
        // warehouse.
        r.lines = {{.name = m.value(u"name"_s).toString(),
                    .spec = m.value(u"spec"_s).toString(),
                    .sl = q,
                    .dw = m.value(u"unit"_s).toString(),
                    .sum1 = m.value(u"price"_s).toString(),
                    .clid = clid}};
        // The one scripted no answers the question saveReceipt asks; the log is cleared so later
        // checks see only their own messages.
        m_prompt.setAnswers({false});
        ASSERT_TRUE(saveReceipt(*m_s, r).saved());
        m_prompt.clear();
    }
    void issueToZhang(const QString& clid, const QString& q)
    {
        const Row m = m_db->row(u"SELECT name, spec, unit FROM materialx WHERE id = :c"_s, {{u"c"_s, clid}}).value();
        Issue is;
        // The header names the staff member and department seeded in SetUp, so the issue shows in
        // the return window's side list.
        is.header = {.ondate = m_clock.today(), .llr = u"张三"_s, .llbm = u"一工区"_s, .ygid = u"2"_s, .bmid = u"2"_s};
        is.lines = {{.name = m.value(u"name"_s).toString(),
                     .spec = m.value(u"spec"_s).toString(),
                     .sl = q,
                     .dw = m.value(u"unit"_s).toString(),
                     .clid = clid}};
        // saveIssue is answered yes, then no, in the order it asks its questions.
        m_prompt.setAnswers({true, false});
        ASSERT_TRUE(saveIssue(*m_s, is).saved());
        m_prompt.clear();
    }
    double kcsl(int project, const QString& clid)
    {
        // The stock balance of one material in one project, read from kc.
        return m_db->scalar(u"SELECT kcsl FROM kc WHERE ssgc = :g AND clid = :c"_s, {{u"g"_s, project}, {u"c"_s, clid}})
            .toDouble();
    }
    static void screenshot(QWidget& w, const char* file)
    {
        // A fixed 1280x720 size keeps the pictures alike, and each run checks that the grab yields
        // a picture; the file is written only when CLGL_SCREENSHOTS names a folder.
        w.resize(1280, 720);
        w.show();
        QApplication::processEvents();
        const QPixmap shot = w.grab();
        EXPECT_FALSE(shot.isNull());
        const QString dir = qEnvironmentVariable("CLGL_SCREENSHOTS");
        if (!dir.isEmpty()) {
            EXPECT_TRUE(shot.save(QDir(dir).filePath(QString::fromLatin1(file))));
        }
    }
};

TEST_F(ReturnWindowTest, ReturnCopiedFromAnIssueIsCheckedAtEnterAndAtSave)
{
    // 30 received and 10 issued leave a balance of 20, and the issue becomes the single row of the
    // side list.
    stock(u"101"_s, u"30"_s);
    issueToZhang(u"101"_s, u"10"_s);
    ReturnToStoreWindow w(*m_s);
    EditorGrid& g = *w.grid();
    EXPECT_EQ(w.objectName(), u"FrmFLHK"_s);
    EXPECT_EQ(w.codeLabel()->text(), u"0A01RE202608270001"_s);

    // A material needs a returner first.
    w.pickMaterials();
    // Picking materials before a returner is chosen only shows this message.
    EXPECT_EQ(m_prompt.texts(), QStringList{u"请先选择返料人"_s});

    ASSERT_EQ(w.sideRows().size(), 1u);
    EXPECT_EQ(w.sideList()->list()->item(0, 1)->text(), u"0A01OU202608270001"_s);
    // Taking row 0 copies the issue line, with lqsl holding the 10 issued, plus its returner and
    // department into the window, and removes the row from the side list.
    w.takeFromSideList(0);
    EXPECT_EQ(g.text(0, u"name"_s), u"水泥"_s);
    EXPECT_EQ(g.text(0, u"lqsl"_s), u"10"_s);
    EXPECT_EQ(w.returnerEdit()->text(), u"张三"_s);
    EXPECT_EQ(w.departmentEdit()->text(), u"一工区"_s);
    EXPECT_TRUE(w.sideRows().empty());

    m_prompt.clear();
    // 11 is above the 10 issued: the check on the line and the check at save each show their
    // message, the save fails and the balance stays at 20.
    type(g, 0, u"sl"_s, u"11"_s);
    EXPECT_FALSE(w.checkReturnedQuantity(0));
    EXPECT_FALSE(w.save());
    EXPECT_EQ(m_prompt.texts(), (QStringList{u"该部门返库数量大于领料数量,请查实."_s, u"返库数量大于领料数量"_s}));
    EXPECT_EQ(g.text(0, u"sl"_s), u"11"_s); // the grid keeps its lines
    EXPECT_EQ(kcsl(1, u"101"_s), 20);

    type(g, 0, u"sl"_s, u"9"_s); // numbers, not texts, are compared
    EXPECT_TRUE(w.checkReturnedQuantity(0));
    m_prompt.clear();
    // The only question at save asks about printing; the scripted no skips the preview.
    m_prompt.setAnswers({false});
    ASSERT_TRUE(w.save());
    EXPECT_EQ(m_prompt.texts(), QStringList{u"是否打印本单"_s});
    // 9 returned raise the balance from 20 to 29; the code moves on to 0002 and the grid is
    // emptied.
    EXPECT_EQ(kcsl(1, u"101"_s), 29);
    EXPECT_EQ(w.codeLabel()->text(), u"0A01RE202608270002"_s);
    EXPECT_TRUE(g.text(0, u"name"_s).isEmpty());
}

TEST_F(ReturnWindowTest, TransferSentPrintedAndConfirmedByTheReceiver)
{
    stock(u"101"_s, u"10"_s);
    TransferWindow w(*m_s);
    EXPECT_EQ(w.objectName(), u"FrmCLDB"_s);
    // Only one project is offered, and choosing it fills the warehouse box from that project's
    // settings, here warehouse 2.
    ASSERT_EQ(w.projectBox()->count(), 1);
    w.projectBox()->setCurrentIndex(0);
    w.chooseProject(0);
    EXPECT_EQ(w.warehouseBox()->currentText(), u"二号仓库"_s);
    // pickByName scripts the next material picker to choose cement, which pickMaterials then adds
    // as a line.
    pickByName({u"水泥"_s});
    w.pickMaterials();
    EditorGrid& g = *w.grid();
    EXPECT_EQ(g.text(0, u"ondate"_s), u"2026-8-27"_s);
    type(g, 0, u"sl"_s, u"4"_s);

    // Yes to printing shows "调拨出库单"; Yes to going on keeps the window for the next transfer.
    QString printed;
    // The preview opened by the yes to printing records its report name and is rejected, so the
    // save goes on.
    onModal<ReportPreview>([&printed](ReportPreview& p) {
        printed = p.report().bbmc;
        p.reject();
    });
    m_prompt.setAnswers({true, true});
    ASSERT_TRUE(w.save()) << m_prompt.texts().join(u'|').toStdString();
    EXPECT_EQ(printed, u"调拨出库单"_s);
    EXPECT_EQ(m_prompt.texts(), (QStringList{u"是否打印本单"_s, u"调拨单已成功发送,等待对方确认,继续操作吗?"_s}));
    // Sending alone leaves project 1's balance at 10; the code moves on to 0002.
    EXPECT_EQ(kcsl(1, u"101"_s), 10);
    EXPECT_EQ(w.codeLabel()->text(), u"0A01AL202608270002"_s);

    // The receiver confirms through the dialog opened from its unconfirmed list.
    open(2);
    TransferWindow in(*m_s);
    ASSERT_EQ(in.incomingList()->rowCount(), 1);
    EXPECT_EQ(in.incomingList()->item(0, 9)->text(), u"0A01AL202608270001"_s);
    EXPECT_EQ(in.printSource().code, u"0A01AL202608270001"_s);
    int shownLines = 0;
    // The confirmation dialog records how many lines it shows and confirms; the scripted yes
    // answers its one question.
    onModal<TransferConfirmDialog>([&shownLines](TransferConfirmDialog& d) {
        shownLines = d.grid()->rowCount();
        d.confirm();
    });
    m_prompt.clear();
    m_prompt.setAnswers({true});
    in.openConfirmation(0);
    EXPECT_EQ(shownLines, 1);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"确认本单吗?"_s});
    EXPECT_EQ(in.incomingList()->rowCount(), 0);
    // After confirming, 4 are in project 2 and 10 - 4 = 6 remain in project 1, and the transfer
    // leaves the unconfirmed list.
    EXPECT_EQ(kcsl(2, u"101"_s), 4);
    EXPECT_EQ(kcsl(1, u"101"_s), 6);
    // The confirmed view lists it again, and the print source then has lines.
    in.showIncoming(TransferState::Confirmed);
    EXPECT_EQ(in.incomingList()->rowCount(), 1);
    EXPECT_TRUE(in.printSource().gridEmpty == false);
}

TEST_F(ReturnWindowTest, SupplierReturnComputesAmountsAndKeepsEachLinesSupplier)
{
    stock(u"101"_s, u"10"_s);
    SupplierReturnWindow w(*m_s);
    EXPECT_EQ(w.objectName(), u"FrmCLTH"_s);
    EditorGrid& g = *w.grid();
    pickByName({u"水泥"_s});
    w.pickMaterials();
    // The return price starts at the catalogue price with two decimals.
    EXPECT_EQ(g.text(0, u"thdj"_s), u"420.00"_s);
    type(g, 0, u"thsl"_s, u"3"_s);
    type(g, 0, u"thdj"_s, u"4.5"_s);
    // The amount is quantity times price: 3 x 4.5 = 13.50.
    EXPECT_EQ(g.text(0, u"thje"_s), u"13.50"_s);

    // Without a supplier nothing is written.
    EXPECT_FALSE(w.save());
    EXPECT_EQ(m_prompt.texts(), QStringList{u"请选择要退货的供应商!"_s});
    onModal<SupplierPicker>([](SupplierPicker& p) {
        // The picker is answered by choosing the first child of its first top-level item, the one
        // supplier seeded.
        QTreeWidgetItem* s = p.tree()->topLevelItem(0)->child(0);
        p.click(s);
        p.choose(s);
    });
    w.pickSupplier(0);
    EXPECT_EQ(g.text(0, u"supp"_s), u"青山建材"_s);

    m_prompt.clear();
    // No to printing, yes to going on.
    m_prompt.setAnswers({false, true});
    ASSERT_TRUE(w.save()) << m_prompt.texts().join(u'|').toStdString();
    EXPECT_EQ(m_prompt.texts(), (QStringList{u"是否打印本单"_s, u"操作成功,继续退货操作吗?"_s}));
    // 10 received less 3 returned leaves 7, and 3 x 4.5 = 13.5 is stored as the amount.
    EXPECT_EQ(kcsl(1, u"101"_s), 7);
    EXPECT_EQ(m_db->scalar(u"SELECT thje FROM materth"_s).toDouble(), 13.5);
    EXPECT_EQ(w.codeLabel()->text(), u"0A01TH202608270002"_s);
}

// Pictures of the three windows with lines, for the documentation (written when CLGL_SCREENSHOTS names
// a folder).
TEST_F(ReturnWindowTest, WindowsWithLines)
{
    // Two receipts and two issues give the return window two side-list rows.
    stock(u"101"_s, u"50"_s);
    stock(u"103"_s, u"80"_s);
    issueToZhang(u"101"_s, u"12"_s);
    issueToZhang(u"103"_s, u"20"_s);

    ReturnToStoreWindow re(*m_s);
    // Each take removes its row from the side list, so taking row 0 twice takes both issues.
    re.takeFromSideList(0);
    re.takeFromSideList(0);
    type(*re.grid(), 0, u"sl"_s, u"5"_s);
    type(*re.grid(), 1, u"sl"_s, u"2"_s);
    type(*re.grid(), 0, u"note"_s, u"余料退回"_s);

    // A transfer waiting for this project, from project 2.
    open(2);
    stock(u"103"_s, u"30"_s);
    Transfer incoming;
    // The transfer is saved while project 2 is open; drck and drgc name warehouse 1 and project 1
    // as the other end.
    incoming.header = {.drck = 1, .drckmc = u"一号仓库"_s, .drgc = 1, .drgcmc = u"一号工程"_s};
    incoming.lines = {{.name = u"碎石"_s,
                       .spec = u"5-20mm"_s,
                       .sl = u"12"_s,
                       .dw = u"立方米"_s,
                       .note = u"支援基础施工"_s,
                       .ondate = u"2026-8-27"_s,
                       .clid = u"103"_s}};
    m_prompt.setAnswers({false});
    ASSERT_TRUE(saveTransfer(*m_s, incoming).saved());
    // Back in project 1, a transfer of both materials is filled in.
    open(1);
    TransferWindow tr(*m_s);
    tr.projectBox()->setCurrentIndex(0);
    tr.chooseProject(0);
    pickByName({u"水泥"_s, u"碎石"_s});
    tr.pickMaterials();
    type(*tr.grid(), 0, u"sl"_s, u"8"_s);
    type(*tr.grid(), 1, u"sl"_s, u"15"_s);

    SupplierReturnWindow th(*m_s);
    pickByName({u"水泥"_s, u"碎石"_s});
    th.pickMaterials();
    type(*th.grid(), 0, u"thsl"_s, u"3"_s);
    type(*th.grid(), 1, u"thsl"_s, u"10"_s);
    // Each line's supplier is set directly, without the supplier picker.
    th.setSupplier(0, u"青山建材"_s, 1);
    th.setSupplier(1, u"青山建材"_s, 1);
    type(*th.grid(), 0, u"thyy"_s, u"受潮结块"_s);
    type(*th.grid(), 1, u"thyy"_s, u"粒径不符"_s);

    screenshot(re, "return-to-store.png");
    screenshot(tr, "transfer.png");
    screenshot(th, "supplier-return.png");
    m_prompt.setDefaultAnswer(true);
}

// The document query lists a kind, refuses a number of another kind, lists confirmed transfers only except
// in the confirmation view, and opens the modification for those that may change.
TEST_F(ReturnWindowTest, DocumentQueryListsAndOpensForModification)
{
    // 50 and 8 received give two receipts totalling 58 in quantity and 50 x 420 + 8 x 128 = 22024
    // in amount, as checked below.
    stock(u"101"_s, u"50"_s);
    stock(u"103"_s, u"8"_s);
    issueToZhang(u"101"_s, u"12"_s);
    // The scripted no answers the question saveTransfer asks.
    m_prompt.setAnswers({false});
    Transfer t;
    t.header = {.drck = 2, .drckmc = u"二号仓库"_s, .drgc = 2, .drgcmc = u"二号工程"_s};
    t.lines = {{.name = u"水泥"_s,
                .spec = u"P.O42.5"_s,
                .sl = u"5"_s,
                .dw = u"吨"_s,
                .ondate = u"2026-8-27"_s,
                .clid = u"101"_s}};
    // A transfer to project 2, not confirmed by the receiver.
    const SaveOutcome transfer = saveTransfer(*m_s, t);
    ASSERT_TRUE(transfer.saved());
    // xgdj allows opening documents for change; it is cleared near the end to check the refusal.
    m_s->project.xgdj = true;

    DocumentQueryWindow w(*m_s);
    QStringList opened;
    DocumentQueryWindow::setEditHook([&](const QString& code) { opened << code; });
    // The supplier way is off until a kind is chosen; kind 0, receipts, turns it on and leaves the
    // department way off.
    EXPECT_FALSE(w.wayButton(QueryBy::Supplier)->isEnabled());
    w.chooseKind(0);
    ASSERT_TRUE(w.runQuery());
    EXPECT_EQ(w.grid()->rowCount(), 2);
    EXPECT_EQ(w.grid()->horizontalHeaderItem(1)->text(), u"入库单号"_s);
    EXPECT_EQ(w.totalQuantity()->text(), u"58"_s);
    EXPECT_EQ(w.totalAmount()->text(), u"￥22024.00"_s);
    EXPECT_EQ(w.grid()->item(0, 7)->text(), u"420.00"_s);
    EXPECT_TRUE(w.wayButton(QueryBy::Supplier)->isEnabled());
    EXPECT_FALSE(w.wayButton(QueryBy::Department)->isEnabled());

    // An issue number typed under receipts.
    const QString issueCode = m_db->scalar(u"SELECT code FROM materout"_s).toString();
    w.chooseWay(QueryBy::Number);
    w.numberEdit()->setText(issueCode);
    m_prompt.clear();
    // A code of another kind typed under receipts is refused with this message.
    EXPECT_FALSE(w.runQuery());
    EXPECT_EQ(m_prompt.texts(), QStringList{u"请正确输入要查询的入仓单单号"_s});

    // Transfers by date: confirmed ones only; the unconfirmed view opens them.
    w.chooseKind(3);
    w.chooseWay(QueryBy::Date);
    ASSERT_TRUE(w.runQuery());
    // By date the unconfirmed transfer does not show.
    EXPECT_EQ(w.grid()->rowCount(), 0);
    w.chooseWay(QueryBy::Confirmation);
    w.confirmationBox()->setCurrentIndex(1); // 未确认
    ASSERT_TRUE(w.runQuery());
    ASSERT_EQ(w.grid()->rowCount(), 1);
    // openRow passes the row's code to the edit hook.
    w.openRow(0);
    EXPECT_EQ(opened, QStringList{transfer.code});
    w.confirmationBox()->setCurrentIndex(0); // 已确认
    ASSERT_TRUE(w.runQuery());
    // With zt set to 1 on every transfer the row counts as confirmed, and openRow refuses it.
    m_db->exec(u"UPDATE materall SET zt = 1"_s);
    ASSERT_TRUE(w.runQuery());
    m_prompt.clear();
    w.openRow(0);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"已确认的调拨单不允许修改"_s});

    // Without xgdj the row is refused for lack of rights and the hook is not called again.
    m_s->project.xgdj = false;
    m_prompt.clear();
    w.openRow(0);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"没有操作权限,请联系管理员！"_s});
    EXPECT_EQ(opened.size(), 1);
    // The static hook captures the local list by reference, so it is cleared before the list goes
    // out of scope.
    DocumentQueryWindow::setEditHook({});

    w.chooseKind(0);
    w.runQuery();
    screenshot(w, "document-query.png");
}

// The modification window changes a quantity, adds a line through the picker, and voids the document.
TEST_F(ReturnWindowTest, DocumentModificationChangesAddsAndVoids)
{
    stock(u"101"_s, u"10"_s);
    m_s->project.xgdj = true;
    // The code of the one receipt saved by stock().
    const QString code = m_db->scalar(u"SELECT code FROM materin"_s).toString();
    {
        DocumentEditDialog d(*m_s, code);
        ASSERT_TRUE(d.loaded());
        EXPECT_EQ(d.grid()->lineCount(), 1);
        type(*d.grid(), 0, u"sl"_s, u"12"_s);
        // 12 x 420 = 5040.00.
        EXPECT_EQ(d.grid()->text(0, u"sum2"_s), u"5040.00"_s);
        // addLine adds an empty row, which setMaterial fills as the picker would.
        d.addLine();
        PickedMaterial m{
            .name = u"碎石"_s, .spec = u"5-20mm"_s, .unit = u"立方米"_s, .id = u"103"_s, .price = u"128"_s};
        ASSERT_TRUE(d.setMaterial(1, m));
        m_prompt.clear();
        PickedMaterial again = m;
        again.id = u"101"_s;
        EXPECT_FALSE(d.setMaterial(1, again));
        EXPECT_EQ(m_prompt.texts(), QStringList{u"材料名称已存在"_s});
        type(*d.grid(), 1, u"sl"_s, u"3"_s);
        // The new line takes the supplier of the receipt.
        EXPECT_EQ(d.grid()->text(1, u"supp"_s), u"青山建材"_s);
        EXPECT_EQ(d.grid()->text(0, u"zje"_s), u"5424.00"_s);
        screenshot(d, "document-modification.png");
        m_prompt.clear();
        // The one question after saving asks whether to go on changing; the scripted no ends it.
        m_prompt.setAnswers({false});
        ASSERT_TRUE(d.save());
        EXPECT_EQ(m_prompt.texts(), QStringList{u"单据信息修改成功,是否继续修改?"_s});
    }
    // The saved change rewrites stock to 12 of 101 and 3 of 103.
    EXPECT_EQ(kcsl(1, u"101"_s), 12);
    EXPECT_EQ(kcsl(1, u"103"_s), 3);

    DocumentEditDialog d(*m_s, code);
    ASSERT_EQ(d.grid()->lineCount(), 2);
    m_prompt.setAnswers({true});
    // Voiding takes both balances to 0, and the document can no longer be loaded.
    ASSERT_TRUE(d.voidDocument());
    EXPECT_EQ(kcsl(1, u"101"_s), 0);
    EXPECT_EQ(kcsl(1, u"103"_s), 0);
    EXPECT_FALSE(DocumentEditDialog(*m_s, code).loaded());
}

} // namespace clgl::test

namespace clgl::test {

// A hand scanner types like a keyboard: "~", the code, Enter. The document query opens the document of a
// slip's code and refuses one that is not genuine; a document grid adds the line of a material label,
// whether a cell is being edited or not, as its picker would.
TEST_F(ReturnWindowTest, ScannedSlipOpensItsDocumentAndScannedLabelAddsItsLine)
{
    stock(u"101"_s, u"50"_s);
    stock(u"103"_s, u"8"_s);
    m_db->exec(u"INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) "
               "VALUES ('105', '7', '中砂', '', '立方米', 90, 1)"_s);
    m_s->project.xgdj = true;
    // min(code) picks the first receipt.
    const QString receipt = m_db->scalar(u"SELECT min(code) FROM materin"_s).toString();

    DocumentQueryWindow w(*m_s);
    QStringList opened;
    DocumentQueryWindow::setEditHook([&](const QString& code) { opened << code; });
    // Types a code into the slip field followed by Enter, as a scanner does; the field must be
    // empty after each scan, accepted or not.
    auto scanSlip = [&](const QString& text) {
        m_prompt.clear();
        QTest::keyClicks(w.slipEdit(), text);
        QTest::keyClick(w.slipEdit(), Qt::Key_Return);
        EXPECT_TRUE(w.slipEdit()->text().isEmpty());
    };
    // slipCode builds the printed slip code of a document for a project; with project 1 open it
    // opens that receipt under kind 0.
    const QString slip = slipCode(*m_db, 1, receipt);
    scanSlip(slip);
    EXPECT_EQ(opened, QStringList{receipt});
    EXPECT_EQ(w.kindBox()->currentIndex(), 0);

    QString altered = slip;
    // The last character is changed, to 1 if it was 0 and to 0 otherwise, so the check fails and
    // the slip is refused.
    altered[altered.size() - 1] = altered.back() == u'0' ? u'1' : u'0';
    scanSlip(altered);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"单据条码无效:校验码不符,条码可能被伪造或改动"_s});
    // A slip built for project 2 is refused while project 1 is open.
    scanSlip(slipCode(*m_db, 2, receipt));
    EXPECT_EQ(m_prompt.texts(), QStringList{u"单据%1不属于当前打开的工程,请先打开该单据所属的工程"_s.arg(receipt)});
    // A bare document code is not a slip code.
    scanSlip(u"0A01IN202608270001"_s);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"单据条码无效:这不是本系统打印的单据条码"_s});
    // Of all the scans only the first reached the edit hook.
    EXPECT_EQ(opened.size(), 1);
    DocumentQueryWindow::setEditHook({});

    // Labels into a transfer, which takes materials in stock.
    TransferWindow tr(*m_s);
    EditorGrid& g = *tr.grid();
    auto scanLabel = [&](QWidget* target, const QString& clid) {
        m_prompt.clear();
        QTest::keyClicks(target, materialLabelCode(clid));
        QTest::keyClick(target, Qt::Key_Return);
    };
    // The quantity cell is current but not being edited.
    g.setCurrentCell(0, g.columnOf(u"sl"_s));
    scanLabel(&g, u"103"_s);
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(u'|').toStdString();
    EXPECT_EQ(g.text(0, u"name"_s), u"碎石"_s);
    // The same material again adds no second line; a material without stock is refused.
    scanLabel(&g, u"103"_s);
    EXPECT_TRUE(g.text(1, u"name"_s).isEmpty());
    // A material with no stock in this project and warehouse, or one not in the catalogue, is
    // refused with its number.
    scanLabel(&g, u"105"_s);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"本工程本仓库没有这种材料(编号 105)"_s});
    scanLabel(&g, u"999"_s);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"本工程本仓库没有这种材料(编号 999)"_s});

    // Scanned while the quantity of the first line is being typed: the typing stays, the line is added.
    g.setCurrentCell(0, g.columnOf(u"sl"_s));
    // editItem opens an editor on the quantity cell; the loop keeps the last line edit found in
    // the viewport.
    g.editItem(g.item(0, g.columnOf(u"sl"_s)));
    QWidget* editor = nullptr;
    for (QWidget* c : g.viewport()->findChildren<QLineEdit*>())
        editor = c;
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, u"12"_s);
    const QString typed = static_cast<QLineEdit*>(editor)->text();
    // The editor may already hold text, so only the ending is checked.
    EXPECT_TRUE(typed.endsWith(u"12"_s));
    scanLabel(editor, u"101"_s);
    EXPECT_EQ(g.text(1, u"name"_s), u"水泥"_s);
    EXPECT_EQ(static_cast<QLineEdit*>(editor)->text(), typed);

    // Escape closes the editor, then a code that is not a material label is typed into the grid
    // and refused.
    QTest::keyClick(editor, Qt::Key_Escape);
    m_prompt.clear();
    QTest::keyClicks(&g, u"~D:1:X:AB"_s);
    QTest::keyClick(&g, Qt::Key_Return);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"扫描的条码不是材料标签"_s});
}

} // namespace clgl::test
