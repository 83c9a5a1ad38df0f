// "工程概览": its parts drawn from the figures, each opening its window and saved as a picture.
#include "core/analysis/AnalysisFixture.h"

#include "db/Database.h"
#include "ui/analysis/AdminQueryWindow.h"
#include "ui/analysis/ChartWidgets.h"
#include "ui/analysis/DashboardWindow.h"
#include "ui/analysis/LedgerDialog.h"
#include "ui/analysis/UsageWindow.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

namespace clgl::test {

class DashboardWindowTest : public AnalysisTest {};

TEST_F(DashboardWindowTest, PartsOpenTheirWindowsAndSaveAsPictures)
{
    // The scripted "no" answers any question the receipt save raises; clearing the prompts
    // afterwards leaves only the dashboard's own messages to check.
    m_prompt.setAnswers({false});
    ASSERT_TRUE(
        saveReceipt(*m_s, receipt({line(u"101"_s, u"10"_s, u"400"_s), line(u"103"_s, u"8"_s, u"128"_s)})).saved());
    // The qkje value gives the kOwed part a figure, which the test then expects to be drawn as a
    // chart.
    addLine(u"materin"_s, u"102"_s, 1,
            {{u"code"_s, u"R1"_s}, {u"sum2"_s, 100}, {u"supp"_s, u"青山建材"_s}, {u"qkje"_s, 60}});
    addPlan(u"103"_s, 0, 0, 20);
    m_prompt.clear();
    QStringList opened;
    // The callback only records each key passed to it, so pressing an open button is observed
    // without any window opening.
    DashboardWindow w(*m_s, [&](const QString& key) { opened << key; });
    // Building the window must raise no prompt; on failure the recorded texts are printed joined
    // by '|'.
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(u'|').toStdString();
    for (const QString& key : {dashboard::kStock, dashboard::kMonths, dashboard::kOwed})
        EXPECT_NE(w.part(key)->findChild<QChartView*>(), nullptr) << key.toStdString();
    // Nothing to show: a message where the chart would be.
    for (const QString& key : {dashboard::kBudget, dashboard::kRental}) {
        // Asserted first so the lookups below never run on a missing part.
        ASSERT_NE(w.part(key), nullptr);
        EXPECT_EQ(w.part(key)->findChild<QChartView*>(), nullptr);
        ASSERT_NE(w.part(key)->findChild<QLabel*>(u"note"_s), nullptr);
    }
    EXPECT_EQ(w.part(dashboard::kBudget)->findChild<QLabel*>(u"note"_s)->text(), u"本工程暂无预算计划"_s);

    // Clicks are recorded in order, so the expected list is kOwed then kLevels.
    w.part(dashboard::kOwed)->findChild<QPushButton*>(u"open"_s)->click();
    w.part(dashboard::kLevels)->findChild<QPushButton*>(u"open"_s)->click();
    EXPECT_EQ(opened, (QStringList{dashboard::kOwed, dashboard::kLevels}));

    // A real size and a pass of the event loop let the layout settle before the export, which the
    // width check of more than 300 pixels depends on.
    w.resize(1366, 768);
    w.show();
    QApplication::processEvents();
    const QString file = QDir(m_tdb->home()).filePath(u"stock.png"_s);
    ASSERT_TRUE(w.exportPart(dashboard::kStock, file));
    const QImage picture(file);
    EXPECT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 300);
    // Never over the program's own files.
    m_prompt.clear();
    // A path naming set.ini in the program's home folder is refused: the export returns false and
    // raises a prompt.
    EXPECT_FALSE(w.exportPart(dashboard::kStock, QDir(m_tdb->home()).filePath(u"set.ini"_s)));
    EXPECT_FALSE(m_prompt.texts().isEmpty());
    if (const QString dir = qEnvironmentVariable("CLGL_SCREENSHOTS"); !dir.isEmpty())
        EXPECT_TRUE(w.grab().save(QDir(dir).filePath(u"dashboard.png"_s)));
}

} // namespace clgl::test

namespace clgl::test {

// The charts of the analysis windows open in a window of their own that saves a picture.
TEST_F(DashboardWindowTest, AnalysisWindowsChartTheirFigures)
{
    m_prompt.setAnswers({false});
    ASSERT_TRUE(saveReceipt(*m_s, receipt({line(u"101"_s, u"10"_s, u"400"_s)})).saved());
    m_prompt.clear();
    std::vector<QString> titles;
    // The hook receives each chart dialog the windows open; it records the title, requires at
    // least one series and exports a picture, and optional screenshots are numbered by how many
    // titles are recorded so far.
    chartDialogHook() = [&](ChartDialog& d) {
        titles.push_back(d.windowTitle());
        EXPECT_FALSE(d.view()->chart()->series().isEmpty());
        d.resize(900, 520);
        d.show();
        QApplication::processEvents();
        const QString file = QDir(m_tdb->home()).filePath(u"chart.png"_s);
        EXPECT_TRUE(d.exportPicture(file));
        EXPECT_FALSE(QImage(file).isNull());
        if (const QString dir = qEnvironmentVariable("CLGL_SCREENSHOTS"); !dir.isEmpty())
            d.grab().save(QDir(dir).filePath(u"chart-%1.png"_s.arg(titles.size())));
    };
    UsageWindow usage(*m_s);
    // Starting two months before the fixture clock's today widens the usage range before its chart
    // is drawn.
    usage.fromEdit()->setDate(m_clock.today().addMonths(-2));
    usage.showChart();
    AdminQueryWindow admin(*m_s);
    admin.showChart();
    LedgerDialog ledger(*m_s, u"101"_s);
    ledger.showChart();
    // Emptying the hook keeps this lambda, which refers to this test's locals, from running after
    // they are gone.
    chartDialogHook() = {};
    // Titles come in the order the three showChart calls run.
    EXPECT_EQ(titles, (std::vector<QString>{u"材料逐月收发金额"_s, u"各工程库存金额"_s, u"库存曲线"_s}));
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(u'|').toStdString();
}

} // namespace clgl::test
