// The site record windows: drawing, filling and saving an arrival record and an inspection, importing an
// inspection into an issue list with its per-line maximum, and the movement detail.
#include "ui/siterecords/SiteRecordWindow.h"
#include "script/ScriptRunner.h"
#include "siterecords/IssueList.h"
#include "siterecords/SiteRecord.h"
#include "stock/Receipt.h"
#include "support/TestDatabase.h"
#include "support/WindowInput.h"
#include "ui/shell/Commands.h"
#include "ui/siterecords/IssueListWindow.h"
#include "ui/siterecords/MovementDetailWindow.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/PlanListPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace clgl::test {

// A project open in the session with a supplier, a staff member, materials of class 7 and steel of class 2,
// and receipts of both on the fixed day.
class SiteRecordWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Rows for one warehouse, one project bound to it, the classes 2 and 7 that draw() selects
        // later, three materials of those classes and one department.
        for (const char* sql :
             {"INSERT INTO ck (id, name, note) VALUES (1, '一号仓库', '')",
              "INSERT INTO xmb (xmid, xmmc, noid, id1, sortid, fwid) VALUES (1, '一号工程', 0, 0, 1, 1)",
              "INSERT INTO xmsy (xmid, ckid) VALUES (1, 1)", "INSERT INTO stfl (id, mc, mbid) VALUES (2, '钢材', 1)",
              "INSERT INTO stfl (id, mc, mbid) VALUES (7, '水泥类', 1)",
              "INSERT INTO materialx (id, pid, name, spec, unit, price, flbh, mbid) VALUES ('101', '7', '水泥', "
              "'P.O42.5', '吨', 420, 7, 1)",
              "INSERT INTO materialx (id, pid, name, spec, unit, price, flbh, mbid) VALUES ('103', '7', '碎石', "
              "'5-20mm', '立方米', 128, 7, 1)",
              "INSERT INTO materialx (id, pid, name, spec, unit, price, flbh, mbid) VALUES ('201', '2', '螺纹钢', "
              "'HRB400 Φ20', '吨', 4100, 2, 1)",
              "INSERT INTO stbm (id, xmid, ckid, mc, fwid, sortid, ico) VALUES (2, 1, 1, '一工区', 1, 1, 0)"})
            m_db->exec(QString::fromUtf8(sql));
        // A supplier row for project 1 whose name matches the one receive() and draw() use.
        m_db->exec(u"INSERT INTO pay (xmid, type, payeeno, payeename) VALUES (1, 2, '0001', '青山建材')"_s);
        // The session works in project 1 and warehouse 1; djsb is the prefix every record code
        // starts with, as in the codes checked below.
        m_s->project.ssgc = 1;
        m_s->project.ssck = 1;
        m_s->project.djsb = u"0A01"_s;
        m_s->project.mbid = 1;
        m_s->project.name = u"一号工程"_s;
        // Receives 12 of material 101, 30 of 103 and 2.5 of 201 at their prices; 12 x 420 = 5040
        // and 30 x 128 = 3840 are the line amounts the inspection test relies on.
        receive({{u"101"_s, u"12"_s, u"420"_s}, {u"103"_s, u"30"_s, u"128"_s}, {u"201"_s, u"2.5"_s, u"4100"_s}});
        // From here on any question without a scripted answer is answered no.
        m_prompt.setDefaultAnswer(false);
    }

    void receive(const std::vector<std::tuple<QString, QString, QString>>& lines)
    {
        Receipt r;
        r.header.ondate = m_clock.today();
        r.header.supp = u"青山建材"_s;
        r.header.gysid = u"5"_s;
        for (const auto& [clid, sl, price] : lines) {
            ReceiptLine l;
            l.clid = clid;
            // Each line takes its name from the catalogue, so the drawn lines show the catalogue
            // names checked later.
            l.name = m_db->scalar(u"SELECT name FROM materialx WHERE id = :c"_s, {{u"c"_s, clid}}).toString();
            l.sl = sl;
            l.sum1 = price;
            r.lines.push_back(l);
        }
        // The one scripted answer, no, goes to the question saveReceipt asks; the prompt log is
        // cleared after so each test starts with none.
        m_prompt.setAnswers({false});
        // On failure the message shown last is printed with the assertion, as it carries the
        // reason the save was refused.
        ASSERT_TRUE(saveReceipt(*m_s, r).saved()) << m_prompt.lastText().toStdString();
        m_prompt.clear();
    }

    void screenshot(QWidget& w, const char* file)
    {
        // A fixed 1280x720 size keeps the pictures alike; the grab must give a picture in every
        // run, so drawing is checked even when no folder is set.
        w.resize(1280, 720);
        w.show();
        QApplication::processEvents();
        const QPixmap shot = w.grab();
        EXPECT_FALSE(shot.isNull());
        const QString dir = qEnvironmentVariable("CLGL_SCREENSHOTS");
        // Pictures are written only when CLGL_SCREENSHOTS names a folder, and a failed write fails
        // the test.
        if (!dir.isEmpty())
            EXPECT_TRUE(shot.save(QDir(dir).filePath(QString::fromLatin1(file))));
    }

    // Draws the lines of a record window for supplier 5, class (when it has a choice) and the fixed day.
    void draw(SiteRecordWindow& w, int flid)
    {
        // The supplier is given by name and id 5, the same id the receipts were saved with, so the
        // draw finds those receipts.
        w.setSupplier(u"青山建材"_s, 5);
        // Only a window with a class choice has a box; findData selects the entry whose data is
        // the class id passed in.
        if (w.classBox())
            w.classBox()->setCurrentIndex(w.classBox()->findData(flid));
        w.draw();
    }
};

TEST_F(SiteRecordWindowTest, TheWindowsAreReachedFromTheirCommands)
{
    // Each window's command key must be among the registered program commands so a menu entry can
    // open it.
    for (const char* key : {"mifdljl", "mifdlgc", "mifdyd", "mifflqd", "mifdtmx"})
        EXPECT_TRUE(programCommands().contains(QString::fromLatin1(key))) << key;
}

TEST_F(SiteRecordWindowTest, AnArrivalRecordIsDrawnFilledSavedAndOpenedAgain)
{
    SiteRecordWindow w(*m_s, RecordKind::Arrival);
    EXPECT_EQ(w.objectName(), u"FrmDLJL"_s);
    // A fresh arrival window numbers its first record with the project prefix and the sequence
    // 0001.
    EXPECT_EQ(w.codeLabel()->text(), u"0A01DL202608270001"_s);
    // The steel class is not offered.
    EXPECT_EQ(w.classBox()->count(), 1);

    // Without a supplier the draw says so.
    w.draw();
    // A draw without a supplier only shows this message.
    EXPECT_EQ(m_prompt.lastText(), u"请选择供货单位"_s);
    // With class 7 only the two class-7 receipt lines come in, cement first; the steel receipt of
    // class 2 stays out.
    draw(w, 7);
    EditorGrid& g = *w.grid();
    ASSERT_EQ(g.lineCount(), 2);
    EXPECT_EQ(g.text(0, u"clmc"_s), u"水泥"_s);
    EXPECT_EQ(g.text(1, u"sl"_s), u"30"_s);
    type(g, 0, u"wgjy"_s, u"合格"_s);
    type(g, 0, u"xmysr"_s, u"李工"_s);
    w.noteEdit()->setText(u"首批水泥"_s);

    m_prompt.clear();
    // Saving shows exactly one message and then resets the window, which moves the code on to
    // 0002.
    ASSERT_TRUE(w.save());
    EXPECT_EQ(m_prompt.texts(), QStringList{u"保存成功"_s});
    // Reset: a fresh number, no lines, the record listed.
    EXPECT_EQ(w.codeLabel()->text(), u"0A01DL202608270002"_s);
    EXPECT_EQ(g.lineCount(), 0);
    // The side list now holds the saved record: column 0 its code, column 2 the note typed before
    // saving.
    QTableWidget* list = w.list()->table();
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->item(0, 0)->text(), u"0A01DL202608270001"_s);
    EXPECT_EQ(list->item(0, 2)->text(), u"首批水泥"_s);

    // Opened from the list: the record as it was saved; "新建" leaves it.
    w.openRecord(u"0A01DL202608270001"_s);
    // openRecord fills the window from the saved record and keeps its code, which reset() clears
    // again.
    EXPECT_EQ(w.openedCode(), u"0A01DL202608270001"_s);
    EXPECT_EQ(w.supplierEdit()->text(), u"青山建材"_s);
    EXPECT_EQ(w.classBox()->currentText(), u"水泥类"_s);
    ASSERT_EQ(g.lineCount(), 2);
    EXPECT_EQ(g.text(0, u"wgjy"_s), u"合格"_s);
    screenshot(w, "arrival-record.png");
    w.reset();
    EXPECT_TRUE(w.openedCode().isEmpty());

    // Voided from the list's menu: the row leaves the list.
    list->setCurrentCell(0, 0);
    // The scripted yes answers the void confirmation; after it the row is gone from the list.
    m_prompt.setAnswers({true});
    w.voidRecord(u"0A01DL202608270001"_s);
    EXPECT_EQ(list->rowCount(), 0);
    // Both lines of the record are kept in dljl with ssgc set to -1, so voiding marks rows instead
    // of deleting them.
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM dljl WHERE ssgc = -1"_s).toInt(), 2);
}

TEST_F(SiteRecordWindowTest, TheSteelRecordDrawsSteelOnly)
{
    SiteRecordWindow w(*m_s, RecordKind::Steel);
    // The steel kind has no class box, so draw() skips the class and only the steel receipt line
    // comes in.
    EXPECT_EQ(w.objectName(), u"FrmDLGC"_s);
    EXPECT_EQ(w.classBox(), nullptr);
    draw(w, 2);
    EditorGrid& g = *w.grid();
    ASSERT_EQ(g.lineCount(), 1);
    EXPECT_EQ(g.text(0, u"clmc"_s), u"螺纹钢"_s);
    type(g, 0, u"cd"_s, u"首钢"_s);
    type(g, 0, u"sydw"_s, u"3#楼基础"_s);
    screenshot(w, "steel-arrival-record.png");
    ASSERT_TRUE(w.save());
    // The origin typed into cd is written to dljlgc, the steel record's table.
    EXPECT_EQ(m_db->scalar(u"SELECT cd FROM dljlgc"_s).toString(), u"首钢"_s);
}

TEST_F(SiteRecordWindowTest, AnInspectionCutsABookedAmountAboveTheLineAmount)
{
    SiteRecordWindow w(*m_s, RecordKind::Inspection);
    // The inspector field starts with the signed-in operator's name.
    EXPECT_EQ(w.inspectorEdit()->text(), m_s->zh);
    // Every class is offered, steel too.
    EXPECT_EQ(w.classBox()->count(), 2);
    draw(w, 7);
    EditorGrid& g = *w.grid();
    ASSERT_EQ(g.lineCount(), 2);
    // The booked amount starts at the line amount, 12 x 420 = 5040.
    EXPECT_EQ(g.text(0, u"rzje"_s), u"5040"_s);
    m_prompt.clear();
    // 6000 is above 5040, so a message is shown and the cell goes back to 5040; 3800 on the gravel
    // line is under its 30 x 128 = 3840 and stays.
    type(g, 0, u"rzje"_s, u"6000"_s);
    EXPECT_EQ(m_prompt.lastText(), u"入账金额不能大于实际金额"_s);
    EXPECT_EQ(g.text(0, u"rzje"_s), u"5040"_s);
    type(g, 1, u"rzje"_s, u"3800"_s);
    EXPECT_EQ(g.text(1, u"rzje"_s), u"3800"_s);
    screenshot(w, "inspection.png");
    ASSERT_TRUE(w.save());
    // The 3800 typed into the second line is what the saved row with dyh 2 holds.
    EXPECT_EQ(m_db->scalar(u"SELECT rzje FROM materdy WHERE dyh = 2"_s).toDouble(), 3800);
}

TEST_F(SiteRecordWindowTest, AnIssueListImportsAnInspectionAndKeepsEachLineWithinItsMaximum)
{
    {
        // An inspection of class 7 is saved first, so its code, the day's first, is the one the
        // issue list imports below.
        SiteRecordWindow dy(*m_s, RecordKind::Inspection);
        draw(dy, 7);
        ASSERT_TRUE(dy.save());
    }
    const QString inspection = u"0A01DY202608270001"_s;
    IssueListWindow w(*m_s);
    EXPECT_EQ(w.objectName(), u"FrmFLQD"_s);
    // Cancelling the picker leaves the grid as it was.
    w.pickInspection = [] { return QString(); };
    w.importInspection();
    EXPECT_EQ(w.grid()->lineCount(), 0);
    w.pickInspection = [&] { return inspection; };
    w.importInspection();
    EditorGrid& g = *w.grid();
    ASSERT_EQ(g.lineCount(), 2);
    EXPECT_EQ(g.text(0, u"dydh"_s), inspection);
    // Each imported line starts at its full inspected quantity, 12 for cement.
    EXPECT_EQ(g.text(0, u"sl"_s), u"12"_s);

    m_prompt.clear();
    type(g, 0, u"sl"_s, u"15"_s);
    // 15 is above the maximum of 12, so the message names 12 and the cell returns to 12.
    EXPECT_EQ(m_prompt.lastText(), u"该项材料的最大发料值为12,请查证,如需发放其他单据项材料,请将本项数量改为0"_s);
    EXPECT_EQ(g.text(0, u"sl"_s), u"12"_s);
    type(g, 0, u"sl"_s, u"8"_s);
    // The amount follows the quantity times the line price: 8 x 420 = 3360.
    EXPECT_EQ(g.text(0, u"je"_s), u"3360"_s);
    type(g, 1, u"sl"_s, u"0"_s);

    // Without a recipient the save is refused.
    m_prompt.clear();
    EXPECT_FALSE(w.save());
    EXPECT_EQ(m_prompt.lastText(), u"请选择领料部门"_s);
    // A recipient and department are set directly, without their picker; the save refused above
    // now goes through.
    w.setReceiver(u"张三"_s, u"一工区"_s, u"3"_s, u"2"_s);
    w.noteEdit()->setText(u"基础施工"_s);
    m_prompt.clear();
    ASSERT_TRUE(w.save());
    EXPECT_EQ(m_prompt.texts(), QStringList{u"保存成功"_s});
    // One row in materfl for the saved list, and the list table shows it.
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM materfl"_s).toInt(), 1);
    EXPECT_EQ(w.list()->table()->rowCount(), 1);

    // A second list may take only what is left.
    w.importInspection();
    m_prompt.clear();
    type(g, 0, u"sl"_s, u"5"_s);
    EXPECT_EQ(g.text(0, u"sl"_s), u"4"_s);
    w.setReceiver(u"李四"_s, u"一工区"_s, u"4"_s, u"2"_s);
    screenshot(w, "issue-list.png");
}

TEST_F(SiteRecordWindowTest, TheMovementDetailShowsEachInspectionLineAndItsBalance)
{
    {
        SiteRecordWindow dy(*m_s, RecordKind::Inspection);
        draw(dy, 7);
        ASSERT_TRUE(dy.save());
    }
    // An issue list saved through the non-window functions: 5 of the 12 cement and 0 of the 30
    // gravel, the lines taken from the same import the window uses.
    IssueList l;
    l.ondate = m_clock.today();
    l.llr = u"张三"_s;
    l.ygid = u"3"_s;
    l.bmid = u"2"_s;
    l.lines = *importInspection(*m_s, u"0A01DY202608270001"_s);
    l.lines[0].sl = u"5"_s;
    l.lines[1].sl = u"0"_s;
    ASSERT_TRUE(saveIssueList(*m_s, l).saved());
    m_prompt.clear();

    MovementDetailWindow w(*m_s);
    // Before any query the table is empty, so export only shows a message.
    w.exportGrid();
    EXPECT_EQ(m_prompt.lastText(), u"导出数据不能为空"_s);
    // The query's default range covers the fixed day, so both inspection lines appear.
    w.query();
    QTableWidget* t = w.table();
    ASSERT_EQ(t->rowCount(), 2);
    EXPECT_EQ(t->item(0, 1)->text(), u"0A01DY202608270001"_s);
    EXPECT_TRUE(t->item(1, 1)->text().isEmpty()); // the same number shows once
    // Column 10 holds the issued quantity and column 12 the balance: 12 - 5 = 7 and 30 - 0 = 30;
    // column 8 holds 12 x 420 = 5040 with two decimals.
    EXPECT_EQ(t->item(0, 10)->text(), u"5"_s);
    EXPECT_EQ(t->item(0, 12)->text(), u"7"_s);
    EXPECT_EQ(t->item(1, 10)->text(), u"0"_s);
    EXPECT_EQ(t->item(1, 12)->text(), u"30"_s);
    EXPECT_EQ(t->item(0, 8)->text(), u"5040.00"_s);
    screenshot(w, "movement-detail.png");

    // A start date after the end date is refused with a message and the rows of the last query
    // stay.
    w.fromEdit()->setDate(m_clock.today().addDays(1));
    w.toEdit()->setDate(m_clock.today());
    m_prompt.clear();
    w.query();
    EXPECT_EQ(m_prompt.lastText(), u"起始日期小于截止日期"_s);
    EXPECT_EQ(t->rowCount(), 2);
}

// A script that runs the movement detail and then prints "动态明细表" gets a PDF of exactly those rows.
TEST_F(SiteRecordWindowTest, AScriptPrintsTheMovementDetailItJustQueried)
{
    {
        SiteRecordWindow dy(*m_s, RecordKind::Inspection);
        draw(dy, 7);
        ASSERT_TRUE(dy.save());
    }
    // The PDF goes into the test database's home folder so it is found below.
    const QString pdf = QDir(m_tdb->home()).filePath(u"dtmx.pdf"_s);
    // Two steps: the movement detail of project 1 for the single day, then a PDF of the named
    // report, which should take the rows the first step returned.
    const QJsonArray script{
        QJsonObject{
            {u"op"_s, u"site.movementDetail"_s},
            {u"args"_s, QJsonObject{{u"ssgc"_s, 1}, {u"date1"_s, u"2026-08-27"_s}, {u"date2"_s, u"2026-08-27"_s}}}},
        QJsonObject{{u"op"_s, u"report.pdf"_s},
                    {u"args"_s, QJsonObject{{u"name"_s, u"动态明细表"_s}, {u"file"_s, pdf}}}}};
    // runScript gives one result object per step, each with ok and result.
    const QJsonArray results = runScript(*m_s, m_prompt, QJsonDocument(script));
    ASSERT_EQ(results.size(), 2);
    EXPECT_TRUE(results[0][u"ok"_s].toBool());
    // The query step returns the two inspection lines as rows.
    EXPECT_EQ(results[0][u"result"_s].toArray().size(), 2);
    EXPECT_TRUE(results[1][u"ok"_s].toBool()) << QJsonDocument(results[1].toObject()).toJson().toStdString();
    // The report step prints as many lines as the query returned, and the file exists afterwards.
    EXPECT_EQ(results[1][u"result"_s][u"lines"_s].toInt(), 2);
    EXPECT_TRUE(QFile::exists(pdf));
}

} // namespace clgl::test
