#pragma once

#include "util/OutputFile.h"
#include "util/TableData.h"

#include <QString>

namespace clgl {

class Prompter;

// Writes a real .xlsx workbook with the header rows first, under the output-file rule (never onto `own`
// files, a database or a backup); false, with the reason, when the file cannot be written.
bool writeXlsx(const QString& path, const TableData& data, QString* error = nullptr, const OwnFiles& own = {});

QString exportFilePath(const QString& home);

// The shared export: writes "材料管理导出文件.xlsx" in the folder (the program folder) and asks through the
// prompter whether to open it. Returns the path to open, or an empty text (declined or failed; a failure
// has been reported).
QString exportxls(const QString& home, Prompter& prompt, const TableData& data);

} // namespace clgl
