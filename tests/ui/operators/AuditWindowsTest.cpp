// "操作日志" and "修改记录": the trail of changes as the administrator and a keeper see it.
#include "core/stock/StockFixture.h"

#include "db/Database.h"
#include "session/Rights.h"
#include "stock/DocumentChange.h"
#include "ui/operators/AuditLogWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QTableWidget>

namespace clgl::test {

class AuditWindowsTest : public StockTest {
protected:
    // Resizes and shows the widget so it is laid out before the grab, and writes the PNG only when
    // CLGL_SCREENSHOTS names a directory, so runs without that variable save nothing.
    static void screenshot(QWidget& w, const char* file)
    {
        w.resize(1280, 560);
        w.show();
        const QString dir = qEnvironmentVariable("CLGL_SCREENSHOTS");
        if (!dir.isEmpty())
            EXPECT_TRUE(w.grab().save(QDir(dir).filePath(QString::fromLatin1(file))));
    }
};

TEST_F(AuditWindowsTest, TheLogListsEventsAndTheHistoryShowsBeforeAndAfter)
{
    // Queues two "no" answers for the prompts the two receipt saves may raise, before the default
    // answer is switched to yes further down.
    m_prompt.setAnswers({false, false});
    const SaveOutcome first = saveReceipt(*m_s, receipt({line(u"101"_s, u"10"_s, u"400"_s)}));
    const SaveOutcome second = saveReceipt(*m_s, receipt({line(u"103"_s, u"5"_s, u"128"_s)}));
    ASSERT_TRUE(first.saved() && second.saved());
    // xgdj is the project flag that ProjectOperatorsWindow stores from its modify column, and it
    // is set before the edit below.
    m_s->project.xgdj = true;
    const Row stored = readDocument(*m_s, first.code)->lines.front();
    EditedLine e;
    e.id = stored.value(u"id"_s).toLongLong();
    // Copies every stored column into the edited line as text. Dates use yyyy-M-d, so a
    // single-digit month or day has no leading zero, and other values use toString, so the only
    // change is the quantity below.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        e.cells.insert(it.key(), it.value().typeId() == QMetaType::QDate ? it.value().toDate().toString(u"yyyy-M-d"_s)
                                                                         : it.value().toString());
    // Quantity 10 becomes 12, which is the change the log's detail column must show as "第1行 数量: 10
    // → 12".
    e.cells[u"sl"_s] = u"12"_s;
    m_prompt.setDefaultAnswer(true);
    ASSERT_TRUE(modifyDocument(*m_s, first.code, {e}).saved());
    ASSERT_TRUE(voidDocument(*m_s, second.code).saved());

    AuditLogWindow log(*m_s);
    // The records carry the database's own time, not the fixture's day.
    log.fromEdit()->setDate(QDate::currentDate().addDays(-1));
    log.toEdit()->setDate(QDate::currentDate().addDays(1));
    ASSERT_TRUE(log.runQuery());
    // Four events: the two saves, the modification and the void.
    ASSERT_EQ(log.grid()->rowCount(), 4);
    EXPECT_EQ(log.grid()->item(0, 3)->text(), u"作废单据"_s); // newest first
    EXPECT_EQ(log.grid()->item(1, 3)->text(), u"修改单据"_s);
    EXPECT_TRUE(log.grid()->item(1, 5)->text().contains(u"第1行 数量: 10 → 12"_s))
        << log.grid()->item(1, 5)->text().toStdString();
    // Filtering by the save kind leaves only the two saves.
    log.kindBox()->setCurrentText(u"保存单据"_s);
    ASSERT_TRUE(log.runQuery());
    EXPECT_EQ(log.grid()->rowCount(), 2);
    // The kind filter goes back to its first entry before the screenshot; the result of this query
    // is not checked.
    log.kindBox()->setCurrentIndex(0);
    log.runQuery();
    screenshot(log, "audit-log.png");

    // Only the first document's events are shown here, its save and its modification, and column 4
    // carries its code.
    DocumentHistoryDialog history(*m_s, first.code);
    ASSERT_EQ(history.grid()->rowCount(), 2);
    EXPECT_EQ(history.grid()->item(0, 3)->text(), u"保存单据"_s); // oldest first
    EXPECT_EQ(history.grid()->item(1, 4)->text(), first.code);
    screenshot(history, "document-history.png");

    // An operator without the right reads nothing.
    m_s->qslb = 7;
    m_prompt.clear();
    EXPECT_FALSE(log.runQuery());
    EXPECT_EQ(m_prompt.texts(), QStringList{kNoRightMessage});
}

} // namespace clgl::test
