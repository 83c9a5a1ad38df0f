/*
 * Reads a report template from JSON into a ReportTemplate, refusing a bad page size, font size,
 * column width or group field and filling defaults for the rest. It also formats values for the
 * report's cells and texts. Each column's format pattern is compiled once into a ColumnFormat
 * (kind, prefix, grouping, fixed and optional decimal places); text() turns a cell value into the
 * string shown and number() formats a double. expandText replaces {name} and {name|pattern}
 * references, finding each name among the parameters first, then lower-cased among the row's
 * fields.
 */
#include "reports/ReportTemplate.h"

#include "util/Capitals.h"
#include "util/Numbers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSizeF>

#include <cmath>

namespace clgl {

using namespace Qt::StringLiterals;

namespace {

Qt::Alignment alignmentOf(const QString& a)
{
    // Any other value, an empty or misspelled one included, aligns left.
    if (a == u"right"_s)
        return Qt::AlignRight;
    if (a == u"center"_s)
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

std::vector<ReportField> fieldsOf(const QJsonArray& a)
{
    std::vector<ReportField> out;
    for (const QJsonValue& v : a) {
        // A non-object entry gives an empty field. A span of 0 or less becomes 1.
        const QJsonObject o = v.toObject();
        ReportField f;
        f.label = o.value(u"label"_s).toString();
        f.value = o.value(u"value"_s).toString();
        f.when = o.value(u"when"_s).toString();
        f.span = qMax(1, o.value(u"span"_s).toInt(1));
        out.push_back(f);
    }
    return out;
}

std::optional<QPageSize> pageSizeOf(const QJsonValue& v)
{
    // With no size the page is A4. An object gives a custom size in millimetres, each side at
    // least 50. A text must match one of the names below exactly, so "a4" is refused. A refused
    // size makes parsing fail.
    if (v.isUndefined())
        return QPageSize(QPageSize::A4);
    if (v.isObject()) {
        const double w = v.toObject().value(u"width"_s).toDouble();
        const double h = v.toObject().value(u"height"_s).toDouble();
        if (w < 50 || h < 50)
            return std::nullopt;
        return QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    }
    static const QHash<QString, QPageSize::PageSizeId> ids = {
        {u"A3"_s, QPageSize::A3}, {u"A4"_s, QPageSize::A4},         {u"A5"_s, QPageSize::A5},
        {u"B5"_s, QPageSize::B5}, {u"Letter"_s, QPageSize::Letter}, {u"Legal"_s, QPageSize::Legal}};
    const auto it = ids.constFind(v.toString());
    if (it == ids.cend())
        return std::nullopt;
    return QPageSize(*it);
}

bool isDateText(const QString& s)
{
    // The first ten characters must have the shape YYYY-MM-DD with digits, and anything longer
    // must continue with 'T' or a space.
    if (s.size() < 10 || (s.size() > 10 && s[10] != u'T' && s[10] != u' '))
        return false;
    for (int i = 0; i < 10; ++i) {
        if ((i == 4 || i == 7) ? s[i] != u'-' : !s[i].isDigit())
            return false;
    }
    return true;
}

QDate dateOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // A text date is parsed from its first ten characters; any other value gives an invalid date.
    const QString s = v.toString();
    if (isDateText(s))
        return QDate::fromString(s.left(10), Qt::ISODate);
    return {};
}

bool isNumber(const QVariant& v)
{
    // Only numeric types count; a numeric text is not a number here, and callers parse texts
    // themselves.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

bool ReportTemplate::hasTotals() const
{
    for (const ReportColumn& c : columns) {
        if (c.total)
            return true;
    }
    return false;
}

QPageLayout ReportTemplate::pageLayout() const
{
    return QPageLayout(pageSize, orientation, margins, QPageLayout::Millimeter);
}

std::optional<ReportTemplate> parseReportTemplate(const QByteArray& json, QString* error)
{
    // Stores the reason when `error` is given and returns no template.
    auto fail = [error](const QString& why) -> std::optional<ReportTemplate> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QJsonParseError pe{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        return fail(u"报表模板不是有效的 JSON: "_s + pe.errorString());
    const QJsonObject o = doc.object();

    ReportTemplate t;
    // A "names" list wins over a single "name". The title defaults to the first name, or empty
    // when there is none.
    if (o.contains(u"names"_s)) {
        for (const QJsonValue& v : o.value(u"names"_s).toArray())
            t.names << v.toString();
    } else if (o.contains(u"name"_s)) {
        t.names << o.value(u"name"_s).toString();
    }
    t.title = o.value(u"title"_s).toString(t.names.value(0));
    t.subtitle = o.value(u"subtitle"_s).toString();

    const QJsonObject page = o.value(u"page"_s).toObject();
    const auto size = pageSizeOf(page.value(u"size"_s));
    if (!size)
        return fail(u"报表模板的纸张大小无效"_s);
    t.pageSize = *size;
    // Only the exact text "landscape" turns the page; anything else is portrait.
    t.orientation =
        page.value(u"orientation"_s).toString() == u"landscape"_s ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QJsonArray m = page.value(u"margins"_s).toArray();
    // The margins, in millimetres, are taken only from exactly four numbers, in the order left,
    // top, right, bottom; otherwise the template's defaults stay.
    if (m.size() == 4)
        t.margins = QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
    t.fontSize = o.value(u"fontSize"_s).toDouble(10);
    if (t.fontSize < 5 || t.fontSize > 30)
        return fail(u"报表模板的字号无效"_s);

    const QJsonValue feed = o.value(u"feed"_s);
    // feed accepts a boolean, the number 1 or the text "1".
    t.feed = feed.isBool() ? feed.toBool() : (feed.toInt() == 1 || feed.toString() == u"1"_s);
    for (const QJsonValue& v : o.value(u"parameters"_s).toArray())
        t.parameters << v.toString();
    t.query = o.value(u"query"_s).toString();

    t.header = fieldsOf(o.value(u"header"_s).toArray());
    // The value is clamped to 1..6 with a default of 3, so 9 gives 6.
    t.headerColumns = qBound(1, o.value(u"headerColumns"_s).toInt(3), 6);
    for (const QJsonValue& v : o.value(u"columns"_s).toArray()) {
        const QJsonObject c = v.toObject();
        ReportColumn col;
        // The field is lower-cased because row values are looked up by lower-case names.
        col.field = c.value(u"field"_s).toString().toLower();
        col.caption = c.value(u"caption"_s).toString();
        col.width = c.value(u"width"_s).toDouble(10);
        if (col.width <= 0)
            return fail(u"报表模板的列宽无效: "_s + col.caption);
        col.format = c.value(u"format"_s).toString();
        col.align = alignmentOf(
            c.value(u"align"_s).toString(col.format.isEmpty() || col.format == u"date"_s ? u"left"_s : u"right"_s));
        col.total = c.value(u"total"_s).toBool();
        col.cell = ColumnFormat::compile(col.format);
        // By default a value is whole (never shortened) when its format is not text, and for the
        // "#" column.
        col.whole = c.value(u"whole"_s).toBool(col.cell.kind != ColumnFormat::Kind::Text || col.field == u"#"_s);
        col.unit = c.value(u"unit"_s).toString().toLower();
        col.perGroup = c.value(u"perGroup"_s).toBool();
        t.columns.push_back(col);
    }
    t.totalLabel = o.value(u"totalLabel"_s).toString(u"合计"_s);
    t.summary = fieldsOf(o.value(u"summary"_s).toArray());
    t.summaryColumns = qBound(1, o.value(u"summaryColumns"_s).toInt(3), 6);
    for (const QJsonValue& v : o.value(u"signatures"_s).toArray())
        t.signatures << v.toString();
    t.slip = o.value(u"slip"_s).toBool();
    for (const QJsonValue& v : o.value(u"groups"_s).toArray()) {
        const QJsonObject g = v.toObject();
        const QString by = g.value(u"by"_s).toString().toLower();
        if (by.isEmpty())
            return fail(u"报表模板的分组没有字段"_s);
        t.groups.push_back({by, g.value(u"label"_s).toString(u"小计"_s)});
    }
    t.pageTotals = o.value(u"pageTotals"_s).toBool(true);
    const QJsonObject stamp = o.value(u"stamp"_s).toObject();
    t.stamp = {stamp.value(u"text"_s).toString(), stamp.value(u"when"_s).toString()};
    for (const QJsonValue& v : o.value(u"naturalOrder"_s).toArray())
        t.naturalOrder << v.toString().toLower();
    return t;
}

ColumnFormat ColumnFormat::compile(const QString& pattern)
{
    ColumnFormat f;
    if (pattern.isEmpty())
        return f;
    if (pattern == u"date"_s) {
        f.kind = Kind::Date;
        return f;
    }
    if (pattern == u"大写"_s) {
        f.kind = Kind::Capitals;
        return f;
    }
    // Everything before the first '0' or '#' is the prefix. "¥#,##0.00" gives prefix "¥",
    // grouping, 2 fixed and 0 optional places; "0.0##" gives 1 fixed and 2 optional. Only the
    // signs after the point are counted.
    qsizetype first = 0;
    while (first < pattern.size() && pattern[first] != u'0' && pattern[first] != u'#')
        ++first;
    if (first == pattern.size()) {
        // no digit sign: the number as it is, up to fifteen digits
        f.kind = Kind::Number;
        f.optional = -1;
        return f;
    }
    f.kind = Kind::Number;
    f.prefix = pattern.left(first);
    const QStringView body = QStringView(pattern).mid(first);
    f.grouping = body.contains(u',');
    const qsizetype dot = body.indexOf(u'.');
    if (dot >= 0) {
        for (QChar c : body.mid(dot + 1)) {
            if (c == u'0')
                ++f.fixed;
            else if (c == u'#')
                ++f.optional;
        }
    }
    return f;
}

QString ColumnFormat::number(double value) const
{
    if (!std::isfinite(value))
        return {};
    // With no digit sign in the pattern, the value is shown with up to 15 significant digits.
    if (optional < 0)
        return QString::number(value, 'g', 15);
    // rounded half away from zero on the decimal value, as amounts are rounded when saved
    QString text = QString::number(roundDecimal(value, fixed + optional), 'f', fixed + optional);
    if (optional > 0) {
        // drop trailing zeros of the optional places, then a trailing point
        const qsizetype point = text.indexOf(u'.');
        qsizetype end = text.size();
        // With "0.0##", 2.5 becomes "2.500" and then "2.5", and 3 stops at "3.0". With "0.##", 3
        // becomes "3." and the point is then dropped too.
        while (end > point + 1 + fixed && text[end - 1] == u'0')
            --end;
        if (end == point + 1)
            --end;
        text.truncate(end);
    }
    if (text.startsWith(u'-')) {
        // "-0", "-0.00": no sign on a zero
        bool zero = true;
        for (qsizetype i = 1; i < text.size() && zero; ++i)
            zero = text[i] == u'0' || text[i] == u'.';
        if (zero)
            text.remove(0, 1);
    }
    if (grouping) {
        // The sign comes off first so that it is not counted as a digit. 1234567.5 has its point
        // at 7, so commas go in at 4 and then 1, giving "1,234,567.5".
        const bool negative = text.startsWith(u'-');
        if (negative)
            text.remove(0, 1);
        qsizetype point = text.indexOf(u'.');
        if (point < 0)
            point = text.size();
        for (qsizetype i = point - 3; i > 0; i -= 3)
            text.insert(i, u',');
        if (negative)
            text.prepend(u'-');
    }
    return prefix.isEmpty() ? text : prefix + text;
}

QString ColumnFormat::text(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    // Any date-typed value is shown as a date whatever the kind. A date-kind text that is not a
    // date is shown as it stands.
    if (kind == Kind::Date || value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
        const QDate d = dateOf(value);
        return d.isValid() ? d.toString(u"yyyy-MM-dd"_s) : value.toString();
    }
    if (kind == Kind::Capitals) {
        const double x = isNumber(value) ? value.toDouble() : value.toString().trimmed().toDouble();
        // An amount that cannot be written in capitals gives an empty text.
        return amountInCapitals(x).value_or(QString());
    }
    if (kind == Kind::Number) {
        bool ok = isNumber(value);
        double x = value.toDouble();
        // A numeric text is parsed after trimming. A blank one shows nothing, and one that does
        // not parse is shown as it stands.
        if (!ok) {
            const QString s = value.toString().trimmed();
            if (s.isEmpty())
                return {};
            x = s.toDouble(&ok);
        }
        return ok ? number(x) : value.toString();
    }
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        // A double in a text column shows up to six decimals with trailing zeros dropped, so 2.50
        // shows as "2.5".
        static const ColumnFormat plain = compile(u"0.######"_s);
        return plain.number(value.toDouble());
    }
    return value.toString();
}

QString formatNumber(double value, const QString& pattern)
{
    // The pattern is compiled again on every call.
    return ColumnFormat::compile(pattern).number(value);
}

QString formatValue(const QVariant& value, const QString& pattern)
{
    return ColumnFormat::compile(pattern).text(value);
}

QVariant lookupValue(const QString& name, const QVariantMap& params, const QVariantMap& row)
{
    // Parameters match the name exactly, while row fields are matched lower-cased. When neither
    // has the name, the result is an invalid value, which formats as an empty text.
    const auto p = params.constFind(name);
    if (p != params.cend())
        return *p;
    const auto f = row.constFind(name.toLower());
    if (f != row.cend())
        return *f;
    return {};
}

QString expandText(const QString& text, const QVariantMap& params, const QVariantMap& row)
{
    // A reference is {name} or {name|pattern}; a name cannot hold braces or '|', and a pattern
    // cannot hold braces. So "{amount|#,##0.00}" with amount 1234.5 gives "1,234.50". Braces that
    // do not form a reference stay in the text, and only the name is trimmed.
    static const QRegularExpression ref(u"\\{([^{}|]+)(?:\\|([^{}]*))?\\}"_s);
    QString out;
    qsizetype at = 0;
    auto it = ref.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(at, m.capturedStart() - at);
        out += formatValue(lookupValue(m.captured(1).trimmed(), params, row), m.captured(2));
        at = m.capturedEnd();
    }
    out += text.mid(at);
    return out;
}

} // namespace clgl
