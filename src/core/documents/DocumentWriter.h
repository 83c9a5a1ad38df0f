#pragma once

#include "db/Database.h"
#include "documents/DocumentSave.h"
#include "documents/StatementCache.h"
#include "session/Numbering.h"
#include "stock/StockRules.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace clgl {

struct Session;

// What every stock document kind has: the table its lines go to, the column of the line number, the
// command whose "new" right a save needs.
struct DocumentKind {
    QString table;      // materin, materout, …
    QString lineColumn; // clh, llh, …
    QString command;    // mifrkd, mifckd, …
};

// The columns every line row starts with, as a line fills them.
struct CommonLine {
    QString name;
    QString spec;
    QString dw;
    double sl = 0;
    QString clid;
    QString note;
    QDate ondate; // the line's own date (returns to supplier, transfers); the document's when not valid
};

// The refusal of a line whose material id is not in the open project's template.
QString unknownMaterialText(const QString& clid);
// The refusal of the first of these material ids that is not in the open project's template; empty
// when all are.
QString unknownMaterials(Session& s, const QStringList& clids);

// The shape of every stock document save, so a kind supplies only its checks, its own columns and its
// stock moves:
//
//     DocumentWriter w(s, kind, {"sum1", …});
//     if (!w.allowed()) return w.noRight();
//     … checks of the typed lines …
//     w.begin();                       // one transaction
//     w.stock().lock(…); … checks on the locked rows (return refuseSave(…): rolls back) …
//     w.addLine(common, {kind values…}); w.move(…);
//     return w.finish();               // stock moves, number, rows, commit, "是否打印本单"
//
// The number is drawn last, just before the rows are written: saves of other materials of the project
// wait for each other only for the few statements from the number to the commit.
class DocumentWriter {
public:
    DocumentWriter(Session& s, DocumentKind kind, QStringList kindColumns);
    ~DocumentWriter();

    bool allowed() const;
    SaveOutcome noRight() const;

    // Opens the save's transaction.
    void begin();
    StockRules& stock() { return *m_stock; }
    StatementCache& sql() { return *m_sql; }
    // Refused with "数据溢出" (the numbers of the day have run out).
    SaveOutcome overflow() const;
    // Work that must be done under the numbering lock, after the number is drawn.
    void whenNumbered(std::function<void()> work) { m_numbered.push_back(std::move(work)); }
    // The document date as the line rows store it.
    void setDate(const QDate& ondate);

    void addLine(const CommonLine& l, const QVariantList& kindValues);
    void move(const StockMove& m) { m_moves.push_back(m); }
    int lines() const { return int(m_rows.size()); }

    // Applies the stock moves, draws the number, writes the line rows, commits, then asks "是否打印本单".
    // Refused, with nothing written, when the numbers have run out.
    SaveOutcome finish();
    // The same without the print question (kinds that ask their own).
    SaveOutcome commit();

private:
    Session& m_s;
    DocumentKind m_kind;
    QStringList m_columns;
    std::optional<Transaction> m_tx;
    std::optional<StatementCache> m_sql;
    std::optional<StockRules> m_stock;
    DocNumber m_number;
    QVariant m_ondate;
    QVariant m_djdate;
    std::vector<QVariantList> m_rows;
    std::vector<StockMove> m_moves;
    std::vector<std::function<void()>> m_numbered;
};

} // namespace clgl
