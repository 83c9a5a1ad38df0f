/*
 * Writes one document into its kind's table within one transaction. begin opens it, reopen may
 * pick a saved document to rewrite, and lines arrive as value lists in column order. commit then
 * applies the stock moves, deletes the old rows or draws a new number, runs the numbered
 * callbacks, inserts every line, runs the written callbacks, records an audit event and commits.
 * refuse and finish call end before prompting, so no lock is held while the operator reads or
 * answers.
 */
#include "documents/DocumentWriter.h"

#include "audit/ChangeNotes.h"

#include "session/Rights.h"
#include "session/Session.h"

#include <QDate>
#include <QJsonArray>
#include <QSet>

using namespace Qt::StringLiterals;

namespace clgl {

QString unknownMaterialText(const QString& clid)
{
    return u"材料编号"_s + clid + u"不在本工程的材料模板中,不能保存!"_s;
}

// Checks the ids in batches of 100 against the project's template. It then returns the refusal for
// the first id of the list not found, or an empty string when every id is known or the list is
// empty.
QString unknownMaterials(Session& s, const QStringList& clids)
{
    QSet<QString> known;
    for (int from = 0; from < clids.size(); from += 100) {
        QVariantMap b{{u"mb"_s, s.project.mbid}};
        const QString list = bindList(u"c"_s, clids.mid(from, 100), b);
        for (const Row& r : s.db.rows(u"SELECT id FROM materialx WHERE mbid = :mb AND id IN (%1)"_s.arg(list), b))
            known.insert(r.value(u"id"_s).toString());
    }
    for (const QString& c : clids) {
        if (!known.contains(c))
            return unknownMaterialText(c);
    }
    return {};
}

namespace {

// The amount a kind's lines add up to, where the kind has one.
const QStringList kAmountColumns = {u"sum2"_s, u"je"_s, u"thje"_s, u"zlje"_s, u"ghje"_s, u"jhje"_s};

} // namespace

// The column order is the order commit builds each row in. It starts with the own id where the
// kind takes one, then the writer-filled number, sequence, line number, save day, project,
// warehouse and operator, then the kind's columns in the caller's order.
DocumentWriter::DocumentWriter(Session& s, DocumentKind kind)
    : m_s(s)
{
    const DocumentKindInfo& k = documentKind(kind);
    m_caption = k.caption.toString();
    m_table = k.table.toString();
    m_lineColumn = k.lineColumn.toString();
    m_command = k.command.toString();
    m_ownIds = k.ownIds;
    m_serialised = k.serialised;
    if (m_ownIds)
        m_columns << u"id"_s;
    m_columns << u"code"_s << u"xh"_s << m_lineColumn << u"djdate"_s << u"ssgc"_s << u"ssck"_s << k.author.toString();
    for (QStringView c : k.columns)
        m_columns << c.toString();
}

// The caption comes from the kind that keeps the same table; with none it stays empty, and the
// audit names the table instead.
DocumentWriter::DocumentWriter(Session& s, StockLineTable kind, QStringList kindColumns)
    : m_s(s)
    , m_table(std::move(kind.table))
    , m_lineColumn(std::move(kind.lineColumn))
    , m_command(std::move(kind.command))
{
    m_columns = {u"code"_s, u"xh"_s,   m_lineColumn, u"djdate"_s, u"ssgc"_s, u"ssck"_s, u"writer"_s, u"ondate"_s,
                 u"name"_s, u"spec"_s, u"dw"_s,      u"sl"_s,     u"clid"_s, u"note"_s, u"zf"_s};
    m_columns += kindColumns;
    for (const DocumentKindInfo& k : documentKinds()) {
        if (k.table == m_table)
            m_caption = k.caption.toString();
    }
}

DocumentWriter::~DocumentWriter() = default;

bool DocumentWriter::allowed() const
{
    return checkqx(m_s, m_command, u"new"_s) != 0;
}

SaveOutcome DocumentWriter::noRight() const
{
    return refuseForRight();
}

// The transaction opens first, so the stock rows, the project lock of a serialised kind and,
// later, the numbering lock all last until commit or end.
void DocumentWriter::begin()
{
    m_tx.emplace(m_s.db);
    m_sql.emplace(m_s.db);
    m_stock.emplace(m_s.db, m_s.project.ssgc, m_s.project.ssck);
    m_djdate = m_s.clock.today();
    if (!m_ondate.isValid())
        m_ondate = m_s.db.dialect().dateValue(m_djdate);
    if (m_serialised)
        lockProjectDocuments(m_s);
}

// Locks the first line of a saved document of the open project and warehouse for update, where the
// dialect supports it, and returns false when none matches. The rewrite keeps the number, the
// sequence and, when it reads as a date, the original save day.
bool DocumentWriter::reopen(const QString& code)
{
    const QString c = code.trimmed();
    const auto r =
        m_s.db.row(u"SELECT xh, djdate FROM %1 WHERE code = :c AND ssgc = :g AND ssck = :k ORDER BY %2"_s.arg(
                       m_table, m_lineColumn) +
                       m_s.db.dialect().forUpdate(),
                   {{u"c"_s, c}, {u"g"_s, m_s.project.ssgc}, {u"k"_s, m_s.project.ssck}});
    if (!r)
        return false;
    m_reopened = c;
    m_number.docNo = c;
    m_number.seqNo = r->value(u"xh"_s).toInt();
    if (const QDate d = m_s.db.dialect().toDate(r->value(u"djdate"_s)); d.isValid())
        m_djdate = d;
    return true;
}

// No prompt here, because drawDocNumber has already shown the overflow warning.
SaveOutcome DocumentWriter::overflow() const
{
    SaveOutcome o;
    o.status = SaveOutcome::Status::Refused;
    o.message = u"数据溢出!"_s;
    return o;
}

// The helpers are dropped before the transaction they use. Dropping the transaction uncommitted is
// the rollback that refuse and an overflow rely on.
void DocumentWriter::end()
{
    m_stock.reset();
    m_sql.reset();
    m_tx.reset();
}

SaveOutcome DocumentWriter::refuse(const QString& message, int line)
{
    end(); // no lock is held while the operator reads the message
    return refuseSave(m_s, message, line);
}

void DocumentWriter::setDate(const QDate& ondate)
{
    m_ondate = m_s.db.dialect().dateValue(ondate);
}

void DocumentWriter::addRow(QVariantList values)
{
    m_rows.push_back(std::move(values));
}

// A line without a valid date takes the document date as it stands when the line is added, so a
// later setDate leaves earlier lines as they were; zf is written as 0.
void DocumentWriter::addLine(const CommonLine& l, const QVariantList& kindValues)
{
    const QVariant ondate = l.ondate.isValid() ? m_s.db.dialect().dateValue(l.ondate) : m_ondate;
    QVariantList row{ondate, l.name, l.spec, l.dw, l.sl, l.clid, l.note, 0};
    row += kindValues;
    addRow(std::move(row));
}

SaveOutcome DocumentWriter::commit()
{
    if (!m_moves.empty())
        m_stock->applyAll(m_moves);
    const QVariantMap key{{u"c"_s, m_reopened}, {u"g"_s, m_s.project.ssgc}, {u"k"_s, m_s.project.ssck}};
    if (rewriting()) {
        m_before = m_s.db.rows(u"SELECT %1 FROM %2 WHERE code = :c AND ssgc = :g AND ssck = :k ORDER BY %3"_s.arg(
                                   m_columns.join(u", "_s), m_table, m_lineColumn),
                               key);
        m_sql->exec(u"DELETE FROM %1 WHERE code = :c AND ssgc = :g AND ssck = :k"_s.arg(m_table), key);
    } else {
        m_number = drawDocNumber(m_s, m_table);
        if (!m_number.ok())
            return overflow(); // the transaction rolls back with the writer
    }
    for (const auto& work : m_numbered)
        work();
    int id = 0;
    // With a largest id of 41 and three lines, the rows take 42, 43 and 44. The dialect's write
    // lock, where it has one, keeps another save from reading the same maximum.
    if (m_ownIds) {
        if (const QString lock = m_s.db.dialect().lockForWrites(m_table); !lock.isEmpty())
            m_s.db.exec(lock);
        id = m_s.db.scalar(u"SELECT COALESCE(MAX(id), 0) + 1 FROM %1"_s.arg(m_table)).toInt();
    }
    const QVariant djdate = m_s.db.dialect().dateValue(m_djdate);
    std::vector<QVariantList> rows;
    rows.reserve(m_rows.size());
    int line = 0;
    for (const QVariantList& values : m_rows) {
        QVariantList row;
        if (m_ownIds)
            row << id++;
        // Line numbers restart at 1, so a rewritten document is renumbered in its new line order.
        row << m_number.docNo << m_number.seqNo << ++line << djdate << m_s.project.ssgc << m_s.project.ssck << m_s.zh;
        row += values;
        rows.push_back(std::move(row));
    }
    insertRows(*m_sql, m_table, m_columns, rows);
    for (const auto& work : m_written)
        work();
    recordAudit(m_s, auditEvent(rows));
    m_tx->commit();
    SaveOutcome out;
    out.status = SaveOutcome::Status::Saved;
    out.code = m_number.docNo;
    out.lines = int(m_rows.size());
    return out;
}

SaveOutcome DocumentWriter::finish()
{
    SaveOutcome out = commit();
    if (!out.saved())
        return out;
    // The transaction is over: no lock is held while the operator answers.
    end();
    out.print = m_s.prompt.ask(u"是否打印本单"_s);
    return out;
}

AuditEvent DocumentWriter::auditEvent(const std::vector<QVariantList>& rows) const
{
    QJsonObject detail{{u"kind"_s, m_caption.isEmpty() ? m_table : m_caption}, {u"lines"_s, int(rows.size())}};
    // Only the first of kAmountColumns that the kind has is summed, and a NULL or empty cell
    // counts as 0.
    for (const QString& c : kAmountColumns) {
        const int i = int(m_columns.indexOf(c));
        if (i < 0)
            continue;
        double sum = 0;
        for (const QVariantList& r : rows)
            sum += r.value(i).toDouble();
        detail.insert(u"amount"_s, sum);
        break;
    }
    if (rewriting()) {
        // Before and after of every cell that changed, line by line; lines added or taken away whole.
        static const QSet<QString> fixed = {u"id"_s, u"code"_s, u"xh"_s, u"djdate"_s, u"ssgc"_s, u"ssck"_s};
        QJsonArray changes;
        // Runs to the longer of the two line lists: a line taken away shows each column with an
        // empty after, and an added one shows each with an empty before. Old values are read by
        // name and new ones by position, and the operator column is compared too.
        const size_t n = std::max(rows.size(), m_before.size());
        for (size_t line = 0; line < n; ++line) {
            for (int c = 0; c < m_columns.size(); ++c) {
                const QString& col = m_columns[c];
                if (fixed.contains(col) || col == m_lineColumn)
                    continue;
                const QString before =
                    line < m_before.size() ? ChangeNotes::shown(m_before[line].value(col)) : QString();
                const QString after = line < rows.size() ? ChangeNotes::shown(rows[line].value(c)) : QString();
                if (before != after)
                    changes.append(QJsonObject{
                        {u"line"_s, int(line) + 1}, {u"column"_s, col}, {u"before"_s, before}, {u"after"_s, after}});
            }
        }
        detail.insert(u"linesBefore"_s, int(m_before.size()));
        detail.insert(u"changes"_s, changes);
    }
    return {rewriting() ? u"修改单据"_s : u"保存单据"_s, m_number.docNo, detail};
}

} // namespace clgl
