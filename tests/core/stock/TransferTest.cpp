/*
 * Tests transfers from project 1 to project 2, where stock moves only when the receiving project
 * confirms. The fixture stocks 101 and 103 in the sender. The helper send saves a document,
 * answers No to printing and clears the prompts, and asReceiver and asSender switch the session
 * between the two projects. The helper states reads each line's zt in line order, with 0 meaning
 * waiting, 1 confirmed and 2 rejected. The tests cover confirming, rejecting, a voided document, a
 * sender trying to decide, validation refusals and the lists the editor offers.
 */
#include "ReturnFixture.h"

#include "db/Database.h"
#include "stock/StockQueries.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace clgl::test {

using Status = SaveOutcome::Status;

class TransferTest : public ReturnTest {
protected:
    void SetUp() override
    {
        ReturnTest::SetUp();
        stockUp(u"101"_s, 10);
        stockUp(u"103"_s, 20);
    }
    // Saves a transfer of these lines from project 1 to project 2 (No to printing).
    QString send(std::vector<TransferLine> lines)
    {
        m_prompt.setAnswers({false});
        const SaveOutcome o = saveTransfer(*m_s, transferDoc(std::move(lines)));
        // EXPECT rather than ASSERT lets the save's message be streamed while the helper still
        // returns a code.
        EXPECT_TRUE(o.saved()) << o.message.toStdString();
        // Clearing here means later texts() checks see only the prompts raised after the send.
        m_prompt.clear();
        return o.code;
    }
    void asReceiver() { openProject(2, 2, u"0B02"_s); }
    void asSender() { openProject(1, 1, u"0A01"_s); }
    QStringList states(const QString& code)
    {
        // States come back in dbh order, so the list's positions match the document's lines.
        return column(u"SELECT zt FROM materall WHERE code = :c ORDER BY dbh"_s, {{u"c"_s, code}});
    }
};

TEST_F(TransferTest, StockMovesOnlyWhenTheReceiverConfirms)
{
    const QString code = send({transferLine(u"101"_s, u"4"_s), transferLine(u"103"_s, u"5"_s)});
    EXPECT_EQ(code, u"0A01AL202608270001"_s);
    // Saving alone leaves the sender's stock at 10.
    EXPECT_EQ(kcsl(u"101"_s), 10);
    EXPECT_EQ(states(code), (QStringList{u"0"_s, u"0"_s}));
    // The receiver has a stock row of 103 already; 101 is new to it.
    asReceiver();
    // The receiver is given 2 of 103, so after confirming it holds 2 + 5 = 7, as checked below.
    stockUp(u"103"_s, 2);
    const std::vector<IncomingTransfer> waiting = incomingTransfers(*m_s, TransferState::Unconfirmed);
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[0].code, code);
    EXPECT_EQ(waiting[0].fromProject, u"一号工程"_s);
    EXPECT_EQ(waiting[0].fromWarehouse, u"一号工程仓库"_s);
    // There is one waiting entry per line, and the second one is the 103 line of 5.
    EXPECT_EQ(waiting[1].sl, 5);
    EXPECT_EQ(transferToConfirm(*m_s, code).size(), 2u);

    m_prompt.setAnswers({true});
    const SaveOutcome o = confirmTransfer(*m_s, code);
    ASSERT_TRUE(o.saved());
    EXPECT_EQ(o.lines, 2);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"确认本单吗?"_s});
    // 101 gets a new receiver row holding the 4 sent: kcsl and dbrc are both 4, and dj and jcsl
    // are 0.
    const Row in = kc(u"101"_s);
    EXPECT_EQ(in.value(u"kcsl"_s).toDouble(), 4);
    EXPECT_EQ(in.value(u"dbrc"_s).toDouble(), 4);
    EXPECT_EQ(in.value(u"dj"_s).toDouble(), 0);
    EXPECT_EQ(in.value(u"jcsl"_s).toDouble(), 0);
    EXPECT_EQ(in.value(u"pid"_s).toString(), u"7"_s);
    EXPECT_EQ(in.value(u"clmc"_s).toString(), u"水泥"_s);
    EXPECT_EQ(kcsl(u"103"_s), 7);
    // The sender's rows drop only now: 101 goes to 10 − 4 = 6 with dbck 4, and 103 goes to 20 − 5
    // = 15.
    EXPECT_EQ(kcOf(1, 1, u"101"_s).value(u"kcsl"_s).toDouble(), 6);
    EXPECT_EQ(kcOf(1, 1, u"101"_s).value(u"dbck"_s).toDouble(), 4);
    EXPECT_EQ(kcOf(1, 1, u"103"_s).value(u"kcsl"_s).toDouble(), 15);
    EXPECT_EQ(states(code), (QStringList{u"1"_s, u"1"_s}));
    // Confirming stamps qrsj on every transfer line.
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM materall WHERE qrsj IS NULL"_s).toInt(), 0);
    EXPECT_TRUE(incomingTransfers(*m_s, TransferState::Unconfirmed).empty());
    EXPECT_EQ(incomingTransfers(*m_s, TransferState::Confirmed).size(), 2u);
    EXPECT_TRUE(transferToConfirm(*m_s, code).empty());

    // Confirming or rejecting again changes nothing.
    for (auto decide : {confirmTransfer, rejectTransfer}) {
        m_prompt.clear();
        m_prompt.setAnswers({true});
        const SaveOutcome again = decide(*m_s, code);
        EXPECT_EQ(again.status, Status::Refused);
        EXPECT_EQ(again.message, kTransferNotWaitingText);
    }
    EXPECT_EQ(kcsl(u"101"_s), 4);
    EXPECT_EQ(kcOf(1, 1, u"101"_s).value(u"kcsl"_s).toDouble(), 6);
    EXPECT_EQ(states(code), (QStringList{u"1"_s, u"1"_s}));
    expectBalanced();
}

TEST_F(TransferTest, RejectingMovesNothingAndListsTheDocumentAsRejected)
{
    const QString code = send({transferLine(u"101"_s, u"4"_s)});
    asReceiver();
    m_prompt.setAnswers({false});
    // The false declines the rejection reminder, so the document stays waiting in state 0.
    EXPECT_EQ(rejectTransfer(*m_s, code).status, Status::Refused); // No to the reminder
    EXPECT_EQ(m_prompt.texts(), QStringList{u"提醒:拒绝确认的单据将会重新发回调出方!\n\n真的拒绝确认本单?"_s});
    EXPECT_EQ(states(code), QStringList{u"0"_s});
    m_prompt.setAnswers({true});
    ASSERT_TRUE(rejectTransfer(*m_s, code).saved());
    // A rejection sets state 2. No receiver row appears, and the sender keeps its 10.
    EXPECT_EQ(states(code), QStringList{u"2"_s});
    EXPECT_TRUE(incomingTransfers(*m_s, TransferState::Unconfirmed).empty());
    ASSERT_EQ(incomingTransfers(*m_s, TransferState::Rejected).size(), 1u);
    EXPECT_TRUE(kc(u"101"_s).isEmpty());
    EXPECT_EQ(kcOf(1, 1, u"101"_s).value(u"kcsl"_s).toDouble(), 10);
    m_prompt.setAnswers({true});
    EXPECT_EQ(confirmTransfer(*m_s, code).message, kTransferNotWaitingText);
    EXPECT_TRUE(kc(u"101"_s).isEmpty());
}

TEST_F(TransferTest, AVoidedTransferCannotBeConfirmed)
{
    const QString code = send({transferLine(u"101"_s, u"4"_s)});
    // Setting zf = 1 voids every line. The transfer then drops out of the waiting list, and
    // confirming it is refused with state still 0.
    m_db->exec(u"UPDATE materall SET zf = 1"_s);
    asReceiver();
    EXPECT_TRUE(incomingTransfers(*m_s, TransferState::Unconfirmed).empty());
    m_prompt.setAnswers({true});
    const SaveOutcome o = confirmTransfer(*m_s, code);
    EXPECT_EQ(o.status, Status::Refused);
    EXPECT_EQ(o.message, kTransferNotWaitingText);
    EXPECT_TRUE(kc(u"101"_s).isEmpty());
    EXPECT_EQ(states(code), QStringList{u"0"_s});
}

TEST_F(TransferTest, OnlyTheAddressedProjectAndWarehouseMayDecide)
{
    // The session is still project 1, the sender, so the document is not waiting for it.
    const QString code = send({transferLine(u"101"_s, u"4"_s)});
    // The sender itself sees nothing to confirm.
    m_prompt.setAnswers({true});
    EXPECT_EQ(confirmTransfer(*m_s, code).message, kTransferNotWaitingText);
    EXPECT_EQ(kcsl(u"101"_s), 10);
    EXPECT_EQ(states(code), QStringList{u"0"_s});
}

TEST_F(TransferTest, RefusalsAndQuestionsWriteNothing)
{
    // Adds warehouse 3 and project 4. Project 4's mbid entry is set to 2, so transferring to it
    // gives the template-differs refusal.
    m_db->exec(u"INSERT INTO ck (id, name, note) VALUES (3, '三号仓库', '')"_s);
    addProject(4, 4, u"四号工程"_s, u"0D04"_s);
    m_db->exec(u"UPDATE xmgcxx SET nr = '2' WHERE xmid = 4 AND bl = 'mbid'"_s);
    addMaterial(u"110"_s, u"钢筋"_s, u"Φ12"_s, u"吨"_s);
    struct Case {
        const char* what;
        std::function<void(Transfer&)> change;
        QString message;
        // Header refusals report failedLine 0, and refusals of the broken second line report 1.
        int failedLine;
    };
    const std::vector<Case> cases = {
        {"no warehouse", [](Transfer& t) { t.header.drck = 0; }, u"请选择调入仓库"_s, 0},
        {"unknown warehouse", [](Transfer& t) { t.header.drck = 77; }, u"请选择调入仓库"_s, 0},
        {"no project", [](Transfer& t) { t.header.drgcmc.clear(); }, u"请选择调入工程"_s, 0},
        {"its own project", [](Transfer& t) { t.header.drgc = 1; }, u"请选择调入工程"_s, 0},
        {"zero", [](Transfer& t) { t.lines[1].sl = u"0"_s; }, u"请录入数量!"_s, 1},
        {"negative", [](Transfer& t) { t.lines[1].sl = u"-1"_s; }, u"请录入数量!"_s, 1},
        {"not a number", [](Transfer& t) { t.lines[1].sl = u"abc"_s; }, u"请录入数量!"_s, 1},
        {"no date", [](Transfer& t) { t.lines[1].ondate.clear(); }, u"请录入时间!"_s, 1},
        {"not a date", [](Transfer& t) { t.lines[1].ondate = u"2026-13-40"_s; }, u"请录入时间!"_s, 1},
        {"another template", [](Transfer& t) { t.header.drgc = 4; }, kTemplateDiffersText, 0},
        {"no stock row", [&](Transfer& t) { t.lines[1] = transferLine(u"110"_s, u"1"_s); },
         u"[钢筋]无仓库库存,本次操作将取消."_s, 1},
        {"above stock", [](Transfer& t) { t.lines[1].sl = u"11"_s; },
         u"[水泥]库存不足,库存量为[10],不能完成本次操作."_s, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompt.clear();
        // The base document is valid, and each case breaks exactly one field before saving.
        Transfer t = transferDoc({transferLine(u"103"_s, u"2"_s), transferLine(u"101"_s, u"3"_s)});
        c.change(t);
        const SaveOutcome o = saveTransfer(*m_s, t);
        EXPECT_EQ(o.status, Status::Refused);
        EXPECT_EQ(o.message, c.message);
        EXPECT_EQ(o.failedLine, c.failedLine);
        EXPECT_EQ(m_prompt.texts(), QStringList{c.message});
        // After any refusal, no materall row may exist.
        EXPECT_EQ(count(u"materall"_s), 0);
    }

    // Emptying a stock row asks; No writes nothing, Yes saves.
    m_prompt.clear();
    m_prompt.setAnswers({false});
    // Sending all 10 of 101 would empty the sender's row, which raises the zero-stock question.
    const Transfer all = transferDoc({transferLine(u"101"_s, u"10"_s)});
    EXPECT_EQ(saveTransfer(*m_s, all).status, Status::Refused);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"本次操作将会使[水泥]材料库存变为零,确定吗?"_s});
    EXPECT_EQ(count(u"materall"_s), 0);
    m_prompt.clear();
    // The first Yes answers the zero-stock question and the second answers printing, so o.print is
    // true.
    m_prompt.setAnswers({true, true});
    const SaveOutcome o = saveTransfer(*m_s, all);
    ASSERT_TRUE(o.saved());
    EXPECT_TRUE(o.print);
    EXPECT_EQ(m_prompt.texts(), (QStringList{u"本次操作将会使[水泥]材料库存变为零,确定吗?"_s, u"是否打印本单"_s}));
    const std::vector<Row> lines = documentLines(*m_s, o.code);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value(u"drgc"_s).toInt(), 2);
    EXPECT_EQ(lines[0].value(u"drckmc"_s).toString(), u"二号工程仓库"_s);
    EXPECT_EQ(lines[0].value(u"zt"_s).toInt(), 0);
    EXPECT_EQ(lines[0].value(u"dbh"_s).toInt(), 1);
    // The sender's stock is still 10, because it moves only when the receiver confirms.
    EXPECT_EQ(kcsl(u"101"_s), 10);
}

TEST_F(TransferTest, EditorListsOfferOtherProjectsAndTheirWarehouse)
{
    // Called with true, transferProjects offers only project 2, leaving out the sender's own
    // project. projectWarehouse gives project 2's warehouse.
    const std::vector<NamedId> projects = transferProjects(*m_s, true);
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects[0].name, u"二号工程"_s);
    EXPECT_EQ(transferWarehouses(*m_s).size(), 2u);
    const auto w = projectWarehouse(*m_s, 2);
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(w->id, 2);
    EXPECT_EQ(w->name, u"二号工程仓库"_s);
}

} // namespace clgl::test
