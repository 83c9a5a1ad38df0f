#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace clgl::test {

// Text in GBK, as a spreadsheet program on a Chinese system saves a .csv.
QByteArray gbk(const QString& text);
// Writes the bytes to a file in the folder; its path.
QString writeFile(const QString& dir, const QString& name, const QByteArray& bytes);
// A workbook written by the program's own spreadsheet writer: one header row, then the rows.
QString writeWorkbook(const QString& dir, const QString& name, const QStringList& header,
                      const std::vector<QVariantList>& rows);
// A zip archive of the given members (name, content), for workbooks the writer would never write.
QByteArray zipOf(const std::vector<std::pair<QString, QByteArray>>& members);

} // namespace clgl::test
