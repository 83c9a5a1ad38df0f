/*
 * Collects the report templates compiled into the program's resources and copies them into the
 * report catalogue by report name.
 */
#include "reports/DeliveredReports.h"

#include "db/Database.h"
#include "reports/ReportTemplate.h"

#include <QDir>
#include <QFile>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped at file scope.
static void initReportResources()
{
    Q_INIT_RESOURCE(reports);
}

namespace clgl {

using namespace Qt::StringLiterals;

QMap<QString, QByteArray> deliveredReportTemplates()
{
    initReportResources();
    QMap<QString, QByteArray> out;
    const QDir dir(u":/clgl/reports"_s);
    // Files are read in name order, and unreadable or unparsable ones are skipped. A report name
    // given by two files keeps the later file's text.
    for (const QString& file : dir.entryList({u"*.json"_s}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = f.readAll();
        if (auto t = parseReportTemplate(text)) {
            for (const QString& name : t->names)
                out.insert(name, text);
        }
    }
    return out;
}

void writeDeliveredReportTemplates(Database& db, const QDate& date)
{
    std::vector<QVariantMap> rows;
    const auto templates = deliveredReportTemplates();
    for (auto it = templates.cbegin(); it != templates.cend(); ++it) {
        rows.push_back(
            {{u"bb"_s, QString::fromUtf8(it.value())}, {u"d"_s, db.dialect().dateValue(date)}, {u"mc"_s, it.key()}});
    }
    // Only existing catalogue rows are updated; a name with no stbb row adds nothing.
    db.execMany(u"UPDATE stbb SET bb = :bb, bbdate = :d WHERE bbmc = :mc"_s, rows);
}

} // namespace clgl
