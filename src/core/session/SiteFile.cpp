/*
 * Reads reg.ini from the program folder and splits it into the site's texts by field position.
 */
#include "session/SiteFile.h"

#include "session/Session.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace clgl {

QString SiteTexts::appTitle() const
{
    return title.isEmpty() ? builtInAppTitle() : title;
}

QString regIniPath(const QString& home)
{
    return QDir(home).filePath(u"reg.ini"_s);
}

SiteTexts parseSiteFile(const QString& content)
{
    // All line-ending styles and commas separate fields, so a comma inside a text splits it.
    static const QRegularExpression separators(u"\r\n|\n|\r|,"_s);
    const QStringList f = content.split(separators);
    // Fields count from 1; with three fields in the file, field(4) and later are empty.
    auto field = [&f](int n) { return n - 1 < f.size() ? f[n - 1].trimmed() : QString(); };
    SiteTexts t;
    t.title = field(2);
    t.homePage = field(3);
    t.serviceUrl = field(4);
    t.phone = field(5);
    t.address = field(6);
    t.relayHost = field(7);
    t.updateBase = field(8);
    return t;
}

SiteTexts readSiteFile(const QString& home)
{
    QFile f(regIniPath(home));
    // A missing or unreadable file gives all-empty texts, so appTitle() falls back to the built-in
    // title.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parseSiteFile(QString::fromUtf8(f.readAll()));
}

} // namespace clgl
