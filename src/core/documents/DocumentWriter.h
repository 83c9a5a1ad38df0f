#pragma once

#include "audit/AuditTrail.h"
#include "db/Database.h"
#include "documents/DocumentSave.h"
#include "documents/DocumentTypes.h"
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

// A stock kind named by hand: the table its lines go to, the column of the line number, the command
// whose "new" right a save needs. Its rows start with the columns of CommonLine.
struct StockLineTable {
    QString table;      // materin, materout, …
    QString lineColumn; // clh, llh, …
    QString command;    // mifrkd, mifckd, …
};

// The columns every stock line row starts with, as a line fills them.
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

// The one shape of every document save, so a kind supplies only its checks, its own columns (its type
// row) and its stock moves:
//
//     DocumentWriter w(s, DocumentKind::…);
//     if (!w.allowed()) return w.noRight();
//     … checks of the typed lines …
//     w.begin();                       // one transaction
//     w.reopen(code);                  // rewrite: an opened document keeps its number and its day
//     w.stock().lock(…); … checks on the locked rows (return w.refuse(…): rolls back) …
//     w.addRow({values of the row's columns…}); w.move(…);
//     return w.finish();               // stock moves, number, rows, commit, "是否打印本单"
//
// A new document's number is drawn last, just before the rows are written: saves of other materials of
// the project wait for each other only for the few statements from the number to the commit. A
// rewritten document keeps its number and the day it was first saved; its old rows are replaced by the
// new ones in the same transaction.
class DocumentWriter {
public:
    DocumentWriter(Session& s, DocumentKind kind);
    // A stock kind named by hand, with its own columns after those of CommonLine.
    DocumentWriter(Session& s, StockLineTable kind, QStringList kindColumns);
    ~DocumentWriter();

    bool allowed() const;
    SaveOutcome noRight() const;

    // Opens the save's transaction (and, for a kind that asks it, serialises the project's saves).
    void begin();
    // Rewrite mode: the live document `code` of the open project and warehouse, its rows locked, keeps
    // its number and its day. False when there is no such document (voided or deleted meanwhile).
    bool reopen(const QString& code);
    bool rewriting() const { return !m_reopened.isEmpty(); }

    StockRules& stock() { return *m_stock; }
    StatementCache& sql() { return *m_sql; }
    // Refused with "数据溢出" (the numbers of the day have run out).
    SaveOutcome overflow() const;
    // A refusal found inside the transaction: rolled back, then the message shown (refuseSave).
    SaveOutcome refuse(const QString& message, int line = -1);
    // Work that must be done under the numbering lock, after the number is drawn.
    void whenNumbered(std::function<void()> work) { m_numbered.push_back(std::move(work)); }
    // Work done after the rows are written, before the commit.
    void whenWritten(std::function<void()> work) { m_written.push_back(std::move(work)); }
    // The document date as stock line rows store it.
    void setDate(const QDate& ondate);

    // A row: the values of the kind's columns, in their order.
    void addRow(QVariantList values);
    // A stock line: the CommonLine columns, then the kind's own values.
    void addLine(const CommonLine& l, const QVariantList& kindValues);
    void move(const StockMove& m) { m_moves.push_back(m); }
    int lines() const { return int(m_rows.size()); }

    // Applies the stock moves, draws the number (or, rewriting, removes the old rows), writes the rows,
    // commits, then asks "是否打印本单". Refused, with nothing written, when the numbers have run out.
    SaveOutcome finish();
    // The same without the print question (kinds that ask their own or tell "保存成功").
    SaveOutcome commit();

private:
    void end();
    // The trail's record of this save: kind, lines and amount; a rewrite adds before and after per cell.
    AuditEvent auditEvent(const std::vector<QVariantList>& rows) const;

    Session& m_s;
    QString m_table;
    QString m_lineColumn;
    QString m_command;
    bool m_ownIds = false;
    bool m_serialised = false;
    QStringList m_columns;
    std::optional<Transaction> m_tx;
    std::optional<StatementCache> m_sql;
    std::optional<StockRules> m_stock;
    QString m_reopened;
    QString m_caption;
    std::vector<Row> m_before; // a rewrite: the rows it replaces
    DocNumber m_number;
    QVariant m_ondate;
    QDate m_djdate;
    std::vector<QVariantList> m_rows;
    std::vector<StockMove> m_moves;
    std::vector<std::function<void()>> m_numbered;
    std::vector<std::function<void()>> m_written;
};

} // namespace clgl
