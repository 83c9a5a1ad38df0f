// Windows on a 1366×768 screen: each opens at a size that shows all its columns, headers and material
// names whole (or names the rest in a tooltip), and reopens at the size it was closed at.

#include "rental/Lease.h"
#include "stock/Receipt.h"
#include "support/TestDatabase.h"
#include "support/WindowInput.h"
#include "ui/analysis/StockQueryWindow.h"
#include "ui/rental/RentalReturnWindow.h"
#include "ui/stock/IssueWindow.h"
#include "ui/stock/ReceiptWindow.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/PayeeDialog.h"
#include "ui/widgets/WindowSizes.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QToolTip>

#include <functional>

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

// Seeds one warehouse, one project tied to it, two materials, a saved receipt of 12.5 t of rebar
// and a saved lease of 1200 m of tube, so the windows under test open with real lines whose long
// specs and names can be cut short.
class WindowFitTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Material 102 has a long spec and the lease has a long lessor name; these are the texts
        // the width checks press on.
        for (const char* sql :
             {"INSERT INTO ck (id, name, note) VALUES (1, '一号仓库', '')",
              "INSERT INTO xmb (xmid, xmmc, noid, id1, sortid, fwid) VALUES (1, '一号工程', 0, 0, 1, 1)",
              "INSERT INTO xmsy (xmid, ckid) VALUES (1, 1)",
              "INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) VALUES ('102', '7', '热轧带肋钢筋', "
              "'HRB400E Φ12 抗震 9米定尺', '吨', 3700, 1)",
              "INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) VALUES ('103', '7', '脚手架钢管', "
              "'Φ48×3.5', '米', 12, 1)"})
            m_db->exec(QString::fromUtf8(sql));
        // Points the session at the seeded rows; mbid 1 is the mbid both seeded materials carry.
        m_s->project.ssgc = 1;
        m_s->project.ssck = 1;
        m_s->project.djsb = u"0A01"_s;
        m_s->project.mbid = 1;
        // Any question not given an explicit answer is declined.
        m_prompt.setDefaultAnswer(false);
        // Window sizes are kept under this home; the reopen test reads them back with
        // WindowSizes::remembered from the same home.
        WindowSizes::install(m_tdb->home());

        Receipt r;
        r.header.ondate = m_clock.today();
        r.header.supp = u"青山建材"_s;
        r.lines = {{.name = u"热轧带肋钢筋"_s,
                    .spec = u"HRB400E Φ12 抗震 9米定尺"_s,
                    .sl = u"12.5"_s,
                    .dw = u"吨"_s,
                    .sum1 = u"3700"_s,
                    .clid = u"102"_s}};
        // Each save gets one 'no' queued before it runs; the clear at the end drops the texts they
        // recorded, so every test starts with no prompts.
        m_prompt.setAnswers({false});
        ASSERT_TRUE(saveReceipt(*m_s, r).saved());
        Lease l;
        l.lb = kLeaseIn;
        LeaseLine line;
        line.clid = u"103"_s;
        line.name = u"脚手架钢管"_s;
        line.spec = u"Φ48×3.5"_s;
        line.zlsl = u"1200"_s;
        line.zldw = u"红星建筑设备租赁有限公司"_s;
        line.zlr = u"王五"_s;
        // The lease dates are fixed strings, unlike the receipt date, which comes from the test
        // clock.
        line.zlrq = u"2026-8-1"_s;
        line.ghrq = u"2026-8-20"_s;
        line.jsfc = u"计头不计尾"_s;
        line.cldj = u"0.2"_s;
        l.lines.push_back(line);
        m_prompt.setAnswers({false});
        ASSERT_TRUE(saveLease(*m_s, l).saved());
        m_prompt.clear();
    }
    // Clears the picker hook that the picks of a test may leave, so it cannot answer a picker in
    // the next test.
    void TearDown() override
    {
        MaterialPicker::setExecHook({});
        DbTest::TearDown();
    }
};

// The visible columns of a grid that are narrower than their header or than a text of theirs that has
// no tooltip; and whether the grid scrolls sideways.
QStringList cutTexts(QTableView& v)
{
    QStringList cut;
    const QFontMetrics header(v.horizontalHeader()->font());
    const QFontMetrics cell(v.font());
    QAbstractItemModel* m = v.model();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (v.isColumnHidden(c))
            continue;
        const QString caption = m->headerData(c, Qt::Horizontal).toString();
        // The 8 px margin allows for cell padding: a caption 60 px wide needs a column at least 68
        // px wide.
        if (v.columnWidth(c) < header.horizontalAdvance(caption) + 8)
            cut << u"header "_s + caption;
        for (int r = 0; r < m->rowCount(); ++r) {
            const QModelIndex i = m->index(r, c);
            const QString text = i.data().toString();
            // Empty texts and texts that fit need no tooltip.
            if (text.isEmpty() || v.columnWidth(c) >= cell.horizontalAdvance(text) + 8)
                continue;
            // Cut short, it shows whole in its tooltip.
            QHelpEvent tip(QEvent::ToolTip, v.visualRect(i).center(),
                           v.viewport()->mapToGlobal(v.visualRect(i).center()));
            // Hides any earlier tooltip first, so a tip left from another cell cannot match this
            // text.
            QToolTip::hideText();
            QApplication::sendEvent(v.viewport(), &tip);
            // A cell that is out of view has an invalid rect and counts as cut, as does one whose
            // tooltip differs from its text.
            if (!v.visualRect(i).isValid() || QToolTip::text() != text)
                cut << caption + u": "_s + text;
        }
    }
    // A scroll maximum above zero means the header is longer than the viewport; both lengths are
    // reported.
    if (v.horizontalScrollBar()->maximum() > 0)
        cut << u"scrolls sideways: %1 in %2"_s.arg(v.horizontalHeader()->length()).arg(v.viewport()->width());
    return cut;
}

// In a 1366×768 main window, the receipt, issue, stock query and rental return windows open with every
// column in view, headers such as "库存数量" whole and long material names whole or in a tooltip.
TEST_F(WindowFitTest, MainWindowsShowAllTheirColumnsAt1366x768)
{
    // A main window the size of a 1366×768 screen, with an MDI area like the application's.
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1366, 768);
    main.show();

    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        std::function<void(QWidget*)> fill;
    };
    const std::vector<Case> cases = {
        {"receipt", [&] { return new ReceiptWindow(*m_s); },
         [](QWidget* w) {
             pickByName({u"热轧带肋钢筋"_s});
             static_cast<ReceiptWindow*>(w)->pickMaterials();
         }},
        {"issue", [&] { return new IssueWindow(*m_s); },
         [](QWidget* w) {
             pickByName({u"热轧带肋钢筋"_s});
             static_cast<IssueWindow*>(w)->pickMaterials();
         }},
        {"stock query", [&] { return new StockQueryWindow(*m_s); },
         [](QWidget* w) { static_cast<StockQueryWindow*>(w)->query(); }},
        {"rental return", [&] { return new RentalReturnWindow(*m_s); },
         [](QWidget* w) {
             auto* r = static_cast<RentalReturnWindow*>(w);
             // Takes the seeded lease line and returns all 1200 m, so the grid holds the long
             // lessor name.
             r->takeLine(0);
             type(*r->grid(), 0, u"ghsl"_s, u"1200"_s);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* w = c.make();
        // Deleted when closed at the end of its case, so each window is gone before the next
        // opens.
        w->setAttribute(Qt::WA_DeleteOnClose);
        QMdiSubWindow* sub = area->addSubWindow(w);
        // Lines are filled in before the sub-window is shown, so the size it opens at is checked
        // with content in place.
        c.fill(w);
        sub->show();
        // Lets layout and sizing run before any widths are measured.
        QApplication::processEvents();
        // The sub-window must fit inside the area without being cut off at the right.
        EXPECT_LE(sub->width(), area->viewport()->width());
        for (QTableView* v : w->findChildren<QTableView*>()) {
            // Hidden tables and tables with no columns have nothing to measure.
            if (!v->isVisible() || v->model()->columnCount() == 0)
                continue;
            const QStringList cut = cutTexts(*v);
            EXPECT_TRUE(cut.isEmpty()) << v->objectName().toStdString() << ": " << cut.join(u" | "_s).toStdString();
        }
        sub->close();
        QApplication::processEvents();
    }
}

// A window resized and closed reopens at that size (kept in "windows.ini").
TEST_F(WindowFitTest, AWindowReopensAtTheSizeItWasClosedAt)
{
    {
        PayeeDialog d(*m_s, 2, PayeeMode::Add, u"添加供应商"_s);
        d.show();
        QApplication::processEvents();
        // Grows the dialog by 60×40 so the stored size differs from the default one.
        d.resize(d.width() + 60, d.height() + 40);
        d.hide();
        // Hiding alone is enough for the size to be stored: it is read back right after.
        EXPECT_EQ(WindowSizes::remembered(m_tdb->home(), d.objectName()), d.size());
    }
    // Sizes are keyed by object name; a fresh dialog with an empty title gives the same key, so
    // the key does not depend on the title.
    const QSize closed = WindowSizes::remembered(m_tdb->home(), PayeeDialog(*m_s, 2, PayeeMode::Add, {}).objectName());
    // An invalid size would mean nothing was stored.
    ASSERT_TRUE(closed.isValid());
    PayeeDialog again(*m_s, 2, PayeeMode::Add, u"添加供应商"_s);
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(again.size(), closed);

    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1366, 768);
    main.show();
    QSize mdiClosed;
    {
        QMdiSubWindow* sub = area->addSubWindow(new StockQueryWindow(*m_s));
        sub->show();
        QApplication::processEvents();
        // Narrows the sub-window by 100 px so the stored size is not the one it opens at by
        // default.
        sub->resize(sub->width() - 100, sub->height());
        mdiClosed = sub->size();
        sub->close();
        // The first sub-window is deleted, so the second is built from scratch and can only get
        // its size from what was stored.
        delete sub;
    }
    QMdiSubWindow* sub = area->addSubWindow(new StockQueryWindow(*m_s));
    sub->show();
    QApplication::processEvents();
    EXPECT_EQ(sub->size(), mdiClosed);
}

} // namespace
} // namespace clgl::test
