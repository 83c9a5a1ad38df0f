#include "documents/DocumentWriter.h"

#include "session/Rights.h"
#include "session/Session.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace clgl {

QString unknownMaterialText(const QString& clid)
{
    return u"材料编号"_s + clid + u"不在本工程的材料模板中,不能保存!"_s;
}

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

DocumentWriter::DocumentWriter(Session& s, DocumentKind kind, QStringList kindColumns)
    : m_s(s)
    , m_kind(std::move(kind))
{
    m_columns = {u"code"_s, m_kind.lineColumn, u"xh"_s,     u"ondate"_s, u"name"_s, u"spec"_s, u"dw"_s,    u"sl"_s,
                 u"clid"_s, u"note"_s,         u"writer"_s, u"ssgc"_s,   u"ssck"_s, u"zf"_s,   u"djdate"_s};
    m_columns += kindColumns;
}

DocumentWriter::~DocumentWriter() = default;

bool DocumentWriter::allowed() const
{
    return checkqx(m_s, m_kind.command, u"new"_s) != 0;
}

SaveOutcome DocumentWriter::noRight() const
{
    SaveOutcome o;
    o.status = SaveOutcome::Status::Refused;
    o.message = kNoRightMessage;
    return o;
}

void DocumentWriter::begin()
{
    m_tx.emplace(m_s.db);
    m_sql.emplace(m_s.db);
    m_stock.emplace(m_s.db, m_s.project.ssgc, m_s.project.ssck);
    m_djdate = m_s.db.dialect().dateValue(m_s.clock.today());
    if (!m_ondate.isValid())
        m_ondate = m_djdate;
}

SaveOutcome DocumentWriter::overflow() const
{
    SaveOutcome o;
    o.status = SaveOutcome::Status::Refused;
    o.message = u"数据溢出!"_s;
    return o;
}

void DocumentWriter::setDate(const QDate& ondate)
{
    m_ondate = m_s.db.dialect().dateValue(ondate);
}

void DocumentWriter::addLine(const CommonLine& l, const QVariantList& kindValues)
{
    // The number (columns 0 and 2) is filled in when it is drawn.
    const QVariant ondate = l.ondate.isValid() ? m_s.db.dialect().dateValue(l.ondate) : m_ondate;
    QVariantList row{
        QVariant(), int(m_rows.size()) + 1, QVariant(),       ondate, l.name,  l.spec, l.dw, l.sl, l.clid, l.note,
        m_s.zh,     m_s.project.ssgc,       m_s.project.ssck, 0,      m_djdate};
    row += kindValues;
    m_rows.push_back(std::move(row));
}

SaveOutcome DocumentWriter::commit()
{
    m_stock->applyAll(m_moves);
    m_number = drawDocNumber(m_s, m_kind.table);
    if (!m_number.ok())
        return overflow(); // the transaction rolls back with the writer
    for (QVariantList& row : m_rows) {
        row[0] = m_number.docNo;
        row[2] = m_number.seqNo;
    }
    for (const auto& work : m_numbered)
        work();
    insertRows(*m_sql, m_kind.table, m_columns, m_rows);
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
    m_stock.reset();
    m_sql.reset();
    m_tx.reset();
    out.print = m_s.prompt.ask(u"是否打印本单"_s);
    return out;
}

} // namespace clgl
