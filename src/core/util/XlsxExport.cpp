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

bool writeXlsx(const QString& path, const TableData& data, QString* error)
{
    // libxlsxwriter writes through a temporary and replaces the target; refuse a target we cannot write.
    if (QFile::exists(path)) {
        QFile probe(path);
        if (!probe.open(QIODevice::ReadWrite)) {
            if (error)
                *error = probe.errorString();
            return false;
        }
    }
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb) {
        if (error)
            *error = u"cannot create workbook"_s;
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* head = workbook_add_format(wb);
    format_set_bold(head);
    format_set_bg_color(head, 0xE8E8E8);
    format_set_border(head, LXW_BORDER_THIN);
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
            if (v.isNull() || !v.isValid())
                continue;
            if (t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Float ||
                t == QMetaType::UInt || t == QMetaType::ULongLong)
                worksheet_write_number(ws, r, lxw_col_t(c), v.toDouble(), nullptr);
            else
                worksheet_write_string(ws, r, lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
        }
        ++r;
    }
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(err));
        return false;
    }
    return true;
}

QString exportxls(const QString& home, Prompter& prompt, const TableData& data)
{
    const QString path = exportFilePath(home);
    if (!writeXlsx(path, data)) {
        prompt.info(u"导出EXCEL文件失败,请检查 "_s + QDir::toNativeSeparators(path) + u" 是否已被打开"_s);
        return {};
    }
    if (prompt.ask(u"已经成功导出至文件 "_s + QDir::toNativeSeparators(path) + u" ,打开文件吗?"_s))
        return path;
    return {};
}

} // namespace clgl
