// The analysis windows on their main paths, and their pictures.
#include "analysis/Stocktaking.h"
#include "stock/Issue.h"
#include "stock/Receipt.h"
#include "support/ModalDialogs.h"
#include "support/TestDatabase.h"
#include "ui/analysis/AdminQueryWindow.h"
#include "ui/analysis/AnalysisWidgets.h"
#include "ui/analysis/CountHistoryDialog.h"
#include "ui/analysis/DebtPaymentDialog.h"
#include "ui/analysis/LedgerDialog.h"
#include "ui/analysis/ResultTableModel.h"
#include "ui/analysis/StockQueryWindow.h"
#include "ui/analysis/StocktakingModel.h"
#include "ui/analysis/StocktakingWindow.h"
#include "ui/analysis/SupplyDetailsDialog.h"
#include "ui/analysis/UsageWindow.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace clgl::test {

// Fixture data: one warehouse, one project using it and three materials, with only 101 in a
// category and stock plans for 101 and 102. On top of these, a saved four-line receipt and an
// issue of 20 units of material 101.
class AnalysisWindowsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Raw inserts build the minimal master data the windows read: 101 has plan values 10 and
        // 15, and 102 has 50 in zxyj.
        for (const char* sql :
             {"INSERT INTO ck (id, name, note) VALUES (1, '一号仓库', '')",
              "INSERT INTO xmb (xmid, xmmc, noid, id1, sortid, fwid) VALUES (1, '一号工程', 0, 0, 1, 1)",
              "INSERT INTO xmsy (xmid, ckid) VALUES (1, 1)", "INSERT INTO stfl (id, mc, mbid) VALUES (3, '主材', 1)",
              "INSERT INTO materialx (id, pid, name, spec, unit, price, flbh, mbid) VALUES ('101', '7', '水泥', "
              "'P.O42.5', '吨', 420, 3, 1)",
              "INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) VALUES ('102', '7', '中砂', '', "
              "'立方米', "
              "95, 1)",
              "INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) VALUES ('103', '7', '碎石', '5-20mm', "
              "'立方米', 128, 1)",
              "INSERT INTO cljh (clid, clmc, zdyj, jhyj, zxyj, ssgc, ssck) VALUES ('101', '水泥', 10, 15, 0, 1, 1)",
              "INSERT INTO cljh (clid, clmc, zdyj, jhyj, zxyj, ssgc, ssck) VALUES ('102', '中砂', 0, 0, 50, 1, 1)"})
            m_db->exec(QString::fromUtf8(sql));
        // The session's project is set directly to match the inserted project 1 and warehouse 1.
        m_s->project.ssgc = 1;
        m_s->project.ssck = 1;
        m_s->project.djsb = u"0A01"_s;
        m_s->project.mbid = 1;
        m_s->project.name = u"一号工程"_s;
        m_s->project.warehouseName = u"一号仓库"_s;
        // Questions asked while saving below are answered No unless a test scripts otherwise.
        m_prompt.setDefaultAnswer(false);

        Receipt r;
        r.header.ondate = m_clock.today();
        r.header.supp = u"青山建材"_s;
        r.header.gysid = u"5"_s;
        r.header.yfje = u"400"_s;
        // Two lines of 101 (10 at 2 and 30 at 3), 20 of 102 at 40.5 and 12 of 103 at 60. The
        // values are 20 + 90 + 810 + 720 = 1640, of which 400 is paid.
        r.lines = {{u"水泥"_s, u"P.O42.5"_s, u"10"_s, u"吨"_s, {}, {}, {}, u"2"_s, {}, u"101"_s, u"7"_s},
                   {u"水泥"_s, u"P.O42.5"_s, u"30"_s, u"吨"_s, {}, {}, {}, u"3"_s, {}, u"101"_s, u"7"_s},
                   {u"中砂"_s, {}, u"20"_s, u"立方米"_s, {}, {}, {}, u"40.5"_s, {}, u"102"_s, u"7"_s},
                   {u"碎石"_s, u"5-20mm"_s, u"12"_s, u"立方米"_s, {}, {}, {}, u"60"_s, {}, u"103"_s, u"7"_s}};
        const SaveOutcome o = saveReceipt(*m_s, r);
        ASSERT_TRUE(o.saved());
        // The document code is kept to check later that this receipt is offered for payment.
        m_code = o.code;
        Issue is;
        is.header.ondate = m_clock.today();
        is.header.llr = u"张三"_s;
        is.header.llbm = u"一工区"_s;
        // Issuing 20 of the 40 received units of 101 leaves 20 in stock.
        is.lines = {{u"水泥"_s, u"P.O42.5"_s, u"20"_s, u"吨"_s, {}, {}, {}, {}, u"101"_s, {}}};
        ASSERT_TRUE(saveIssue(*m_s, is).saved());
        m_prompt.clear();
    }

    // Shows a window at a readable size and, when asked for pictures, saves it under that name.
    void picture(QWidget& w, const char* file, QSize size = {1280, 640})
    {
        w.resize(size);
        w.show();
        QApplication::processEvents();
        // Grabbing checks that the window renders even when no screenshot folder is given.
        const QPixmap shot = w.grab();
        EXPECT_FALSE(shot.isNull());
        const QString dir = qEnvironmentVariable("CLGL_SCREENSHOTS");
        if (!dir.isEmpty()) {
            EXPECT_TRUE(shot.save(QDir(dir).filePath(QString::fromLatin1(file))));
        }
    }

    // The rows of a report's work table when the preview that `print` opens is shown.
    int rowsWhenPrinted(const QString& table, const std::function<void()>& print)
    {
        int rows = -1;
        // The count is read while the preview is open, and rejecting the preview lets print()
        // return.
        onModal<QDialog>([&](QDialog& preview) {
            rows = m_db->scalar(u"SELECT COUNT(*) FROM "_s + table).toInt();
            preview.reject();
        });
        print();
        return rows;
    }

    QString m_code;
};

TEST_F(AnalysisWindowsTest, StockQueryValuesColoursAndTotals)
{
    StockQueryWindow w(*m_s);
    QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_TRUE(w.query());
    EXPECT_TRUE(w.service().valued());
    ASSERT_EQ(w.model()->rowCount(), 3);
    // Cement is valued at its receipt average, (20 + 90) / 40 = 2.75 per ton.
    EXPECT_EQ(w.totalEdit()->text(), u"￥1585.00"_s); // 20 × 2.75 + 20 × 40.5 + 12 × 60
    EXPECT_TRUE(w.grid()->isColumnHidden(w.model()->columnCount() - 1));
    // 水泥 (20, above 10 and 15) is green; 中砂 (20, below 50) yellow; 碎石 has no plan.
    QHash<QString, int> rows;
    for (int r = 0; r < 3; ++r)
        rows.insert(w.model()->value(r, u"clid"_s).toString(), r);
    auto background = [&](const QString& clid) {
        return w.model()->data(w.model()->index(rows.value(clid), 0), Qt::BackgroundRole);
    };
    EXPECT_EQ(background(u"101"_s).value<QBrush>().color(), QColor(0, 255, 0));
    EXPECT_EQ(background(u"102"_s).value<QBrush>().color(), QColor(255, 255, 0));
    EXPECT_FALSE(background(u"103"_s).isValid());
    // Column 1 holds the price, shown with two decimals.
    const int price = 1;
    EXPECT_EQ(w.model()->data(w.model()->index(rows.value(u"102"_s), price)).toString(), u"40.50"_s);

    // The category query and a refused quantity query keep the grid.
    w.choose(StockQueryKind::Category);
    w.categoryBox()->setCurrentIndex(0);
    ASSERT_TRUE(w.query());
    // Only material 101 carries a category, so the category query finds one row.
    EXPECT_EQ(w.model()->rowCount(), 1);
    w.choose(StockQueryKind::Quantity);
    // With no quantity typed the query is refused, and the previous result stays in the grid.
    EXPECT_FALSE(w.query());
    EXPECT_EQ(m_prompt.lastText(), u"请输入查询数量。"_s);
    EXPECT_EQ(w.model()->rowCount(), 1);
    w.choose(StockQueryKind::All);
    ASSERT_TRUE(w.query());
    picture(w, "stock-query.png");
}

TEST_F(AnalysisWindowsTest, LedgerOfARow)
{
    LedgerDialog d(*m_s, u"101"_s);
    ASSERT_TRUE(d.opened());
    EXPECT_EQ(d.summary()->rowCount(), 1);
    EXPECT_EQ(d.movements()->rowCount(), 3);
    d.narrow(LedgerFilter::Issues);
    ASSERT_EQ(d.movements()->rowCount(), 1);
    EXPECT_EQ(d.movements()->value(0, u"llr"_s).toString(), u"张三"_s);
    d.narrow(LedgerFilter::All);
    d.setPeriod(true, m_clock.today().addDays(1), m_clock.today().addDays(2));
    EXPECT_EQ(d.movements()->rowCount(), 0);
    d.setPeriod(false);
    picture(d, "ledger.png", {1180, 520});
    // The printed ledger's work table is filled when it is printed.
    EXPECT_EQ(m_db->scalar(u"SELECT COUNT(*) FROM clls"_s).toInt(), 0);
    EXPECT_EQ(rowsWhenPrinted(u"clls"_s, [&] { d.print(); }), 3);
}

TEST_F(AnalysisWindowsTest, StocktakingStoresTypedCountsOnlyWhenSaved)
{
    StocktakingWindow w(*m_s);
    w.setAttribute(Qt::WA_DeleteOnClose, false); // the test owns it
    StocktakingModel* m = w.model();
    QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::Warning);
    // Three materials are in stock: 101, 102 and 103.
    ASSERT_EQ(m->rowCount(), 3);
    int cement = -1;
    for (int r = 0; r < 3; ++r) {
        if (m->index(r, StocktakingModel::Clid).data().toString() == u"101"_s)
            cement = r;
    }
    ASSERT_GE(cement, 0);
    auto pdRows = [&] { return m_db->scalar(u"SELECT count(*) FROM pd"_s).toInt(); };
    auto stock = [&] { return m_db->scalar(u"SELECT kcsl FROM kc WHERE clid = '101'"_s).toDouble(); };
    EXPECT_TRUE(m->flags(m->index(cement, StocktakingModel::Count)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(cement, StocktakingModel::Stock)) & Qt::ItemIsEditable);

    // Typed, the count shows its kind and difference and changes nothing yet.
    ASSERT_TRUE(m->setData(m->index(cement, StocktakingModel::Count), u"17.5"_s));
    // A count of 17.5 against a stock of 20 is a loss of 2.5.
    EXPECT_EQ(m->index(cement, StocktakingModel::Kind).data().toString(), u"盘亏"_s);
    EXPECT_EQ(m->index(cement, StocktakingModel::Difference).data().toString(), u"-2.5"_s);
    EXPECT_EQ(m->pendingCount(), 1);
    EXPECT_EQ(pdRows(), 0);
    EXPECT_DOUBLE_EQ(stock(), 20.0);
    // Retyping the same count changes nothing; a count that is no quantity is refused with its message.
    EXPECT_FALSE(m->setData(m->index(cement, StocktakingModel::Count), u"17.5"_s));
    EXPECT_FALSE(m->setData(m->index(cement, StocktakingModel::Count), u"1-2"_s));
    EXPECT_EQ(m_prompt.lastText(), kBadCountText);

    // Leaving with the count unsaved asks, saying it will be lost; No keeps the window and the count.
    w.show();
    m_prompt.clear();
    m_prompt.setAnswers({false});
    // quit() asks first because a count is pending.
    w.quit();
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(m_prompt.texts().size(), 1);
    EXPECT_TRUE(m_prompt.texts().at(0).contains(u"丢失"_s));
    EXPECT_EQ(m->pendingCount(), 1);

    // "保存盘点" asks, and No stores nothing.
    m_prompt.clear();
    m_prompt.setAnswers({false});
    EXPECT_FALSE(w.save());
    // The question gives the number of materials to adjust, here 1.
    EXPECT_EQ(m_prompt.texts(), QStringList{u"将按本次盘点调整1种材料的库存,确定保存吗?"_s});
    EXPECT_EQ(pdRows(), 0);
    m_prompt.setAnswers({true});
    ASSERT_TRUE(w.save());
    EXPECT_EQ(pdRows(), 1);
    EXPECT_DOUBLE_EQ(stock(), 17.5);
    EXPECT_EQ(m->pendingCount(), 0);
    // After saving, the stock column shows the new stock.
    EXPECT_EQ(m->index(cement, StocktakingModel::Stock).data().toString(), u"17.5"_s);

    // A remark alone is stored as its own row when saved.
    ASSERT_TRUE(m->setData(m->index(cement, StocktakingModel::Note), u"袋装破损"_s));
    m_prompt.setAnswers({true});
    ASSERT_TRUE(w.save());
    // The remark adds a second pd row even without a new count.
    EXPECT_EQ(pdRows(), 2);
    ASSERT_TRUE(m->setData(m->index(cement, StocktakingModel::Count), u"18"_s));
    picture(w, "stocktaking.png", {1100, 420});
    m_prompt.setAnswers({true});
    ASSERT_TRUE(w.save());
    // The count of 18 becomes the new stock.
    EXPECT_DOUBLE_EQ(stock(), 18.0);

    // Nothing pending: "取消" closes without a question.
    m_prompt.clear();
    w.quit();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(m_prompt.texts().isEmpty());

    CountHistoryDialog h(*m_s);
    h.monthBox()->setChecked(true);
    // The month checkbox limits the period to the clock's month, August 2026.
    EXPECT_EQ(h.periodLabel()->text(), u"查询日期:2026年 8月"_s);
    ASSERT_TRUE(h.query());
    // Three stored rows: the count 17.5, the remark and the count 18.
    EXPECT_EQ(h.model()->rowCount(), 3);
    picture(h, "count-history.png", {1000, 420});
}

TEST_F(AnalysisWindowsTest, MonthlyUsageWithTotalRowAndDetail)
{
    // A count of 11 is stored for 103 before querying, and it reappears in the total row's
    // quantity column.
    ASSERT_TRUE(storeCount(*m_s, u"103"_s, u"11"_s));
    UsageWindow w(*m_s);
    w.fromEdit()->setDate(QDate(2026, 8, 1));
    w.toEdit()->setDate(QDate(2026, 8, 31));
    ASSERT_TRUE(w.query());
    ResultTableModel* m = w.summary();
    ASSERT_EQ(m->rowCount(), 4); // three materials and the total
    EXPECT_TRUE(m->isTotalRow(3));
    EXPECT_EQ(m->data(m->index(3, 0)).toString(), u"合计"_s);
    EXPECT_EQ(m->data(m->index(3, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_EQ(m->data(m->index(3, 4)).toString(), u"￥1640.00"_s); // 20 + 90 + 810 + 720
    EXPECT_EQ(m->data(m->index(3, 13)).toString(), u"51"_s);       // 20 + 20 + 11: a quantity, as quantities show
    w.showDetail(3);
    // The total row has no detail.
    EXPECT_EQ(w.detail()->rowCount(), 0);
    int cement = 0;
    while (m->value(cement, u"clid"_s).toString() != u"101"_s)
        ++cement;
    w.showDetail(cement);
    // Material 101 moved twice in the period; kind index 1 narrows the detail to the issues, as
    // the caption says.
    EXPECT_EQ(w.detail()->rowCount(), 2);
    w.kindBox()->setCurrentIndex(1);
    EXPECT_EQ(w.detail()->rowCount(), 1);
    EXPECT_EQ(w.caption()->text(), u"水泥自2026-8-1 至2026-8-31的出库情况查询记录"_s);
    picture(w, "monthly-usage.png");
    // The printed summary's work table holds the rows listed, filled when it is printed.
    EXPECT_EQ(m_db->scalar(u"SELECT COUNT(*) FROM clmx"_s).toInt(), 0);
    // Only the three material rows are written to clmx, not the total row.
    EXPECT_EQ(rowsWhenPrinted(u"clmx"_s, [&] { w.print(); }), 3);

    // A refused period leaves the grid as it was.
    w.fromEdit()->setDate(QDate(2026, 9, 1));
    // A start date after the end date is refused with a message.
    EXPECT_FALSE(w.query());
    EXPECT_EQ(m_prompt.lastText(), u"截止日期大于起始日期"_s);
    EXPECT_EQ(m->rowCount(), 4);
}

TEST_F(AnalysisWindowsTest, AdministratorQueryByNode)
{
    AdminQueryWindow w(*m_s);
    QTreeWidgetItem* root = w.tree()->topLevelItem(0);
    // The tree holds the root, one warehouse under it and one project under that.
    ASSERT_EQ(root->childCount(), 1);
    QTreeWidgetItem* warehouse = root->child(0);
    ASSERT_EQ(warehouse->childCount(), 1);
    w.selectNode(root);
    // Selecting the root lists nothing.
    EXPECT_EQ(w.model()->rowCount(), 0);
    w.selectNode(warehouse);
    EXPECT_EQ(w.heading()->text(), u"一号仓库 总材料库存查询结果"_s);
    EXPECT_EQ(w.model()->rowCount(), 3);
    // The second option switches the project query to receipts, listing the four lines of the one
    // receipt.
    w.options()[1]->setChecked(true);
    w.selectNode(warehouse->child(0));
    EXPECT_EQ(w.heading()->text(), u"一号工程 所有入仓单查询结果 "_s);
    EXPECT_EQ(w.model()->rowCount(), 4);
    w.options()[0]->setChecked(true);
    w.run();
    picture(w, "admin-query.png");
}

TEST_F(AnalysisWindowsTest, SupplyDetailsAndDebtPayment)
{
    SupplyDetailsDialog d(*m_s);
    ASSERT_TRUE(d.query());
    EXPECT_EQ(d.model()->rowCount(), 1);
    // The one supplier's totals: 1640 received, 400 paid on the receipt and 1240 still owed.
    EXPECT_EQ(d.totalEdit()->text(), u"￥1640.00"_s);
    EXPECT_EQ(d.paidEdit()->text(), u"￥400.00"_s);
    EXPECT_EQ(d.owedEdit()->text(), u"￥1240.00"_s);
    picture(d, "supply-details.png", {900, 460});
    // The statement's work table is filled for its printing, with the documents listed: a material ticked
    // since, and not queried, changes nothing.
    EXPECT_EQ(m_db->scalar(u"SELECT COUNT(*) FROM dz"_s).toInt(), 0);
    for (QCheckBox* box : d.findChildren<QCheckBox*>())
        box->setChecked(box->text() == u"指定材料"_s || box->text() == u"所有供应商"_s);
    // Four rows, the receipt's four lines, because the material box was ticked after the query and
    // does not narrow the printout.
    EXPECT_EQ(rowsWhenPrinted(u"dz"_s, [&] { d.print(); }), 4);

    DebtPaymentDialog p(*m_s);
    ASSERT_EQ(p.model()->rowCount(), 1); // the document of four lines, once
    p.choose(0);
    EXPECT_EQ(p.codeEdit()->text(), m_code);
    EXPECT_EQ(p.owedEdit()->text(), u"1240.00"_s);
    p.paymentEdit()->setText(u"660"_s);
    // The remaining debt is the 1240 owed less the 660 typed: 580.
    EXPECT_EQ(p.remainingEdit()->text(), u"580.00"_s);
    picture(p, "debt-payment.png", {960, 600});
    ASSERT_TRUE(p.pay());
    EXPECT_EQ(m_prompt.lastText(), u"支付成功"_s);
    EXPECT_EQ(p.model()->rowCount(), 1);
    // After paying, the document is still listed, now owing 580.
    EXPECT_EQ(p.model()->value(0, u"qkje"_s).toDouble(), 580);
    // The chosen document is cleared from the form after payment.
    EXPECT_TRUE(p.codeEdit()->text().isEmpty());
}

} // namespace clgl::test
