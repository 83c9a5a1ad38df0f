/*
 * Records, cell by cell, how a stored document's lines changed, for the audit trail. Each call to
 * compare, added or removed appends the differing cells of one line to a shared list. event then
 * wraps that list, together with a caption and a line count, into an AuditEvent, so it is called
 * last.
 */
#include "audit/ChangeNotes.h"

#include <QDate>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace clgl {

// Normalises a value so that equal values compare equal as text. Numeric text "12.50" becomes
// "12.5", and "1e3" becomes "1000".
QString ChangeNotes::shown(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate().toString(u"yyyy-MM-dd"_s);
    const QString t = v.toString().trimmed();
    bool number = false;
    const double x = t.toDouble(&number);
    if (number)
        return QString::number(x, 'g', 15);
    // Text of at most 19 characters that begins with a valid date keeps only its date part, so a
    // timestamp and a date compare equal.
    if (const QDate d = QDate::fromString(t.left(10), u"yyyy-MM-dd"_s); d.isValid() && t.size() <= 19)
        return d.toString(u"yyyy-MM-dd"_s);
    return t;
}

// Cells equal after shown() add no entry; a column missing from a map reads as an empty string.
void ChangeNotes::compare(int line, const QVariantMap& before, const QVariantMap& after, const QStringList& columns)
{
    for (const QString& c : columns) {
        const QString b = shown(before.value(c)), a = shown(after.value(c));
        if (b != a)
            m_changes.append(QJsonObject{{u"line"_s, line}, {u"column"_s, c}, {u"before"_s, b}, {u"after"_s, a}});
    }
}

// An empty before map makes every non-empty cell an entry from "" to its value.
void ChangeNotes::added(int line, const QVariantMap& values, const QStringList& columns)
{
    compare(line, {}, values, columns);
}

void ChangeNotes::removed(int line, const QVariantMap& values, const QStringList& columns)
{
    compare(line, values, {}, columns);
}

// xmid and ckid stay 0 here.
AuditEvent ChangeNotes::event(const QString& kind, const QString& code, const QString& caption, int lines) const
{
    return {kind, code, QJsonObject{{u"kind"_s, caption}, {u"lines"_s, lines}, {u"changes"_s, m_changes}}};
}

} // namespace clgl
