// Querying saved documents, changing, deleting lines of and voiding them: every change keeps each stock
// row equal to what the live documents say, and a refused change writes nothing.
#include "ReturnFixture.h"

#include "db/Database.h"
#include "stock/DocumentChange.h"
#include "stock/DocumentQuery.h"
#include "stock/StockQueries.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace clgl::test {

namespace {

// One stored line as the grid shows it, every column as cell text.
EditedLine edited(const Row& r)
{
    // Builds an edited grid line from a stored row. id comes from the id column, and every column
    // becomes text: dates as yyyy-M-d and nulls as empty. Feeding the result back to a change
    // therefore re-submits what is stored.
    EditedLine e;
    e.id = r.value(u"id"_s).toLongLong();
    for (auto it = r.cbegin(); it != r.cend(); ++it) {
        const QVariant& v = it.value();
        QString text;
        // A QDateTime is reduced to its date, so any time part is dropped.
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
            text = v.toDate().toString(u"yyyy-M-d"_s);
        else if (!v.isNull())
            text = v.toString();
        e.cells.insert(it.key(), text);
    }
    return e;
}

} // namespace

class DocumentChangeTest : public ReturnTest {
protected:
    void SetUp() override
    {
        ReturnTest::SetUp();
        // Turns xgdj on so that changes are allowed. The rights test turns it off and gets
        // kNoModifyRightText.
        m_s->project.xgdj = true;
    }

    std::vector<EditedLine> grid(const QString& code)
    {
        std::vector<EditedLine> out;
        // A document that cannot be read gives an empty grid through value_or.
        for (const Row& r : readDocument(*m_s, code).value_or(StoredDocument{}).lines)
            out.push_back(edited(r));
        return out;
    }

    // Sets yfje to paid and queues one No for the save's prompt. Prompts are cleared afterwards so
    // that later texts belong to the test.
    QString saveReceipt(std::vector<ReceiptLine> lines, const QString& paid = {})
    {
        Receipt r = receipt(std::move(lines));
        r.header.yfje = paid;
        m_prompt.setAnswers({false});
        const SaveOutcome o = clgl::saveReceipt(*m_s, r);
        EXPECT_TRUE(o.saved());
        m_prompt.clear();
        return o.code;
    }

    // Saves a one-line document of material 101 for each type, with a default Yes for any question
    // the scripted answers do not cover. The default goes back to No before returning.
    QString saveOf(DocType t)
    {
        SaveOutcome o;
        m_prompt.setDefaultAnswer(true);
        m_prompt.setAnswers({});
        switch (t) {
        case DocType::Receipt:
            // The receipt path returns at once, so the checks at the end of saveOf apply only to
            // the other types.
            return saveReceipt({line(u"101"_s, u"10"_s, u"400"_s)});
        case DocType::Issue:
            m_prompt.setAnswers({true, false});
            o = saveIssue(*m_s, issue({issueLine(u"101"_s, u"10"_s)}));
            break;
        case DocType::ReturnToStore:
            m_prompt.setAnswers({false});
            // A return to store takes back 6 of the 10 the test first issues to the department.
            o = saveReturnToStore(*m_s, returnDoc({returnLine(u"101"_s, u"6"_s)}));
            break;
        case DocType::Transfer:
            m_prompt.setAnswers({true, false});
            o = saveTransfer(*m_s, transferDoc({transferLine(u"101"_s, u"10"_s)}));
            break;
        case DocType::SupplierReturn:
            m_prompt.setAnswers({false});
            o = saveSupplierReturn(*m_s, {.code = {}, .lines = {supplierLine(u"101"_s, u"10"_s)}});
            break;
        }
        m_prompt.setDefaultAnswer(false);
        m_prompt.clear();
        EXPECT_TRUE(o.saved()) << o.message.toStdString();
        return o.code;
    }

    // Every stock row of the open project equals what its live documents say (transfers move stock only
    // when confirmed).
    void expectStockFromDocuments()
    {
        // Recomputes each stock row of project 1, store 1 from the live lines. For example, 30
        // received and 10 issued must leave kcsl at 20.
        for (const Row& r : m_db->rows(u"SELECT clid, kcsl FROM kc WHERE ssgc = 1 AND ssck = 1"_s)) {
            const QVariantMap b{{u"c"_s, r.value(u"clid"_s)}};
            auto sum = [&](const QString& table, const QString& extra = {}) {
                return m_db
                    ->scalar(u"SELECT COALESCE(SUM(sl), 0) FROM %1 WHERE clid = :c AND ssgc = 1 AND ssck = 1 AND "
                             "COALESCE(zf, 0) <> 1%2"_s.arg(table, extra),
                             b)
                    .toDouble();
            };
            // Stock equals receipts minus issues plus returns to store minus returns to supplier
            // minus transfers with zt 1. Lines with zf 1 are left out of every sum.
            const double expected = sum(u"materin"_s) - sum(u"materout"_s) + sum(u"materre"_s) - sum(u"materth"_s) -
                                    sum(u"materall"_s, u" AND zt = 1"_s);
            EXPECT_NEAR(r.value(u"kcsl"_s).toDouble(), expected, 1e-9) << r.value(u"clid"_s).toString().toStdString();
        }
        expectBalanced();
    }
};

// For each kind: the quantity changed, the material changed, a line added and a line deleted keep stock
// equal to the live documents; voiding gives back what the document did.
TEST_F(DocumentChangeTest, EveryKindChangedAddedDeletedAndVoidedKeepsStockWhole)
{
    for (const DocType t :
         {DocType::Receipt, DocType::Issue, DocType::ReturnToStore, DocType::Transfer, DocType::SupplierReturn}) {
        SCOPED_TRACE(docType(t).caption.toString().toStdString());
        // Both materials are stocked anew on each pass, and the "before" values are captured per
        // pass. A void can then be compared with the stock of that pass alone.
        stockUp(u"101"_s, 30);
        stockUp(u"103"_s, 30);
        // A return to store needs material that was issued to the department first.
        if (t == DocType::ReturnToStore) {
            issueToDepartment(u"101"_s, 10);
            issueToDepartment(u"103"_s, 10);
        }
        const double before101 = kcsl(u"101"_s), before103 = kcsl(u"103"_s);
        const QString code = saveOf(t);
        ASSERT_FALSE(code.isEmpty());
        // A default Yes lets any zero-stock question during the changes go ahead.
        m_prompt.setDefaultAnswer(true);

        std::vector<EditedLine> g = grid(code);
        ASSERT_EQ(g.size(), 1u);
        g[0].cells[u"sl"_s] = u"8"_s;
        ASSERT_TRUE(modifyDocument(*m_s, code, g).saved()) << m_prompt.texts().join(u'|').toStdString();
        EXPECT_EQ(readDocument(*m_s, code)->lines[0].value(u"sl"_s).toDouble(), 8);
        expectStockFromDocuments();

        // Transfers keep their material here. Every other type moves the line from 101 to 103, and
        // stock is checked on both rows.
        if (t != DocType::Transfer) {
            g = grid(code);
            g[0].cells[u"clid"_s] = u"103"_s;
            g[0].cells[u"name"_s] = u"碎石"_s;
            g[0].cells[u"spec"_s] = u"5-20mm"_s;
            g[0].cells[u"dw"_s] = u"立方米"_s;
            ASSERT_TRUE(modifyDocument(*m_s, code, g).saved()) << m_prompt.texts().join(u'|').toStdString();
            expectStockFromDocuments();
        }

        g = grid(code);
        // A copy with id 0 is treated as a new line. It has quantity 2 and, except for transfers,
        // returns to material 101.
        EditedLine added = g[0];
        added.id = 0;
        added.cells[u"sl"_s] = u"2"_s;
        if (t != DocType::Transfer) {
            added.cells[u"clid"_s] = u"101"_s;
            added.cells[u"name"_s] = u"水泥"_s;
            added.cells[u"spec"_s].clear();
            added.cells[u"dw"_s].clear();
        }
        g.push_back(added);
        ASSERT_TRUE(modifyDocument(*m_s, code, g).saved()) << m_prompt.texts().join(u'|').toStdString();
        const std::vector<Row> lines = readDocument(*m_s, code)->lines;
        ASSERT_EQ(lines.size(), 2u);
        // The added line is numbered 2, after the existing one.
        EXPECT_EQ(lines[1].value(docType(t).lineColumn.toString()).toInt(), 2);
        expectStockFromDocuments();

        // Deletes the original first line and keeps the added one.
        ASSERT_TRUE(deleteDocumentLine(*m_s, code, lines[0].value(u"id"_s).toLongLong()).saved());
        ASSERT_EQ(readDocument(*m_s, code)->lines.size(), 1u);
        expectStockFromDocuments();

        ASSERT_TRUE(voidDocument(*m_s, code).saved());
        // readDocument does not return a voided document.
        EXPECT_FALSE(readDocument(*m_s, code).has_value());
        EXPECT_DOUBLE_EQ(kcsl(u"101"_s), before101);
        EXPECT_DOUBLE_EQ(kcsl(u"103"_s), before103);
        expectStockFromDocuments();
        // Voiding again finds nothing live.
        EXPECT_EQ(voidDocument(*m_s, code).status, SaveOutcome::Status::Refused);
        EXPECT_DOUBLE_EQ(kcsl(u"101"_s), before101);
        m_prompt.setDefaultAnswer(false);
        m_prompt.clear();
    }
}

TEST_F(DocumentChangeTest, ReceiptQuantityAndMaterialChangesMoveTheirStockRows)
{
    // Saves 10 of 101 at 400.
    const QString code = saveReceipt({line(u"101"_s, u"10"_s, u"400"_s)});
    std::vector<EditedLine> g = grid(code);
    g[0].cells[u"sl"_s] = u"12"_s;
    g[0].cells[u"sum1"_s] = u"410"_s;
    ASSERT_TRUE(modifyDocument(*m_s, code, g).saved());
    // The stock row follows the edit: 12 in stock, 12 received, unit price 410.
    EXPECT_EQ(kc(u"101"_s).value(u"kcsl"_s).toDouble(), 12);
    EXPECT_EQ(kc(u"101"_s).value(u"jcsl"_s).toDouble(), 12);
    EXPECT_EQ(kc(u"101"_s).value(u"dj"_s).toDouble(), 410);
    Row stored = readDocument(*m_s, code)->lines[0];
    // 12 × 410 = 4920. With a single line, the document total zje equals the line amount.
    EXPECT_EQ(stored.value(u"sum2"_s).toDouble(), 4920);
    EXPECT_EQ(stored.value(u"zje"_s).toDouble(), 4920);

    // 103 has no stock row yet: it is created for the new material.
    ASSERT_TRUE(kc(u"103"_s).isEmpty());
    g = grid(code);
    g[0].cells[u"clid"_s] = u"103"_s;
    g[0].cells[u"name"_s] = u"碎石"_s;
    ASSERT_TRUE(modifyDocument(*m_s, code, g).saved());
    // The material change takes all 12 off 101.
    EXPECT_EQ(kc(u"101"_s).value(u"kcsl"_s).toDouble(), 0);
    EXPECT_EQ(kc(u"101"_s).value(u"jcsl"_s).toDouble(), 0);
    EXPECT_EQ(kc(u"103"_s).value(u"kcsl"_s).toDouble(), 12);
    // The created row for 103 gets pid 7.
    EXPECT_EQ(kc(u"103"_s).value(u"pid"_s).toString(), u"7"_s);
    expectStockFromDocuments();
}

TEST_F(DocumentChangeTest, DeletingAReceiptLineRenumbersAndLowersTheOwedAmount)
{
    // The line amounts are 10×10, 5×20 and 2×30, which total 260. With 50 paid, 210 is owed, and
    // each line carries both figures.
    const QString code = saveReceipt(
        {line(u"101"_s, u"10"_s, u"10"_s), line(u"102"_s, u"5"_s, u"20"_s), line(u"103"_s, u"2"_s, u"30"_s)}, u"50"_s);
    std::vector<Row> lines = readDocument(*m_s, code)->lines;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].value(u"zje"_s).toDouble(), 260);
    EXPECT_EQ(lines[0].value(u"qkje"_s).toDouble(), 210);
    // Removing the 100 of 102 leaves 160 in total and 110 owed. The two remaining lines are
    // renumbered 1 and 2.
    ASSERT_TRUE(deleteDocumentLine(*m_s, code, lines[1].value(u"id"_s).toLongLong()).saved());
    lines = readDocument(*m_s, code)->lines;
    ASSERT_EQ(lines.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(lines[size_t(i)].value(u"clh"_s).toInt(), i + 1);
        EXPECT_EQ(lines[size_t(i)].value(u"zje"_s).toDouble(), 160);
        EXPECT_EQ(lines[size_t(i)].value(u"qkje"_s).toDouble(), 110);
    }
    EXPECT_EQ(lines[1].value(u"clid"_s).toString(), u"103"_s);
    EXPECT_EQ(kcsl(u"102"_s), 0);
    expectStockFromDocuments();
}

TEST_F(DocumentChangeTest, VoidingAnIssueGivesStockBackAndKeepsItsLinesAtZero)
{
    stockUp(u"101"_s, 10);
    m_prompt.setAnswers({true, false});
    const SaveOutcome o = saveIssue(*m_s, issue({issueLine(u"101"_s, u"10"_s)}));
    ASSERT_TRUE(o.saved());
    // The issue takes all 10, so stock is 0.
    EXPECT_EQ(kcsl(u"101"_s), 0);
    ASSERT_TRUE(voidDocument(*m_s, o.code).saved());
    EXPECT_EQ(kcsl(u"101"_s), 10);
    // Voiding returns the 10 and brings ccsl back to 0.
    EXPECT_EQ(kc(u"101"_s).value(u"ccsl"_s).toDouble(), 0);
    // documentLines still returns the voided line, which readDocument does not. The line is kept
    // with sl 0 and zf 1.
    const std::vector<Row> lines = documentLines(*m_s, o.code);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value(u"sl"_s).toDouble(), 0);
    EXPECT_EQ(lines[0].value(u"zf"_s).toInt(), 1);
}

TEST_F(DocumentChangeTest, IssuesOfAMixMaterialGiveTheirComponentsBack)
{
    // Each unit of 104 uses 2 of 101 and 0.5 of 103. Issuing 4 takes 8 of 101, which leaves 12,
    // and 2 of 103, which leaves 18.
    addMix(u"104"_s, {{u"101"_s, 2}, {u"103"_s, 0.5}});
    stockUp(u"101"_s, 20);
    stockUp(u"103"_s, 20);
    m_prompt.setAnswers({false});
    const SaveOutcome o = saveIssue(*m_s, issue({issueLine(u"104"_s, u"4"_s)}));
    ASSERT_TRUE(o.saved());
    EXPECT_EQ(kcsl(u"101"_s), 12);
    std::vector<EditedLine> g = grid(o.code);
    g[0].cells[u"sl"_s] = u"6"_s;
    ASSERT_TRUE(modifyDocument(*m_s, o.code, g).saved());
    // Changing to 6 takes 12 of 101 and 3 of 103, leaving 8 and 17. The void then returns both to
    // 20.
    EXPECT_EQ(kcsl(u"101"_s), 8);
    EXPECT_EQ(kcsl(u"103"_s), 17);
    ASSERT_TRUE(voidDocument(*m_s, o.code).saved());
    EXPECT_EQ(kcsl(u"101"_s), 20);
    EXPECT_EQ(kcsl(u"103"_s), 20);
    expectBalanced();
}

TEST_F(DocumentChangeTest, StockChecksAllowForWhatTheLineAlreadyTookAndRefusalsWriteNothing)
{
    stockUp(u"101"_s, 10);
    m_prompt.setAnswers({true, false});
    const SaveOutcome issued = saveIssue(*m_s, issue({issueLine(u"101"_s, u"10"_s)}));
    ASSERT_TRUE(issued.saved());
    ASSERT_EQ(kcsl(u"101"_s), 0);

    // Lowering 10 to 9 with nothing in stock: the line gives 10 back first.
    std::vector<EditedLine> g = grid(issued.code);
    // Stock is 0 and the line holds 10. The line first gives its 10 back, then takes 9, which
    // leaves 1.
    g[0].cells[u"sl"_s] = u"9"_s;
    m_prompt.clear();
    ASSERT_TRUE(modifyDocument(*m_s, issued.code, g).saved());
    EXPECT_EQ(kcsl(u"101"_s), 1);

    struct Case {
        const char* what;
        QString sl;
        QString message;
    };
    // There is 1 in stock and the line holds 9, so 10 is available; that is why the message names
    // 10 and 11 is refused. A number with an exponent and zero get the same message.
    for (const Case& c : std::vector<Case>{
             {"above stock", u"11"_s, u"[水泥]库存不足,库存量为[10],不能完成本次操作."_s},
             {"not a number", u"1e3"_s, u"请录入领料数量!"_s},
             {"zero", u"0"_s, u"请录入领料数量!"_s},
         }) {
        SCOPED_TRACE(c.what);
        g = grid(issued.code);
        g[0].cells[u"sl"_s] = c.sl;
        m_prompt.clear();
        EXPECT_EQ(modifyDocument(*m_s, issued.code, g).status, SaveOutcome::Status::Refused);
        EXPECT_EQ(m_prompt.texts(), QStringList{c.message});
        // Each refusal writes nothing: stock stays at 1 and the line stays at 9.
        EXPECT_EQ(kcsl(u"101"_s), 1);
        EXPECT_EQ(readDocument(*m_s, issued.code)->lines[0].value(u"sl"_s).toDouble(), 9);
    }

    // Taking stock to zero asks; No writes nothing.
    g = grid(issued.code);
    // 10 would leave 1 + 9 − 10 = 0 in stock, so the change asks, and the No refuses it.
    g[0].cells[u"sl"_s] = u"10"_s;
    m_prompt.clear();
    m_prompt.setAnswers({false});
    EXPECT_EQ(modifyDocument(*m_s, issued.code, g).status, SaveOutcome::Status::Refused);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"本次操作将会使[水泥]材料库存变为零,确定吗?"_s});
    EXPECT_EQ(kcsl(u"101"_s), 1);

    // A return to supplier is compared after its old quantity is given back.
    stockUp(u"103"_s, 5);
    // The return of 3 out of 5 stocked leaves 2. Raising it to 5 gives 2 + 3 − 5 = 0 and is
    // allowed. Raising it to 6 finds only 5 available and is refused.
    m_prompt.setAnswers({false});
    const SaveOutcome th = saveSupplierReturn(*m_s, {.code = {}, .lines = {supplierLine(u"103"_s, u"3"_s)}});
    ASSERT_TRUE(th.saved());
    g = grid(th.code);
    g[0].cells[u"sl"_s] = u"5"_s;
    m_prompt.clear();
    ASSERT_TRUE(modifyDocument(*m_s, th.code, g).saved());
    EXPECT_EQ(kcsl(u"103"_s), 0);
    g = grid(th.code);
    g[0].cells[u"sl"_s] = u"6"_s;
    EXPECT_EQ(modifyDocument(*m_s, th.code, g).status, SaveOutcome::Status::Refused);
    // Prompts were not cleared after the previous change, so only the last text is compared.
    EXPECT_EQ(m_prompt.texts().last(), u"[碎石]库存量不足,库存量为[5],不能完成本次操作."_s);
    EXPECT_EQ(kcsl(u"103"_s), 0);
    expectStockFromDocuments();
}

TEST_F(DocumentChangeTest, TransfersGoBackToUnconfirmedAndConfirmedOnesStayAsTheyAre)
{
    stockUp(u"101"_s, 20);
    m_prompt.setAnswers({false});
    const SaveOutcome o = saveTransfer(*m_s, transferDoc({transferLine(u"101"_s, u"5"_s)}));
    ASSERT_TRUE(o.saved());
    // Sets the transfer to zt 2 directly, before the change.
    m_db->exec(u"UPDATE materall SET zt = 2 WHERE code = :c"_s, {{u"c"_s, o.code}});
    std::vector<EditedLine> g = grid(o.code);
    g[0].cells[u"sl"_s] = u"6"_s;
    // A script cannot send the transfer elsewhere.
    g[0].cells[u"drgc"_s] = u"9"_s;
    // After the change the line is back at zt 0 and keeps drgc 2. Stock of 101 stays at 20,
    // because only transfers with zt 1 count against stock.
    ASSERT_TRUE(modifyDocument(*m_s, o.code, g).saved());
    const Row l = readDocument(*m_s, o.code)->lines[0];
    EXPECT_EQ(l.value(u"zt"_s).toInt(), 0);
    EXPECT_EQ(l.value(u"drgc"_s).toInt(), 2);
    EXPECT_EQ(kcsl(u"101"_s), 20);

    // With zt 1, a change, a line delete and a void are each refused with the same text, and the
    // line stays.
    m_db->exec(u"UPDATE materall SET zt = 1 WHERE code = :c"_s, {{u"c"_s, o.code}});
    const qint64 id = l.value(u"id"_s).toLongLong();
    m_prompt.clear();
    EXPECT_EQ(modifyDocument(*m_s, o.code, grid(o.code)).status, SaveOutcome::Status::Refused);
    EXPECT_EQ(deleteDocumentLine(*m_s, o.code, id).status, SaveOutcome::Status::Refused);
    EXPECT_EQ(voidDocument(*m_s, o.code).status, SaveOutcome::Status::Refused);
    EXPECT_EQ(m_prompt.texts(), QStringList(3, kConfirmedTransferText));
    EXPECT_EQ(readDocument(*m_s, o.code)->lines.size(), 1u);
}

TEST_F(DocumentChangeTest, ChangesNeedTheRightsAndANewLineNeverOverwritesAStoredOne)
{
    const QString code = saveReceipt({line(u"101"_s, u"10"_s), line(u"102"_s, u"5"_s)});
    m_db->exec(u"DELETE FROM materin WHERE code = :c AND clh = 1"_s, {{u"c"_s, code}});
    std::vector<EditedLine> g = grid(code);
    EditedLine added = g[0];
    added.id = 0;
    added.cells[u"clid"_s] = u"103"_s;
    added.cells[u"name"_s] = u"碎石"_s;
    g.push_back(added);
    ASSERT_TRUE(modifyDocument(*m_s, code, g).saved());
    const std::vector<Row> lines = readDocument(*m_s, code)->lines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].value(u"clid"_s).toString(), u"102"_s);
    EXPECT_EQ(lines[1].value(u"clid"_s).toString(), u"103"_s);
    // The new line is numbered 3, not 2, so it does not take the number of the stored line.
    EXPECT_EQ(lines[1].value(u"clh"_s).toInt(), 3);

    m_s->project.xgdj = false;
    m_prompt.clear();
    EXPECT_EQ(voidDocument(*m_s, code).status, SaveOutcome::Status::Refused);
    EXPECT_EQ(m_prompt.texts(), QStringList{kNoModifyRightText});
    m_s->project.xgdj = true;
    // Voiding is refused again after zf is cleared on the rights row for mifrkd, with xgdj turned
    // back on.
    m_db->exec(u"UPDATE stkz SET zf = 0 WHERE cd = 'mifrkd'"_s);
    EXPECT_EQ(voidDocument(*m_s, code).status, SaveOutcome::Status::Refused);
    EXPECT_EQ(readDocument(*m_s, code)->lines.size(), 2u);
}

TEST_F(DocumentChangeTest, QueryByEveryWayOfEveryKind)
{
    stockUp(u"101"_s, 50);
    // stockUp has already stored 50 of 101, so there are three live receipt lines: the 50, then 10
    // and 4.
    const QString in = saveReceipt({line(u"101"_s, u"10"_s, u"2.5"_s), line(u"103"_s, u"4"_s, u"10"_s)});
    // The query below uses a lower-case ys-7, and it still matches YS-7.
    m_db->exec(u"UPDATE materin SET ysdh = 'YS-7' WHERE code = :c"_s, {{u"c"_s, in}});
    // This one-line receipt is voided at once and must never appear in a query.
    const QString voided = saveReceipt({line(u"101"_s, u"1"_s)});
    m_s->project.xgdj = true;
    ASSERT_TRUE(voidDocument(*m_s, voided).saved());
    m_prompt.setAnswers({false});
    const SaveOutcome ou = saveIssue(*m_s, issue({issueLine(u"101"_s, u"3"_s)}));
    m_prompt.setAnswers({false});
    const SaveOutcome al = saveTransfer(*m_s, transferDoc({transferLine(u"101"_s, u"2"_s)}));
    ASSERT_TRUE(ou.saved() && al.saved());
    const QDate today = m_clock.today();

    struct Case {
        const char* what;
        DocQuery q;
        int rows; // -1: refused with the message
        QString message;
    };
    using enum QueryBy;
    // Row counts are line counts: all receipts give 3, the number of the two-line receipt gives 2
    // even in lower case, and material 103 gives 1. Transfer queries by date or target project
    // find only confirmed transfers, so the unconfirmed one appears under Confirmation 0 alone.
    const std::vector<Case> cases = {
        {"receipts, all", {DocType::Receipt, All}, 3, {}},
        {"receipts by date", {DocType::Receipt, Date, today}, 3, {}},
        {"receipts another day", {DocType::Receipt, Date, today.addDays(-1)}, 0, {}},
        {"receipts by supplier", {DocType::Receipt, Supplier, {}, 5}, 3, {}},
        {"receipts by material", {DocType::Receipt, Material, {}, 0, u"103"_s}, 1, {}},
        {"receipts by number", {DocType::Receipt, Number, {}, 0, in.toLower()}, 2, {}},
        {"the voided receipt", {DocType::Receipt, Number, {}, 0, voided}, 0, {}},
        {"receipts by supplier's number", {DocType::Receipt, SupplierNumber, {}, 0, u"ys-7"_s}, 2, {}},
        {"an issue number under receipts",
         {DocType::Receipt, Number, {}, 0, ou.code},
         -1,
         u"请正确输入要查询的入仓单单号"_s},
        {"17 characters", {DocType::Issue, Number, {}, 0, ou.code.left(17)}, -1, u"请正确输入要查询的领料单单号"_s},
        {"issues by department", {DocType::Issue, Department, {}, 2}, 1, {}},
        {"issues, no department", {DocType::Issue, Department}, -1, u"请选择要查询领料部门"_s},
        {"issues by supplier: not offered", {DocType::Issue, Supplier, {}, 5}, -1, u"该单据类别不能按此方式查询"_s},
        {"transfers by date: confirmed only", {DocType::Transfer, Date, today}, 0, {}},
        {"transfers unconfirmed", {DocType::Transfer, Confirmation, {}, 0, {}, 0}, 1, {}},
        {"transfers to project 2: confirmed only", {DocType::Transfer, TargetProject, {}, 2}, 0, {}},
        {"no date", {DocType::Transfer, Date}, -1, u"请选择要查询的时间!"_s},
        {"no class", {DocType::Transfer, Confirmation}, -1, u"请选择查询的类别"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompt.clear();
        const DocQueryResult r = queryDocuments(*m_s, c.q);
        // A negative count expects the query not to run and exactly one prompt.
        if (c.rows < 0) {
            EXPECT_FALSE(r.ran);
            EXPECT_EQ(m_prompt.texts(), QStringList{c.message});
            continue;
        }
        ASSERT_TRUE(r.ran);
        EXPECT_EQ(int(r.rows.size()), c.rows);
    }
    const DocQueryResult all = queryDocuments(*m_s, {DocType::Receipt, QueryBy::All});
    EXPECT_DOUBLE_EQ(all.totalQuantity, 64); // 50 stocked up, 10 and 4
    // The query of unconfirmed transfers (state 0) allows changes, but the query of state 1 does
    // not.
    EXPECT_TRUE(queryDocuments(*m_s, {DocType::Transfer, QueryBy::Confirmation, {}, 0, {}, 0}).modifiableTransfers);
    EXPECT_FALSE(queryDocuments(*m_s, {DocType::Transfer, QueryBy::Confirmation, {}, 0, {}, 1}).modifiableTransfers);
}

} // namespace clgl::test
