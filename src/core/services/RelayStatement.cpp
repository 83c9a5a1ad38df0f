/*
 * Turns a statement with :name placeholders into plain text for the relay. renderStatement walks
 * the text once. It copies quoted literals and quoted identifiers unchanged and replaces each
 * placeholder with literal()'s rendering of its bound value. A placeholder without a value, or a
 * value literal() cannot render, throws std::invalid_argument, so no partly rendered text is ever
 * returned.
 */
#include "services/RelayStatement.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Renders one bound value as SQL literal text; name is used only in the exception message. Types
// not listed here, such as a byte array, reach the default and throw.
QString literal(const QVariant& v, const QString& name)
{
    // An invalid variant and a null of any type both become NULL.
    if (!v.isValid() || v.isNull())
        return u"NULL"_s;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? u"1"_s : u"0"_s;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Every integer kind is printed through toLongLong as plain decimal digits.
        return QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // NaN and infinities have no SQL literal form, so they are refused.
        if (!std::isfinite(d))
            throw std::invalid_argument("non-finite number for :" + name.toStdString());
        // Seventeen significant digits are enough for the text to read back as the same double,
        // e.g. 0.1 prints as 0.10000000000000001.
        return QString::number(d, 'g', 17);
    }
    case QMetaType::QDate:
        return u"'"_s + v.toDate().toString(Qt::ISODate) + u"'"_s;
    case QMetaType::QDateTime:
        // The value is written in its own time spec, without milliseconds.
        return u"'"_s + v.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s) + u"'"_s;
    case QMetaType::QString:
    case QMetaType::QChar: {
        QString s = v.toString();
        if (s.contains(QChar(0)))
            throw std::invalid_argument("text with a NUL character for :" + name.toStdString());
        // Doubling each single quote keeps the whole value inside one literal: it's becomes
        // 'it''s'.
        s.replace(u'\'', u"''"_s);
        return u"'"_s + s + u"'"_s;
    }
    default:
        throw std::invalid_argument("no literal form for :" + name.toStdString());
    }
}

// Letters, digits and underscore continue a placeholder name; renderStatement checks the first
// character after the colon separately.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

QString renderStatement(const QString& sql, const QVariantMap& binds)
{
    QVariantMap values;
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        values.insert(it.key().startsWith(u':') ? it.key().mid(1) : it.key(), it.value());
    QString out;
    out.reserve(sql.size() + 16);
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // A quoted literal or identifier is copied whole ('' and "" stand inside it).
            qsizetype j = i + 1;
            // Scans to the closing quote, skipping doubled quotes in pairs. An unterminated quote
            // runs to the end, where j equals the size and mid copies the rest.
            while (j < sql.size()) {
                if (sql[j] == c) {
                    if (j + 1 < sql.size() && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        // A placeholder needs a letter or underscore after the colon. In a cast such as x::int,
        // the first colon is followed by a colon and the second is preceded by one, so both are
        // copied as text. ':1' also stays text.
        if (c == u':' && i + 1 < sql.size() && (sql[i + 1].isLetter() || sql[i + 1] == u'_') &&
            !(i > 0 && sql[i - 1] == u':')) {
            qsizetype j = i + 1;
            while (j < sql.size() && isNameChar(sql[j]))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            // Names are matched exactly, so case matters.
            if (!values.contains(name))
                throw std::invalid_argument("no value for :" + name.toStdString());
            out += literal(values.value(name), name);
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace clgl
