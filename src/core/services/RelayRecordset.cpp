/*
 * Turns a relay answer, an XML recordset, into rows. Columns and their types come from
 * AttributeType elements and the datatype after each. Each row element inside data becomes a Row
 * keyed by lower-cased column name, holding every declared column, null until its attribute gives
 * a value converted by typed. Parsing fails with a message for the operator on oversize input, a
 * DTD or entity reference, an unnamed or repeated column, an undeclared attribute, a reader error,
 * or no columns at all.
 */
#include "services/RelayRecordset.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Integer kinds become qlonglong and real kinds double; date and dateTime keep only the first ten
// characters as an ISO date. Text that does not convert, and any unknown or missing type, stays
// text.
QVariant typed(const QString& text, const QString& type)
{
    bool ok = false;
    if (type == u"int"_s || type == u"i2"_s || type == u"i4"_s || type == u"i8"_s || type == u"ui1"_s ||
        type == u"ui2"_s || type == u"ui4"_s || type == u"ui8"_s || type == u"i1"_s) {
        const qlonglong v = text.toLongLong(&ok);
        return ok ? QVariant(v) : QVariant(text);
    }
    if (type == u"number"_s || type == u"float"_s || type == u"r4"_s || type == u"r8"_s || type == u"fixed.14.4"_s) {
        const double v = text.toDouble(&ok);
        return ok ? QVariant(v) : QVariant(text);
    }
    if (type == u"date"_s || type == u"dateTime"_s) {
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant(text);
    }
    // Only "1" or "true", in any case, gives true; everything else is false.
    if (type == u"boolean"_s)
        return QVariant(text == u"1"_s || text.compare(u"true"_s, Qt::CaseInsensitive) == 0);
    return text;
}

} // namespace

std::optional<std::vector<Row>> RelayRecordset::parse(const QString& xml, QString* error, qsizetype maxChars)
{
    auto fail = [error](const QString& why) -> std::optional<std::vector<Row>> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The size is checked before any parsing.
    if (xml.size() > maxChars)
        return fail(u"数据太大"_s);
    QXmlStreamReader r(xml);
    QStringList columns;
    QHash<QString, QString> types;
    QString currentColumn;
    std::vector<Row> rows;
    bool inData = false;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference)
            return fail(u"数据中不允许有文档类型定义"_s);
        // Rows are taken only between a data start and its end; row elements elsewhere are
        // ignored.
        if (t == QXmlStreamReader::EndElement && r.name() == u"data"_s)
            inData = false;
        if (t != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = r.name();
        const QXmlStreamAttributes a = r.attributes();
        if (name == u"AttributeType"_s) {
            currentColumn = a.value(u"name"_s).toString();
            if (currentColumn.isEmpty() || columns.contains(currentColumn))
                return fail(u"数据格式不正确"_s);
            columns << currentColumn;
        } else if (name == u"datatype"_s && !currentColumn.isEmpty()) {
            for (const QXmlStreamAttribute& x : a) {
                if (x.name() == u"type"_s)
                    types.insert(currentColumn, x.value().toString());
            }
        } else if (name == u"data"_s) {
            inData = true;
        } else if (name == u"row"_s && inData) {
            Row row;
            // Each declared column is preset to null, so a row missing an attribute still has the
            // key.
            for (const QString& c : columns)
                row.insert(c.toLower(), QVariant());
            for (const QXmlStreamAttribute& x : a) {
                const QString c = x.name().toString();
                // Attribute names must match a declared column exactly, case included, although
                // the stored keys are lower-cased.
                if (!columns.contains(c))
                    return fail(u"数据格式不正确"_s);
                row.insert(c.toLower(), typed(x.value().toString(), types.value(c)));
            }
            rows.push_back(std::move(row));
        }
    }
    if (r.hasError()) {
        // The reader's own text is English: the operator reads what went wrong, and where, in Chinese.
        const QString what = r.error() == QXmlStreamReader::PrematureEndOfDocumentError ? u"数据不完整"_s
                             : r.error() == QXmlStreamReader::UnexpectedElementError ? u"数据中有不应出现的元素"_s
                                                                                     : u"数据格式不正确"_s;
        return fail(u"%1 (第 %2 行, 第 %3 列)"_s.arg(what).arg(r.lineNumber()).arg(r.columnNumber()));
    }
    // An answer with columns but no rows gives an empty list; one with no columns is refused.
    if (columns.isEmpty())
        return fail(u"数据格式不正确"_s);
    return rows;
}

} // namespace clgl
