#pragma once

#include "ReturnFixture.h"

#include "stock/DocumentChange.h"

namespace clgl::test {

// The return fixture with one call per document, each saved as an operator would (Yes to "变为零", No
// to printing), the right to change documents, and the modification grid of a saved document.
class StockTruthTest : public ReturnTest {
protected:
    void SetUp() override;

    QString receiveOf(const QString& clid, double q, double price);
    QString issueOf(const QString& clid, double q, int bmid = 2);
    QString returnOf(const QString& clid, double q, int bmid = 2);
    QString transferOf(const QString& clid, double q);
    QString supplierReturnOf(const QString& clid, double q, double price);
    // Confirms a transfer as project 2 and comes back to project 1.
    SaveOutcome confirmAsProject2(const QString& code);

    // The stored lines of a document as the modification grid shows them.
    std::vector<EditedLine> grid(const QString& code);
    // A modification, line deletion or void, with the operator's answers (Yes by default).
    SaveOutcome changeLine(const QString& code, int line, const QString& key, const QString& value);
    SaveOutcome voidOf(const QString& code);

    static QString text(double q) { return QString::number(q, 'g', 15); }
};

} // namespace clgl::test
