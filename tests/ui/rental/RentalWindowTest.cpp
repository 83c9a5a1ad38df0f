/*
 * Widget tests for the rental windows: leasing in and out, returning outstanding lines, and
 * querying, editing and voiding documents. The fixture seeds one warehouse, one project linked to
 * it and three catalogue materials, and sets that project as open with the right to modify
 * documents. Helpers stock a material through saveReceipt, save a two-line lease through
 * saveLease, and read a saved line back from materio by document code and line number. Material
 * picking and document editing go through static hooks that pickByName and the tests set; TearDown
 * clears both so no hook leaks into the next test.
 */
#include "rental/Lease.h"
#include "rental/RentalReturn.h"
#include "stock/Receipt.h"
#include "support/ModalDialogs.h"
#include "support/TestDatabase.h"
#include "support/WindowInput.h"
#include "ui/rental/LeaseWindow.h"
#include "ui/rental/RentalEditDialog.h"
#include "ui/rental/RentalQueryWindow.h"
#include "ui/rental/RentalReturnWindow.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/MaterialPicker.h"
#include "ui/widgets/MessageBoxPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace clgl::test {

// A project with its warehouse open in the session, the right to modify its documents and three
// catalogue materials.
class RentalWindowTest : public DbTest {
protected:
    // The project fields set here are what the windows read: the code prefix appears at the front
    // of every document code, and xgdj gates opening documents for change.
    void SetUp() override
    {
        DbTest::SetUp();
        for (const char* sql :
             {"INSERT INTO ck (id, name, note) VALUES (1, '一号仓库', '')",
              "INSERT INTO xmb (xmid, xmmc, noid, id1, sortid, fwid) VALUES (1, '一号工程', 0, 0, 1, 1)",
              "INSERT INTO xmsy (xmid, ckid) VALUES (1, 1)",
              "INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) VALUES ('101', '7', '钢管', 'Φ48×3.5', "
              "'米', 12, 1)",
              "INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) VALUES ('102', '7', '扣件', '直角', "
              "'个', 6, 1)",
              "INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) VALUES ('103', '7', '木模板', "
              "'1830×915', '张', 45, 1)"})
            m_db->exec(QString::fromUtf8(sql));
        m_s->project.ssgc = 1;
        m_s->project.ssck = 1;
        m_s->project.djsb = u"0A01"_s;
        m_s->project.mbid = 1;
        m_s->project.xgdj = true;
        // Any question the test does not script is answered no.
        m_prompt.setDefaultAnswer(false);
    }
    void TearDown() override
    {
        // Both hooks are static, so they are reset here, otherwise a hook capturing this test's
        // locals would survive into the next test.
        MaterialPicker::setExecHook({});
        RentalQueryWindow::setEditHook({});
        DbTest::TearDown();
    }

    // Puts q units of the material clid into stock by saving a receipt, with name, spec and unit
    // copied from the catalogue row.
    void stock(const QString& clid, const QString& q)
    {
        Receipt r;
        r.header.ondate = m_clock.today();
        r.header.supp = u"青山建材"_s;
        // value() assumes clid is one of the seeded materials; the fixture holds 101 to 103.
        const Row m = m_db->row(u"SELECT name, spec, unit FROM materialx WHERE id = :c"_s, {{u"c"_s, clid}}).value();
        r.lines = {{m.value(u"name"_s).toString(),
                    m.value(u"spec"_s).toString(),
                    q,
                    m.value(u"unit"_s).toString(),
                    {},
                    {},
                    {},
                    u"10"_s,
                    {},
                    clid,
                    u"7"_s}};
        // The single question asked while saving the receipt is answered no, and the record is
        // then cleared so the test sees only its own questions.
        m_prompt.setAnswers({false});
        ASSERT_TRUE(saveReceipt(*m_s, r).saved());
        m_prompt.clear();
    }
    // A lease-in of 10 钢管 and 200 扣件 from 1 to 20 August.
    QString leased()
    {
        Lease l;
        l.lb = kLeaseIn;
        for (const auto& [clid, name, q] : {std::tuple{"101", "钢管", "10"}, std::tuple{"102", "扣件", "200"}}) {
            LeaseLine line;
            line.clid = QString::fromLatin1(clid);
            line.name = QString::fromUtf8(name);
            line.zlsl = QString::fromLatin1(q);
            line.zldw = u"红星租赁站"_s;
            line.zlr = u"王五"_s;
            line.zlrq = u"2026-8-1"_s;
            line.ghrq = u"2026-8-20"_s;
            line.jsfc = u"计头不计尾"_s;
            line.cldj = u"0.2"_s;
            l.lines.push_back(line);
        }
        m_prompt.setAnswers({false});
        const SaveOutcome o = saveLease(*m_s, l);
        EXPECT_TRUE(o.saved());
        m_prompt.clear();
        return o.code;
    }
    // Returns the materio row of one document line, or an empty Row when there is none, so a
    // missing line shows as empty values rather than an exception.
    Row line(const QString& code, int zlh)
    {
        return m_db->row(u"SELECT * FROM materio WHERE code = :c AND zlh = :z"_s, {{u"c"_s, code}, {u"z"_s, zlh}})
            .value_or(Row{});
    }
    // The window is resized and events are processed before grabbing, so the picture shows the
    // laid-out size; the directory comes from CLGL_SCREENSHOTS.
    void snapshot(QWidget& w, const char* file, QSize size = {1280, 720})
    {
        w.resize(size);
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

TEST_F(RentalWindowTest, LeaseTypedIntoTheWindowIsSaved)
{
    LeaseWindow w(*m_s);
    EXPECT_EQ(w.objectName(), u"FrmCLZJ"_s);
    EXPECT_EQ(w.typeBox()->currentText(), u"材料租入"_s);
    // The code starts with the session's prefix "0A01" and ends with a serial; after a save the
    // next document's serial is one higher.
    EXPECT_EQ(w.codeLabel()->text(), u"0A01IO202608270001"_s);
    EditorGrid& g = *w.grid();
    EXPECT_EQ(g.lineCount(), LeaseWindow::kFreshLines);

    // A picked material fills its line once; dates become today and the quantity 0.
    pickByName({u"钢管"_s, u"钢管"_s});
    w.pickMaterials();
    EXPECT_EQ(g.text(0, u"name"_s), u"钢管"_s);
    EXPECT_EQ(g.text(0, u"zlsl"_s), u"0"_s);
    // Both dates start as the fixture clock's today and the quantity as 0.
    EXPECT_EQ(g.text(0, u"zlrq"_s), u"2026-8-27"_s);
    EXPECT_TRUE(g.text(1, u"name"_s).isEmpty());

    type(g, 0, u"zlsl"_s, u"2"_s);
    type(g, 0, u"zlrq"_s, u"2026-8-1"_s);
    type(g, 0, u"ghrq"_s, u"2026-8-5"_s);
    type(g, 0, u"jsfc"_s, u"不计头尾"_s);
    // Four days apart, with neither the first nor the last day counted, gives 3 days.
    EXPECT_EQ(g.text(0, u"zts"_s), u"3"_s);
    type(g, 0, u"cldj"_s, u"1.5"_s);
    // 2 units × 3 days × 1.5 = 9.
    EXPECT_EQ(g.text(0, u"zlje"_s), u"9"_s);
    type(g, 0, u"zlr"_s, u"王五"_s);

    // A return date before the lease date is told and empties the method.
    type(g, 0, u"ghrq"_s, u"2026-7-30"_s);
    // An earlier return date is told to the user and empties the counting method, so the amount
    // cannot stand on wrong days.
    EXPECT_EQ(m_prompt.lastText(), u"归还日期小于租赁日期"_s);
    EXPECT_TRUE(g.text(0, u"jsfc"_s).isEmpty());
    type(g, 0, u"ghrq"_s, u"2026-8-5"_s);
    type(g, 0, u"jsfc"_s, u"计头计尾"_s);
    // Counting both ends makes it 5 days: 2 × 5 × 1.5 = 15.
    EXPECT_EQ(g.text(0, u"zlje"_s), u"15"_s);

    // A name typed on a lease-in line.
    type(g, 1, u"name"_s, u"安全网"_s);
    for (const auto& [key, value] : {std::pair{u"zlsl"_s, u"30"_s},
                                     {u"dw"_s, u"张"_s},
                                     {u"zldw"_s, u"红星租赁站"_s},
                                     {u"zlrq"_s, u"2026-8-1"_s},
                                     {u"ghrq"_s, u"2026-8-31"_s},
                                     {u"cldj"_s, u"0.5"_s}})
        type(g, 1, key, value);

    m_prompt.clear();
    // The first answer declines printing and the second continues with a fresh document, in the
    // order saving asks.
    m_prompt.setAnswers({false, true}); // no print, continue
    ASSERT_TRUE(w.save()) << m_prompt.lastText().toStdString();
    EXPECT_EQ(m_prompt.texts(), (QStringList{u"是否打印本单"_s, u"操作成功,继续租赁操作吗?"_s}));
    EXPECT_EQ(line(u"0A01IO202608270001"_s, 1).value(u"zlje"_s).toDouble(), 15);
    const Row typed = line(u"0A01IO202608270001"_s, 2);
    EXPECT_EQ(typed.value(u"name"_s).toString(), u"安全网"_s);
    EXPECT_FALSE(typed.value(u"clid"_s).toString().isEmpty());
    // A fresh document.
    EXPECT_EQ(w.codeLabel()->text(), u"0A01IO202608270002"_s);
    EXPECT_TRUE(g.text(0, u"name"_s).isEmpty());
}

namespace {
// Collects warning messages while the editor test runs; it is global because a Qt message handler
// is a plain function.
QStringList g_warnings;
void noteWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Warnings whose text contains "propagateSizeHints" or "raise()" are ignored, so only other
    // warnings fail the test.
    if (type == QtWarningMsg && !text.contains(u"propagateSizeHints"_s) && !text.contains(u"raise()"_s))
        g_warnings << text;
}
} // namespace

// A method chosen in its own editor on a line whose return date is before its lease date: the message box
// tells it, the method is emptied, the lease date is next, and the editor closes without a word in the log.
TEST_F(RentalWindowTest, AReturnDateBeforeTheLeaseIsToldWithoutEditorWarnings)
{
    // Uses real message boxes in a session of its own, with the fixture's project and identity
    // copied in, so the message appears as a modal box while the cell editor is open.
    MessageBoxPrompter boxes;
    Session s(*m_db, boxes, m_clock, m_tdb->home());
    s.project = m_s->project;
    s.zhid = m_s->zhid;
    s.zh = m_s->zh;
    s.qslb = m_s->qslb;
    LeaseWindow w(s);
    w.show();
    QApplication::setActiveWindow(&w);
    pickByName({u"钢管"_s});
    w.pickMaterials();
    EditorGrid& g = *w.grid();
    QStringList told;
    // Records and accepts every message box as it appears, so the modal box does not stop the
    // test.
    ModalWatcher closer([&told](QWidget& box) {
        if (auto* m = qobject_cast<QMessageBox*>(&box)) {
            told << m->text();
            m->accept();
        }
    });
    // The return date goes in first and the lease date after it, leaving the return date earlier;
    // the messages this raises are then cleared.
    type(g, 0, u"ghrq"_s, u"2026-8-5"_s);
    type(g, 0, u"zlrq"_s, u"2026-8-10"_s);
    told.clear();

    // The method chosen in its drop-down editor, as a user does, after the dates.
    const int jsfc = g.columnOf(u"jsfc"_s);
    g.setCurrentCell(0, jsfc);
    g.editItem(g.item(0, jsfc));
    // Held in a QPointer, which becomes null if the editor is deleted when it closes, so the last
    // check cannot touch a freed widget.
    QPointer<QComboBox> editor = g.viewport()->findChild<QComboBox*>();
    ASSERT_NE(editor, nullptr);
    g_warnings.clear();
    // Only warnings raised while the editor commits are caught; the earlier handler is put back
    // straight after.
    const QtMessageHandler previous = qInstallMessageHandler(noteWarning);
    editor->setCurrentText(u"计头不计尾"_s);
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
    // Gives deferred editor and focus work time to run before the checks.
    QTest::qWait(50);
    qInstallMessageHandler(previous);

    EXPECT_EQ(told, QStringList{u"归还日期小于租赁日期"_s});
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(u'\n').toStdString();
    EXPECT_TRUE(g.text(0, u"jsfc"_s).isEmpty());          // the method is emptied, as the rule says
    // After the message, the lease date becomes the current column, since that date is the one to
    // change.
    EXPECT_EQ(g.currentColumn(), g.columnOf(u"zlrq"_s));  // the lease date is next
    EXPECT_TRUE(editor.isNull() || !editor->isVisible()); // the editor has closed
}

TEST_F(RentalWindowTest, LeaseOutBeyondTheStockKeepsTheGrid)
{
    stock(u"101"_s, u"5"_s);
    LeaseWindow w(*m_s);
    // Index 1 is the lease-out type; lease-out lines take names from the picker only.
    w.typeBox()->setCurrentIndex(1);
    pickByName({u"钢管"_s});
    w.pickMaterials();
    EditorGrid& g = *w.grid();
    // Lease-out names come from the picker only.
    EXPECT_FALSE(g.item(0, g.columnOf(u"name"_s))->flags() & Qt::ItemIsEditable);
    type(g, 0, u"zlsl"_s, u"6"_s);
    type(g, 0, u"zldw"_s, u"东方建设"_s);
    type(g, 0, u"cldj"_s, u"1"_s);
    m_prompt.clear();
    // 6 asked against 5 in stock is refused with the stock amount named. The grid keeps what was
    // typed, nothing goes to materio and the stock is unchanged.
    EXPECT_FALSE(w.save());
    EXPECT_EQ(m_prompt.texts(), QStringList{u"[钢管]库存不足,库存量为[5],不能完成本次操作."_s});
    EXPECT_EQ(g.text(0, u"zlsl"_s), u"6"_s);
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM materio"_s).toInt(), 0);
    EXPECT_EQ(m_db->scalar(u"SELECT kcsl FROM kc WHERE clid = '101'"_s).toDouble(), 5);
}

TEST_F(RentalWindowTest, ReturnTakesOutstandingLinesAndSettlesThem)
{
    const QString code = leased();
    RentalReturnWindow w(*m_s);
    EXPECT_EQ(w.objectName(), u"FrmZLGH"_s);
    // Return documents get their own code series, ending in serial 1 here.
    EXPECT_EQ(w.codeLabel()->text(), u"0A01LE202608270001"_s);
    ASSERT_EQ(w.list()->rowCount(), 2);
    EXPECT_EQ(w.list()->horizontalHeaderItem(0)->text(), u"借入单号"_s);

    // The option "按单号查询" shows its own field only.
    w.option(OutstandingQuery::Option::ByCode)->setChecked(true);
    EXPECT_FALSE(w.codeField()->isHidden());
    EXPECT_TRUE(w.personField()->isHidden());
    // The code is queried in lower case and still finds both lines, so the match ignores case.
    w.codeField()->setText(code.toLower());
    w.runQuery();
    ASSERT_EQ(w.list()->rowCount(), 2);

    // Sorting by the name column puts 扣件 first; the 钢管 row is then found by text rather than by
    // position.
    w.list()->sortItems(3); // by name: 扣件 first
    // Taking a line moves it from the outstanding list into the return grid.
    w.takeLine(w.list()->findItems(u"钢管"_s, Qt::MatchExactly).first()->row());
    EXPECT_EQ(w.list()->rowCount(), 1);
    EditorGrid& g = *w.grid();
    EXPECT_EQ(g.text(0, u"name"_s), u"钢管"_s);
    EXPECT_EQ(g.text(0, u"zlsl"_s), u"10"_s);
    EXPECT_EQ(g.text(0, u"ondate"_s), u"2026-8-27"_s);
    // Days from the lease date to today, the first day counted.
    EXPECT_EQ(g.text(0, u"zjts"_s), u"26"_s); // 1 to 27 August, first day counted
    // The planned amount uses the planned return date under 计头不计尾: 19 days, and 10 × 19 × 0.2 =
    // 38.
    EXPECT_EQ(g.text(0, u"ghje"_s), u"38"_s); // the planned amount: 10 × 19 days × 0.2
    type(g, 0, u"ghsl"_s, u"6"_s);
    type(g, 0, u"shsl"_s, u"1"_s);
    // Remaining is what was out less what is returned and the other quantity: 10 − 6 − 1 = 3.
    EXPECT_EQ(g.text(0, u"sysl"_s), u"3"_s);
    type(g, 0, u"ghje"_s, u"52"_s);

    m_prompt.clear();
    m_prompt.setAnswers({false, true});
    ASSERT_TRUE(w.save()) << m_prompt.lastText().toStdString();
    EXPECT_EQ(m_prompt.texts(), (QStringList{u"是否打印本单"_s, u"操作成功,继续操作吗?"_s}));
    const Row l = line(code, 1);
    // yhsl adds both quantities, 6 + 1 = 7, and sysl keeps the 3 left.
    EXPECT_EQ(l.value(u"yhsl"_s).toDouble(), 7);
    EXPECT_EQ(l.value(u"sysl"_s).toDouble(), 3);
    EXPECT_EQ(l.value(u"zt"_s).toInt(), 2);
    EXPECT_EQ(w.codeLabel()->text(), u"0A01LE202608270002"_s);

    // More than is out is refused and the line stays in the grid.
    w.option(OutstandingQuery::Option::All)->setChecked(true);
    w.runQuery();
    w.takeLine(w.list()->findItems(u"钢管"_s, Qt::MatchExactly).first()->row());
    // Only 3 remain out, so returning 4 is refused and the line stays in the grid.
    type(g, 0, u"ghsl"_s, u"4"_s);
    m_prompt.clear();
    EXPECT_FALSE(w.save());
    EXPECT_EQ(m_prompt.texts(), QStringList{u"归还数量大于剩余数量"_s});
    EXPECT_EQ(g.text(0, u"name"_s), u"钢管"_s);
}

TEST_F(RentalWindowTest, QueryOpensDocumentsForModificationAndVoiding)
{
    const QString code = leased();
    RentalReturn r;
    r.lines = {{u"钢管"_s,
                {},
                u"米"_s,
                u"4"_s,
                u"0"_s,
                {},
                u"李四"_s,
                u"2026-8-20"_s,
                u"19"_s,
                u"15.2"_s,
                u"101"_s,
                code,
                u"1"_s,
                {}}};
    m_prompt.setAnswers({false});
    const QString ret = saveReturn(*m_s, r).code;
    m_prompt.clear();

    RentalQueryWindow w(*m_s);
    EXPECT_EQ(w.objectName(), u"FrmZLQKCX"_s);
    // Both the lease and the return are listed, with the lease's two lines.
    EXPECT_EQ(w.documents()->rowCount(), 2);
    EXPECT_EQ(w.lines()->rowCount(), 2);
    EXPECT_EQ(w.materialBox()->count(), 2);
    // State option 2 narrows the lines to 钢管, the one line with a return.
    w.stateOption(2)->click();
    ASSERT_EQ(w.lines()->rowCount(), 1);
    EXPECT_EQ(w.lines()->item(0, 0)->text(), u"钢管"_s);
    w.documentKindBox()->setCurrentIndex(1); // 租入归还单
    ASSERT_EQ(w.documents()->rowCount(), 1);
    EXPECT_EQ(w.printSource().code, ret);

    // Without the modification right nothing opens.
    QStringList opened;
    // The edit hook records the code instead of opening an editor, so the right check can be seen
    // alone.
    RentalQueryWindow::setEditHook([&](const QString& c) { opened << c; });
    m_s->project.xgdj = false;
    w.openDocument(0);
    EXPECT_EQ(m_prompt.lastText(), u"没有操作权限,请联系管理员！"_s);
    m_s->project.xgdj = true;
    w.openDocument(0);
    EXPECT_EQ(opened, QStringList{ret});

    // The return raised from 4 to 6.
    RentalEditDialog d(*m_s, ret);
    EXPECT_EQ(d.kindLabel()->text(), u"租赁归还单"_s);
    EXPECT_TRUE(d.addButton()->isHidden());
    EditorGrid& g = *d.grid();
    ASSERT_EQ(g.lineCount(), 1);
    type(g, 0, u"ghsl"_s, u"6"_s);
    m_prompt.clear();
    // Answering yes continues editing, which reloads the grid, so the grid shows the stored
    // remaining.
    m_prompt.setAnswers({true}); // continue: reload
    ASSERT_TRUE(d.save()) << m_prompt.lastText().toStdString();
    EXPECT_EQ(m_prompt.texts(), QStringList{u"单据信息修改成功,是否继续修改?"_s});
    // Raising the return from 4 to 6 leaves 10 − 6 = 4 still out, on the lease line and in the
    // grid.
    EXPECT_EQ(line(code, 1).value(u"sysl"_s).toDouble(), 4);
    EXPECT_EQ(g.text(0, u"sysl"_s), u"4"_s);

    // The rental document cannot be voided while it has a return; the return can.
    RentalEditDialog lease(*m_s, code);
    EXPECT_EQ(lease.kindLabel()->text(), u"材料租赁单"_s);
    EXPECT_EQ(lease.grid()->lineCount(), 2);
    m_prompt.clear();
    m_prompt.setAnswers({true});
    // The lease cannot be voided while a return exists against it.
    EXPECT_FALSE(lease.voidDocument());
    EXPECT_EQ(m_prompt.lastText(), u"已有归还记录，不能作废本单"_s);
    m_prompt.setAnswers({true});
    // Voiding the return puts the whole 10 back as remaining.
    EXPECT_TRUE(d.voidDocument());
    EXPECT_EQ(line(code, 1).value(u"sysl"_s).toDouble(), 10);
    EXPECT_EQ(line(code, 1).value(u"zt"_s).toInt(), 0);

    // A new line on the rental document takes the next line number.
    lease.load();
    lease.addLine();
    pickByName({u"木模板"_s});
    lease.pickMaterial(2);
    EditorGrid& lg = *lease.grid();
    EXPECT_EQ(lg.text(2, u"name"_s), u"木模板"_s);
    type(lg, 2, u"zlsl"_s, u"50"_s);
    type(lg, 2, u"zlr"_s, u"王五"_s);
    type(lg, 2, u"cldj"_s, u"0.3"_s);
    m_prompt.clear();
    m_prompt.setAnswers({false});
    ASSERT_TRUE(lease.save()) << m_prompt.lastText().toStdString();
    EXPECT_EQ(line(code, 3).value(u"clid"_s).toString(), u"103"_s);
}

TEST_F(RentalWindowTest, Screenshots)
{
    // 500 units in stock let the lease-out in the picture stay within stock.
    stock(u"101"_s, u"500"_s);
    const QString code = leased();
    LeaseWindow lease(*m_s);
    lease.typeBox()->setCurrentIndex(1);
    pickByName({u"钢管"_s});
    lease.pickMaterials();
    EditorGrid& g = *lease.grid();
    for (const auto& [key, value] : {std::pair{u"zlsl"_s, u"120"_s},
                                     {u"zldw"_s, u"东方建设"_s},
                                     {u"zlr"_s, u"赵六"_s},
                                     {u"zlrq"_s, u"2026-8-27"_s},
                                     {u"ghrq"_s, u"2026-9-26"_s},
                                     {u"jsfc"_s, u"计头计尾"_s},
                                     {u"cldj"_s, u"0.15"_s},
                                     {u"note"_s, u"二号楼"_s}})
        type(g, 0, key, value);
    snapshot(lease, "rental-lease.png");

    RentalReturnWindow ret(*m_s);
    ret.takeLine(0);
    type(*ret.grid(), 0, u"ghsl"_s, u"6"_s);
    snapshot(ret, "rental-return.png");

    RentalQueryWindow query(*m_s);
    snapshot(query, "rental-query.png");

    RentalEditDialog edit(*m_s, code);
    // The edit dialog is pictured at its own size and not the default one.
    snapshot(edit, "rental-edit.png", edit.size());
    // The answer default becomes yes before the windows are destroyed at the end of the test.
    m_prompt.setDefaultAnswer(true);
}

} // namespace clgl::test
