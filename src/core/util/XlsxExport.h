#pragma once

#include "util/TableData.h"

#include <QString>

namespace clgl {

class Prompter;

// Writes a real .xlsx workbook with the header rows first; false when the file cannot be written.
bool writeXlsx(const QString& path, const TableData& data, QString* error = nullptr);

QString exportFilePath(const QString& home);

// The shared export: writes "材料管理导出文件.xlsx" in the folder (the program folder) and asks through the
// prompter whether to open it. Returns the path to open, or an empty text (declined or failed; a failure
// has been reported).
QString exportxls(const QString& home, Prompter& prompt, const TableData& data);

} // namespace clgl
