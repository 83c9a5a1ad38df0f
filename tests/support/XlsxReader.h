#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace clgl::test {

// Reads the first worksheet of an .xlsx file as rows of cell texts (through the unzip tool).
std::vector<QStringList> readXlsx(const QString& path);

} // namespace clgl::test
