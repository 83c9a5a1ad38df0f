/*
 * Implements the StockTruthTest helpers. Each document helper sets the scripted prompt's answers,
 * saves one document for the open project, expects it to be saved and returns its code. It clears
 * the prompt afterwards, so unused answers do not reach the next call. grid reads a saved document
 * back as text cells, and changeLine edits one cell of that grid and resubmits it through
 * modifyDocument.
 */
#include "StockTruthFixture.h"

#include "db/Database.h"

using namespace Qt::StringLiterals;

namespace clgl::test {

void StockTruthTest::SetUp()
{
    ReturnTest::SetUp();
    m_s->project.xgdj = true;
}

QString StockTruthTest::receiveOf(const QString& clid, double q, double price)
{
    m_prompt.setAnswers({false});
    const SaveOutcome o = saveReceipt(*m_s, receipt({line(clid, text(q), text(price))}));
    EXPECT_TRUE(o.saved()) << o.message.toStdString();
    m_prompt.clear();
    return o.code;
}

QString StockTruthTest::issueOf(const QString& clid, double q, int bmid)
{
    Issue is = issue({issueLine(clid, text(q))});
    is.header.bmid = QString::number(bmid);
    m_prompt.setAnswers({true, false});
    const SaveOutcome o = saveIssue(*m_s, is);
    EXPECT_TRUE(o.saved()) << o.message.toStdString();
    m_prompt.clear();
    return o.code;
}

QString StockTruthTest::returnOf(const QString& clid, double q, int bmid)
{
    ReturnToStore r = returnDoc({returnLine(clid, text(q))});
    r.header.bmid = QString::number(bmid);
    m_prompt.setAnswers({false});
    const SaveOutcome o = saveReturnToStore(*m_s, r);
    EXPECT_TRUE(o.saved()) << o.message.toStdString();
    m_prompt.clear();
    return o.code;
}

QString StockTruthTest::transferOf(const QString& clid, double q)
{
    // A transfer save takes three answers, in order, from the prompt.
    m_prompt.setAnswers({true, false, true});
    const SaveOutcome o = saveTransfer(*m_s, transferDoc({transferLine(clid, text(q))}));
    EXPECT_TRUE(o.saved()) << o.message.toStdString();
    m_prompt.clear();
    return o.code;
}

QString StockTruthTest::supplierReturnOf(const QString& clid, double q, double price)
{
    m_prompt.setAnswers({false});
    const SaveOutcome o = saveSupplierReturn(*m_s, {.lines = {supplierLine(clid, text(q), text(price))}});
    EXPECT_TRUE(o.saved()) << o.message.toStdString();
    m_prompt.clear();
    return o.code;
}

// The helper reopens project 1 whether or not the confirmation saved, so later steps always act as
// the sender.
SaveOutcome StockTruthTest::confirmAsProject2(const QString& code)
{
    openProject(2, 2, u"0B02"_s);
    m_prompt.setAnswers({true});
    const SaveOutcome o = confirmTransfer(*m_s, code);
    openProject(1, 1, u"0A01"_s);
    return o;
}

std::vector<EditedLine> StockTruthTest::grid(const QString& code)
{
    std::vector<EditedLine> out;
    // A code readDocument cannot find yields an empty StoredDocument and therefore an empty grid.
    for (const Row& r : readDocument(*m_s, code).value_or(StoredDocument{}).lines) {
        EditedLine e;
        e.id = r.value(u"id"_s).toLongLong();
        for (auto it = r.cbegin(); it != r.cend(); ++it) {
            const QVariant& v = it.value();
            QString t;
            // Dates become unpadded yyyy-M-d and doubles use 15 significant digits, so a stored 20
            // reads "20" and 8.5 reads "8.5". A null becomes an empty cell that is still inserted,
            // which keeps every column of the row in the grid.
            if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
                t = v.toDate().toString(u"yyyy-M-d"_s);
            else if (v.typeId() == QMetaType::Double)
                t = QString::number(v.toDouble(), 'g', 15);
            else if (!v.isNull())
                t = v.toString();
            e.cells.insert(it.key(), t);
        }
        out.push_back(e);
    }
    return out;
}

SaveOutcome StockTruthTest::changeLine(const QString& code, int line, const QString& key, const QString& value)
{
    std::vector<EditedLine> g = grid(code);
    EXPECT_LT(line, int(g.size()));
    g[size_t(line)].cells[key] = value;
    m_prompt.clear();
    // Every question the modification asks gets Yes. Afterwards the default goes back to false, so
    // a later save without set answers gets No.
    m_prompt.setDefaultAnswer(true);
    const SaveOutcome o = modifyDocument(*m_s, code, g);
    m_prompt.setDefaultAnswer(false);
    return o;
}

SaveOutcome StockTruthTest::voidOf(const QString& code)
{
    // Clearing first means the prompt's texts afterwards hold only what the void itself asked or
    // reported.
    m_prompt.clear();
    return voidDocument(*m_s, code);
}

} // namespace clgl::test
