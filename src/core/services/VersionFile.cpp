/*
 * Splits a version file into at most 30 trimmed items, and tests and compares version texts with
 * one shared pattern: an optional V or v, optional spaces, then one to six dot-separated numbers
 * of up to six digits each.
 */
#include "services/VersionFile.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

const QRegularExpression& versionPattern()
{
    static const QRegularExpression re(u"^[Vv]?\\s*(\\d{1,6}(?:\\.\\d{1,6}){0,5})$"_s);
    return re;
}

} // namespace

VersionFile VersionFile::parse(const QByteArray& bytes)
{
    VersionFile f;
    const QString text = QString::fromUtf8(bytes);
    // Commas and every line-end style separate items, so items on one line or on several lines
    // read alike. One pair of surrounding quotes is stripped from an item.
    static const QRegularExpression separators(u"\r\n|\n|\r|,"_s);
    for (QString item : text.split(separators)) {
        item = item.trimmed();
        if (item.size() >= 2 && item.startsWith(u'"') && item.endsWith(u'"'))
            item = item.mid(1, item.size() - 2);
        f.m_items << item;
        if (f.m_items.size() == 30)
            break;
    }
    return f;
}

QString VersionFile::news() const
{
    QString out;
    // For example, items 7 to 9 of "a", "k=v" and "" give "a\n". When only blank items remain, the
    // result is empty.
    for (int n = 7; n <= 30 && n <= m_items.size(); ++n) {
        if (!item(n).isEmpty() && !item(n).contains(u'='))
            out += item(n) + u"\n"_s;
    }
    return out.trimmed().isEmpty() ? QString() : out;
}

bool VersionFile::isVersionFile() const
{
    return versionPattern().match(version()).hasMatch();
}

int compareVersions(const QString& a, const QString& b)
{
    const auto ma = versionPattern().match(a.trimmed());
    const auto mb = versionPattern().match(b.trimmed());
    // When exactly one text is a version it ranks higher; when neither is, the result is 0.
    if (!ma.hasMatch() || !mb.hasMatch())
        return int(ma.hasMatch()) - int(mb.hasMatch());
    const QStringList pa = ma.captured(1).split(u'.');
    const QStringList pb = mb.captured(1).split(u'.');
    // Missing parts count as 0, so 2.3 equals 2.3.0, and parts compare as numbers, so 2.10 is
    // above 2.9.
    for (int i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const int x = i < pa.size() ? pa[i].toInt() : 0;
        const int y = i < pb.size() ? pb[i].toInt() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace clgl
