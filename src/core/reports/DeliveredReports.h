#pragma once

#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QString>

namespace clgl {

class Database;

// The templates shipped with the program, by report name (one template may serve several names).
QMap<QString, QByteArray> deliveredReportTemplates();

// Stores each delivered template in its catalogue row (stbb.bb, stbb.bbdate = date) by report name.
void writeDeliveredReportTemplates(Database& db, const QDate& date);

} // namespace clgl
