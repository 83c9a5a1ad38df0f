/*
 * Writes a TableData to an .xlsx workbook with libxlsxwriter: header rows first in bold grey with
 * thin borders, then the data rows. writeXlsx runs that fill inside writeOutputFile, so the target
 * is replaced only by a workbook that closed without error. exportxls builds the fixed file name
 * in the home folder and checks the output rule up front so its reason can be shown. It then
 * writes the workbook and asks whether to open it.
 */
#include "util/XlsxExport.h"

#include "session/Prompter.h"

#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace clgl {

QString exportFilePath(const QString& home)
{
    return QDir(home).filePath(u"材料管理导出文件.xlsx"_s);
}

namespace {

// Fills one workbook file; the error text, or nothing.
QString fillWorkbook(const QString& path, const TableData& data)
{
    // The library receives the path in the local file-name encoding.
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb)
        return u"无法建立EXCEL文件"_s;
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* head = workbook_add_format(wb);
    format_set_bold(head);
    format_set_bg_color(head, 0xE8E8E8);
    format_set_border(head, LXW_BORDER_THIN);
    // r keeps counting from the header rows into the data rows, so with two header rows the first
    // data row lands on row 2, zero-based.
    lxw_row_t r = 0;
    for (const QStringList& hr : data.headerRows) {
        for (int c = 0; c < hr.size(); ++c)
            worksheet_write_string(ws, r, lxw_col_t(c), hr[c].toUtf8().constData(), head);
        ++r;
    }
    for (const QVariantList& row : data.rows) {
        for (int c = 0; c < row.size(); ++c) {
            const QVariant& v = row[c];
            const int t = v.typeId();
            // Null or invalid cells are skipped and stay blank.
            if (v.isNull() || !v.isValid())
                continue;
            // Only these numeric types become numbers; anything else, dates included, is written
            // as its text.
            if (t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Float ||
                t == QMetaType::UInt || t == QMetaType::ULongLong)
                worksheet_write_number(ws, r, lxw_col_t(c), v.toDouble(), nullptr);
            else
                worksheet_write_string(ws, r, lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
        }
        ++r;
    }
    // Closing writes the file to disk; a nonzero code becomes the library's error text.
    const lxw_error err = workbook_close(wb);
    return err == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(err));
}

} // namespace

bool writeXlsx(const QString& path, const TableData& data, QString* error, const OwnFiles& own)
{
    // The workbook is written under a temporary name and renamed over the file only when complete.
    return writeOutputFile(
        own, path, [&](const QString& temp) { return fillWorkbook(temp, data); }, error);
}

QString exportxls(const QString& home, Prompter& prompt, const TableData& data)
{
    const QString path = exportFilePath(home);
    const OwnFiles own = OwnFiles::ofHome(home);
    // A refusal of the output-file rule says what the file is; any other failure is the usual message.
    if (const QString refused = refuseOutputFile(own, path); !refused.isEmpty()) {
        prompt.info(refused);
        return {};
    }
    // The reason is discarded here; the message names the file and suggests it may be open
    // elsewhere.
    if (!writeXlsx(path, data, nullptr, own)) {
        prompt.info(u"导出EXCEL文件失败,请检查 "_s + QDir::toNativeSeparators(path) + u" 是否已被打开"_s);
        return {};
    }
    // Only a yes returns the path; the caller does the opening.
    if (prompt.ask(u"已经成功导出至文件 "_s + QDir::toNativeSeparators(path) + u" ,打开文件吗?"_s))
        return path;
    return {};
}

} // namespace clgl
