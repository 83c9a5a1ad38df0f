// A window whose database connection dropped under it: the save's failure is shown, the window keeps what
// it held and another seat sees nothing written. Also the guarded connection itself.
#include "ui/widgets/Guard.h"
#include "stock/Receipt.h"
#include "support/TestDatabase.h"
#include "support/WindowInput.h"
#include "ui/plans/BudgetPlanWindow.h"
#include "ui/rental/LeaseWindow.h"
#include "ui/siterecords/SiteRecordWindow.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/MaterialPicker.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>

using namespace Qt::StringLiterals;

namespace clgl::test {

namespace {
const QString kFailed = u"数据库操作失败,本次操作没有完成,数据未作改动。"_s;
}

// A project open in the session with a supplier, two materials of class 7 and a receipt of both.
class DroppedConnectionTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        for (const char* sql :
             {"INSERT INTO ck (id, name, note) VALUES (1, '一号仓库', '')",
              "INSERT INTO xmb (xmid, xmmc, noid, id1, sortid, fwid) VALUES (1, '一号工程', 0, 0, 1, 1)",
              "INSERT INTO xmsy (xmid, ckid) VALUES (1, 1)", "INSERT INTO stfl (id, mc, mbid) VALUES (7, '水泥类', 1)",
              "INSERT INTO materialx (id, pid, name, spec, unit, price, flbh, mbid) VALUES ('101', '7', '水泥', "
              "'P.O42.5', '吨', 420, 7, 1)",
              "INSERT INTO materialx (id, pid, name, spec, unit, price, flbh, mbid) VALUES ('103', '7', '碎石', "
              "'5-20mm', '立方米', 128, 7, 1)"})
            m_db->exec(QString::fromUtf8(sql));
        m_db->exec(u"INSERT INTO pay (xmid, type, payeeno, payeename) VALUES (1, 2, '0001', '青山建材')"_s);
        m_s->project.ssgc = 1;
        m_s->project.ssck = 1;
        m_s->project.djsb = u"0A01"_s;
        m_s->project.mbid = 1;
        m_s->project.xgdj = true;
        Receipt r;
        r.header.ondate = m_clock.today();
        r.header.supp = u"青山建材"_s;
        r.header.gysid = u"5"_s;
        for (const auto& [clid, name] : {std::pair{u"101"_s, u"水泥"_s}, {u"103"_s, u"碎石"_s}}) {
            ReceiptLine l;
            l.clid = clid;
            l.name = name;
            l.sl = u"12"_s;
            l.sum1 = u"100"_s;
            r.lines.push_back(l);
        }
        m_prompt.setAnswers({false});
        ASSERT_TRUE(saveReceipt(*m_s, r).saved()) << m_prompt.lastText().toStdString();
        m_prompt.clear();
        m_prompt.setDefaultAnswer(false);
    }
    void TearDown() override
    {
        MaterialPicker::setExecHook({});
        DbTest::TearDown();
    }

    // Ends the session's connection as a server restart or a broken network would: the server ends its
    // backend, or the file's connection is closed.
    void dropConnection()
    {
        if (m_db->engine() == Engine::Postgres) {
            const QVariant pid = m_db->scalar(u"SELECT pg_backend_pid()"_s);
            m_tdb->connect()->exec(u"SELECT pg_terminate_backend(:p)"_s, {{u"p"_s, pid}});
        } else {
            QSqlDatabase h = m_db->handle();
            h.close();
        }
    }
    // The rows of a table as another seat sees them.
    int rowsElsewhere(const QString& table)
    {
        return m_tdb->connect()->scalar(u"SELECT count(*) FROM "_s + table).toInt();
    }
    // Presses the window's button of this caption, as the operator would.
    static void press(QWidget& w, const QString& caption)
    {
        for (QPushButton* b : w.findChildren<QPushButton*>()) {
            if (b->text() == caption) {
                b->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << caption.toStdString();
    }
    // Exactly one message: the failure, with the driver's words after the program's sentence.
    void expectFailureShown()
    {
        ASSERT_EQ(m_prompt.records().size(), 1u) << m_prompt.texts().join(u'|').toStdString();
        EXPECT_EQ(m_prompt.records()[0].kind, Prompter::Kind::Error);
        EXPECT_TRUE(m_prompt.records()[0].text.startsWith(kFailed)) << m_prompt.lastText().toStdString();
    }
};

TEST_F(DroppedConnectionTest, APlanSaveFailsAndTheEditorKeepsThePlan)
{
    BudgetPlanWindow w(*m_s);
    pickByName({u"水泥"_s, u"碎石"_s});
    w.pickMaterials();
    EditorGrid& g = *w.grid();
    type(g, 0, u"jhl"_s, u"100"_s);
    type(g, 0, u"jhdj"_s, u"2.5"_s);
    w.nameEdit()->setText(u"基础预算"_s);
    const QString code = w.codeLabel()->text();
    m_prompt.clear();

    dropConnection();
    press(w, u"保存"_s);

    expectFailureShown();
    EXPECT_EQ(w.codeLabel()->text(), code);
    EXPECT_EQ(w.nameEdit()->text(), u"基础预算"_s);
    EXPECT_EQ(g.text(0, u"mc"_s), u"水泥"_s);
    EXPECT_EQ(g.text(1, u"mc"_s), u"碎石"_s);
    EXPECT_EQ(g.text(0, u"jhl"_s), u"100"_s);
    EXPECT_EQ(w.totalLabel()->text(), u"￥250.00"_s);
    EXPECT_EQ(rowsElsewhere(u"materys"_s), 0);
}

TEST_F(DroppedConnectionTest, ALeaseSaveFailsAndTheWindowKeepsItsLines)
{
    LeaseWindow w(*m_s);
    pickByName({u"水泥"_s});
    w.pickMaterials();
    EditorGrid& g = *w.grid();
    for (const auto& [key, value] : {std::pair{u"zlsl"_s, u"2"_s},
                                     {u"zldw"_s, u"红星租赁站"_s},
                                     {u"zlrq"_s, u"2026-8-1"_s},
                                     {u"ghrq"_s, u"2026-8-5"_s},
                                     {u"jsfc"_s, u"计头计尾"_s},
                                     {u"cldj"_s, u"1.5"_s},
                                     {u"zlr"_s, u"王五"_s}})
        type(g, 0, key, value);
    const QString code = w.codeLabel()->text();
    m_prompt.clear();

    dropConnection();
    press(w, u"保存"_s);

    expectFailureShown();
    EXPECT_EQ(w.codeLabel()->text(), code);
    EXPECT_EQ(g.text(0, u"name"_s), u"水泥"_s);
    EXPECT_EQ(g.text(0, u"zlsl"_s), u"2"_s);
    EXPECT_EQ(g.text(0, u"zldw"_s), u"红星租赁站"_s);
    EXPECT_EQ(rowsElsewhere(u"materio"_s), 0);
}

TEST_F(DroppedConnectionTest, ASiteRecordSaveFailsAndTheWindowKeepsTheRecord)
{
    SiteRecordWindow w(*m_s, RecordKind::Arrival);
    w.setSupplier(u"青山建材"_s, 5);
    w.classBox()->setCurrentIndex(w.classBox()->findData(7));
    w.draw();
    EditorGrid& g = *w.grid();
    ASSERT_EQ(g.lineCount(), 2);
    type(g, 0, u"wgjy"_s, u"合格"_s);
    w.noteEdit()->setText(u"首批水泥"_s);
    const QString code = w.codeLabel()->text();
    m_prompt.clear();

    dropConnection();
    press(w, u"保存"_s);

    expectFailureShown();
    EXPECT_EQ(w.codeLabel()->text(), code);
    ASSERT_EQ(g.lineCount(), 2);
    EXPECT_EQ(g.text(0, u"clmc"_s), u"水泥"_s);
    EXPECT_EQ(g.text(0, u"wgjy"_s), u"合格"_s);
    EXPECT_EQ(w.noteEdit()->text(), u"首批水泥"_s);
    EXPECT_EQ(rowsElsewhere(u"dljl"_s), 0);
}

// A guarded slot's failure is shown once and goes no further, whatever the slot's form: a function
// object taking all, some or none of the signal's arguments, or a member function of the receiver.
TEST(GuardedConnectionTest, AFailingSlotIsShownAndStopsThere)
{
    ScriptedPrompter prompt;
    QLineEdit edit;
    QString seen;
    connectGuarded(&edit, &QLineEdit::textEdited, &edit, prompt, [&](const QString& t) {
        seen = t;
        throw DbError(u"server closed the connection unexpectedly"_s);
    });
    connectGuarded(&edit, &QLineEdit::textEdited, &edit, prompt, [] { throw std::runtime_error("disk full"); });
    connectGuarded(&edit, &QLineEdit::textEdited, &edit, prompt, &QLineEdit::clear);

    EXPECT_NO_THROW(emit edit.textEdited(u"水泥"_s));
    EXPECT_EQ(seen, u"水泥"_s);
    EXPECT_TRUE(edit.text().isEmpty()); // the member function ran after the two failures
    ASSERT_EQ(prompt.records().size(), 2u);
    EXPECT_EQ(prompt.records()[0].text, kFailed + u"\n\nserver closed the connection unexpectedly"_s);
    EXPECT_EQ(prompt.records()[1].text, kFailed + u"\n\ndisk full"_s);
}

} // namespace clgl::test
