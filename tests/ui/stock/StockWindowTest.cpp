#include "stock/Issue.h"
#include "stock/Receipt.h"
#include "support/TestDatabase.h"
#include "ui/catalogue/MaterialPicker.h"
#include "ui/parties/StaffPicker.h"
#include "ui/parties/SupplierPicker.h"
#include "ui/stock/IssueWindow.h"
#include "ui/stock/ReceiptWindow.h"
#include "ui/stock/SideListPanel.h"
#include "ui/widgets/EditorGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

namespace clgl::test {

// A project with its warehouse open in the session, the rights to save receipts and issues, three
// catalogue materials, a supplier and a staff member of a department.
class StockWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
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
        m_db->exec(
            QStringLiteral("INSERT INTO pay (xmid, type, payeeno, payeename) VALUES (1, 2, '0001', '青山建材')"));
        m_db->exec(QStringLiteral(
            "INSERT INTO pay (xmid, type, payeeno, payeename, bm, bmid) VALUES (1, 0, '0002', '张三', '一工区', 2)"));
        m_s->ssgc = QStringLiteral("1");
        m_s->ssck = 1;
        m_s->djsb = QStringLiteral("0A01");
        m_s->mbid = QStringLiteral("1");
        m_prompt.setDefaultAnswer(false);
    }
    void TearDown() override
    {
        MaterialPicker::setExecHook({});
        DbTest::TearDown();
    }

    // Picks these materials (by name) through the picker, one after the other.
    static void pickByName(QStringList names)
    {
        MaterialPicker::setExecHook([names](MaterialPicker& p) {
            for (const QString& n : names) {
                p.search(n);
                p.pickRow(0);
            }
        });
    }
    // Runs f on the next modal dialog of type D as soon as it is shown.
    template <class D> static void onModal(std::function<void(D&)> f)
    {
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, f] {
            if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                f(*d);
            }
        });
        timer->start();
    }
    static void type(EditorGrid& g, int row, const QString& key, const QString& text)
    {
        g.item(row, g.columnOf(key))->setText(text);
    }
    void stock(const QString& clid, const QString& name, const QString& q)
    {
        Receipt r;
        r.header.ondate = m_clock.today();
        r.header.supp = QStringLiteral("青山建材");
        ReceiptLine l;
        l.clid = clid;
        l.name = name;
        l.sl = q;
        const Row m = m_db->row(QStringLiteral("SELECT spec, unit, price FROM materialx WHERE id = :c"),
                                {{QStringLiteral("c"), clid}})
                          .value();
        l.spec = m.value(QStringLiteral("spec")).toString();
        l.dw = m.value(QStringLiteral("unit")).toString();
        l.sum1 = m.value(QStringLiteral("price")).toString();
        r.lines = {l};
        m_prompt.setAnswers({false});
        ASSERT_TRUE(saveReceipt(*m_s, r).saved());
        m_prompt.clear();
    }
    double kcsl(const QString& clid)
    {
        return m_db->scalar(QStringLiteral("SELECT kcsl FROM kc WHERE clid = :c"), {{QStringLiteral("c"), clid}})
            .toDouble();
    }
};

TEST_F(StockWindowTest, ReceiptTypedIntoTheWindowIsSavedWhole)
{
    ReceiptWindow w(*m_s);
    EXPECT_EQ(w.objectName(), QStringLiteral("FrmRKD"));
    EXPECT_EQ(w.codeLabel()->text(), QStringLiteral("0A01IN202608270001"));
    EXPECT_EQ(w.grid()->lineCount(), ReceiptWindow::kFreshLines);
    EXPECT_FALSE(w.importButton()->isEnabled());

    // The same material picked twice fills one line.
    pickByName({QStringLiteral("水泥"), QStringLiteral("中砂"), QStringLiteral("水泥")});
    w.pickMaterials();
    EditorGrid& g = *w.grid();
    EXPECT_EQ(g.text(0, QStringLiteral("name")), QStringLiteral("水泥"));
    EXPECT_EQ(g.text(0, QStringLiteral("sum1")), QStringLiteral("420"));
    EXPECT_EQ(g.text(1, QStringLiteral("name")), QStringLiteral("中砂"));
    EXPECT_TRUE(g.text(2, QStringLiteral("name")).isEmpty());

    type(g, 0, QStringLiteral("sl"), QStringLiteral("10"));
    type(g, 0, QStringLiteral("sum1"), QStringLiteral("400"));
    type(g, 1, QStringLiteral("sl"), QStringLiteral("4"));
    type(g, 1, QStringLiteral("hsdw"), QStringLiteral("吨")); // the catalogue's conversion fills both cells
    EXPECT_EQ(g.text(1, QStringLiteral("hsxs")), QStringLiteral("1.45"));
    EXPECT_EQ(g.text(1, QStringLiteral("hssl")), QStringLiteral("5.8"));
    // A hand-typed material.
    type(g, 2, QStringLiteral("name"), QStringLiteral("止水钢板"));
    type(g, 2, QStringLiteral("dw"), QStringLiteral("米"));
    type(g, 2, QStringLiteral("sl"), QStringLiteral("5"));
    type(g, 2, QStringLiteral("sum1"), QStringLiteral("2.5"));
    EXPECT_EQ(g.text(2, QStringLiteral("sum2")), QStringLiteral("12.5"));
    EXPECT_EQ(w.totalEdit()->text(), QStringLiteral("4392.50"));

    onModal<SupplierPicker>([](SupplierPicker& p) {
        QTreeWidgetItem* s = p.tree()->topLevelItem(0)->child(0);
        p.click(s);
        p.choose(s);
    });
    w.pickSupplier();
    EXPECT_EQ(w.supplierEdit()->text(), QStringLiteral("青山建材"));

    m_prompt.setAnswers({false});
    ASSERT_TRUE(w.save()) << m_prompt.texts().join(u'|').toStdString();
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("是否打印本单")});
    EXPECT_EQ(column(QStringLiteral("SELECT name FROM materin ORDER BY clh")),
              (QStringList{QStringLiteral("水泥"), QStringLiteral("中砂"), QStringLiteral("止水钢板")}));
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT gysid FROM materin")).size(), 1);
    EXPECT_EQ(column(QStringLiteral("SELECT hssl FROM materin WHERE clid = '102'")),
              QStringList{QStringLiteral("5.8")});
    EXPECT_EQ(kcsl(QStringLiteral("101")), 10);
    EXPECT_EQ(kcsl(QStringLiteral("102")), 4);
    EXPECT_EQ(column(QStringLiteral("SELECT pid FROM kc WHERE clid NOT IN ('101', '102')")),
              QStringList{QStringLiteral("-2")});

    // Reset to a new document; the side list shows the materials just received.
    EXPECT_EQ(w.codeLabel()->text(), QStringLiteral("0A01IN202608270002"));
    EXPECT_TRUE(g.text(0, QStringLiteral("name")).isEmpty());
    EXPECT_TRUE(w.supplierEdit()->text().isEmpty());
    EXPECT_EQ(w.totalEdit()->text(), QStringLiteral("0"));
    EXPECT_EQ(w.sideList()->rows().size(), 3u);
}

TEST_F(StockWindowTest, ReceiptAmountsSideListAndClosing)
{
    stock(QStringLiteral("101"), QStringLiteral("水泥"), QStringLiteral("3"));
    ReceiptWindow w(*m_s);
    EditorGrid& g = *w.grid();
    ASSERT_EQ(w.sideList()->rows().size(), 1u);
    w.takeFromSideList(0);
    EXPECT_EQ(g.text(0, QStringLiteral("clid")), QStringLiteral("101"));
    EXPECT_EQ(w.supplierEdit()->text(), QStringLiteral("青山建材"));
    EXPECT_EQ(w.sideList()->rows().size(), 0u);
    w.runQuery();
    w.takeFromSideList(0);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("本材料名已存在"));

    type(g, 0, QStringLiteral("sl"), QStringLiteral("5"));
    type(g, 0, QStringLiteral("sum1"), QStringLiteral("2.5"));
    EXPECT_EQ(w.totalEdit()->text(), QStringLiteral("12.50"));
    w.paidEdit()->setText(QStringLiteral("10"));
    emit w.paidEdit()->editingFinished();
    EXPECT_EQ(w.owedEdit()->text(), QStringLiteral("2.50"));
    g.setCurrentCell(0, 1);
    m_prompt.setAnswers({true});
    w.deleteLines();
    EXPECT_EQ(w.totalEdit()->text(), QStringLiteral("0.00"));
    EXPECT_EQ(g.lineCount(), ReceiptWindow::kFreshLines - 1);

    // A picked line whose name is changed is matched anew on saving.
    pickByName({QStringLiteral("碎石")});
    w.pickMaterials();
    EXPECT_EQ(g.text(0, QStringLiteral("clid")), QStringLiteral("103"));
    type(g, 0, QStringLiteral("name"), QStringLiteral("碎石子"));
    EXPECT_TRUE(g.text(0, QStringLiteral("clid")).isEmpty());

    // Closing with lines asks; No keeps the window.
    w.show();
    m_prompt.clear();
    m_prompt.setAnswers({false});
    EXPECT_FALSE(w.close());
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("不保存已输入的内容,并退出本窗口,确定吗?")});
    m_prompt.setAnswers({true});
    EXPECT_TRUE(w.close());
}

TEST_F(StockWindowTest, IssueRefusedForStockKeepsEveryLine)
{
    stock(QStringLiteral("101"), QStringLiteral("水泥"), QStringLiteral("10"));
    stock(QStringLiteral("103"), QStringLiteral("碎石"), QStringLiteral("20"));
    IssueWindow w(*m_s);
    EXPECT_EQ(w.objectName(), QStringLiteral("FrmCKD"));
    EXPECT_EQ(w.codeLabel()->text(), QStringLiteral("0A01OU202608270001"));
    EditorGrid& g = *w.grid();
    pickByName({QStringLiteral("碎石"), QStringLiteral("水泥")});
    w.pickMaterials();
    EXPECT_EQ(g.text(1, QStringLiteral("name")), QStringLiteral("水泥"));
    EXPECT_FALSE(g.item(1, g.columnOf(QStringLiteral("name")))->flags() & Qt::ItemIsEditable);
    type(g, 0, QStringLiteral("sl"), QStringLiteral("4"));
    type(g, 1, QStringLiteral("sl"), QStringLiteral("11"));

    // Without a receiver nothing is checked further.
    EXPECT_FALSE(w.save());
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("请选择领料人!")});

    onModal<StaffPicker>([](StaffPicker& p) {
        QTreeWidgetItem* dept = p.tree()->topLevelItem(0)->child(0);
        p.click(dept);
        p.choose(dept->child(0));
    });
    w.pickReceiver();
    EXPECT_EQ(w.receiverEdit()->text(), QStringLiteral("张三"));
    EXPECT_EQ(w.departmentEdit()->text(), QStringLiteral("一工区"));
    EXPECT_EQ(w.departmentId(), QStringLiteral("2"));

    m_prompt.clear();
    EXPECT_FALSE(w.save());
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("[水泥]库存不足,库存量为[10],不能完成本次操作.")});
    EXPECT_EQ(g.currentRow(), 1);
    EXPECT_EQ(g.text(0, QStringLiteral("sl")), QStringLiteral("4"));
    EXPECT_EQ(g.text(1, QStringLiteral("sl")), QStringLiteral("11"));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM materout")).toInt(), 0);
    EXPECT_EQ(kcsl(QStringLiteral("103")), 20);
}

TEST_F(StockWindowTest, IssueOfTheWholeStockAsksAndBothAnswersHold)
{
    stock(QStringLiteral("101"), QStringLiteral("水泥"), QStringLiteral("10"));
    IssueWindow w(*m_s);
    EditorGrid& g = *w.grid();
    pickByName({QStringLiteral("水泥")});
    w.pickMaterials();
    type(g, 0, QStringLiteral("sl"), QStringLiteral("10"));
    w.setReceiver(QStringLiteral("张三"), QStringLiteral("一工区"), QStringLiteral("3"), QStringLiteral("2"));
    w.buildingBox()->setCurrentText(QStringLiteral("3号楼"));
    const QString question = QStringLiteral("本次操作将会使[水泥]材料库存变为零,确定吗?");

    m_prompt.setAnswers({false});
    EXPECT_FALSE(w.save());
    EXPECT_EQ(m_prompt.texts(), QStringList{question});
    EXPECT_EQ(kcsl(QStringLiteral("101")), 10);
    EXPECT_EQ(g.text(0, QStringLiteral("sl")), QStringLiteral("10"));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM xl")).toInt(), 0);

    m_prompt.clear();
    m_prompt.setAnswers({true, false});
    EXPECT_TRUE(w.save());
    EXPECT_EQ(m_prompt.texts(), (QStringList{question, QStringLiteral("是否打印本单")}));
    EXPECT_EQ(kcsl(QStringLiteral("101")), 0);
    EXPECT_EQ(column(QStringLiteral("SELECT llr FROM materout")), QStringList{QStringLiteral("张三")});
    // Reset: a new number, an empty grid, and the building just used is offered.
    EXPECT_EQ(w.codeLabel()->text(), QStringLiteral("0A01OU202608270002"));
    EXPECT_TRUE(g.text(0, QStringLiteral("name")).isEmpty());
    EXPECT_TRUE(w.receiverEdit()->text().isEmpty());
    EXPECT_EQ(w.buildingBox()->findText(QStringLiteral("3号楼")), 0);
    EXPECT_EQ(w.sideList()->rows().size(), 1u);
}

// Pictures of both windows with lines, for the documentation (written when CLGL_SCREENSHOTS names a
// folder).
TEST_F(StockWindowTest, WindowsWithLines)
{
    stock(QStringLiteral("101"), QStringLiteral("水泥"), QStringLiteral("50"));
    stock(QStringLiteral("103"), QStringLiteral("碎石"), QStringLiteral("80"));
    ReceiptWindow r(*m_s);
    pickByName({QStringLiteral("水泥"), QStringLiteral("中砂"), QStringLiteral("碎石")});
    r.pickMaterials();
    const QStringList qty{QStringLiteral("20"), QStringLiteral("12"), QStringLiteral("30")};
    const QStringList price{QStringLiteral("420"), QStringLiteral("95"), QStringLiteral("128")};
    for (int i = 0; i < 3; ++i) {
        type(*r.grid(), i, QStringLiteral("sl"), qty[i]);
        type(*r.grid(), i, QStringLiteral("sum1"), price[i]);
    }
    type(*r.grid(), 1, QStringLiteral("hsdw"), QStringLiteral("吨"));
    r.supplierEdit()->setText(QStringLiteral("青山建材"));
    r.paidEdit()->setText(QStringLiteral("5000"));
    emit r.paidEdit()->editingFinished();
    EXPECT_EQ(r.totalEdit()->text(), QStringLiteral("13380.00"));

    Issue earlier;
    earlier.header.llr = QStringLiteral("李四");
    earlier.header.ondate = m_clock.today();
    earlier.lines = {{QStringLiteral("水泥"),
                      QStringLiteral("P.O42.5"),
                      QStringLiteral("5"),
                      QStringLiteral("吨"),
                      {},
                      {},
                      {},
                      {},
                      QStringLiteral("101"),
                      {}}};
    ASSERT_TRUE(saveIssue(*m_s, earlier).saved());
    IssueWindow is(*m_s);
    pickByName({QStringLiteral("水泥"), QStringLiteral("碎石")});
    is.pickMaterials();
    type(*is.grid(), 0, QStringLiteral("sl"), QStringLiteral("8"));
    type(*is.grid(), 1, QStringLiteral("sl"), QStringLiteral("15"));
    is.setReceiver(QStringLiteral("张三"), QStringLiteral("一工区"), QStringLiteral("3"), QStringLiteral("2"));
    is.buildingBox()->setCurrentText(QStringLiteral("3号楼"));
    is.partBox()->setCurrentText(QStringLiteral("基础"));

    const QString dir = qEnvironmentVariable("CLGL_SCREENSHOTS");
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
    m_prompt.setDefaultAnswer(true);
}

} // namespace clgl::test
