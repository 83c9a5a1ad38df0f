/*
 * Builds test input files: text converted to GB18030 through iconv, raw bytes written to a file,
 * an .xlsx written by the program's own `writeXlsx`, and a zip archive built in memory with
 * libzip. Each helper reports a failed file write through a non-fatal gtest expectation and still
 * returns the path, so the test continues and fails later on the read.
 */
#include "ImportFiles.h"

#include "util/XlsxExport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <iconv.h>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace clgl::test {

QByteArray gbk(const QString& text)
{
    QByteArray in = text.toUtf8();
    // GB18030 takes at most twice the UTF-8 byte count for any character, so twice the input plus
    // slack is enough room.
    QByteArray out(in.size() * 2 + 16, '\0');
    iconv_t cd = iconv_open("GB18030", "UTF-8");
    char* src = in.data();
    char* dst = out.data();
    size_t left = size_t(in.size()), room = size_t(out.size());
    iconv(cd, &src, &left, &dst, &room);
    iconv_close(cd);
    // `room` is what iconv left unused, so the remaining size is the bytes written: "水泥" is 6
    // UTF-8 bytes, the buffer is 28, 24 stay unused, and the result is 4 bytes.
    out.truncate(out.size() - qsizetype(room));
    return out;
}

QString writeFile(const QString& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    // The QFile closes and flushes when it goes out of scope, before the caller reads the path
    // back.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QString writeWorkbook(const QString& dir, const QString& name, const QStringList& header,
                      const std::vector<QVariantList>& rows)
{
    TableData data;
    // A single header row, so the sheet's first row is the header and the data starts on the
    // second row.
    data.headerRows.push_back(header);
    data.rows = rows;
    const QString path = QDir(dir).filePath(name);
    QString error;
    EXPECT_TRUE(writeXlsx(path, data, &error)) << error.toStdString();
    return path;
}

QByteArray zipOf(const std::vector<std::pair<QString, QByteArray>>& members)
{
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &err);
    // The archive is written into an empty in-memory buffer source instead of a file on disk.
    zip_t* z = zip_open_from_source(buffer, ZIP_TRUNCATE, &err);
    // Without this extra reference, zip_close would free the buffer along with the archive, and
    // its bytes could not be read back.
    zip_source_keep(buffer);
    // libzip reads the members' data when the archive is closed: the caller's vector keeps it alive.
    for (const auto& [name, content] : members) {
        zip_source_t* s = zip_source_buffer(z, content.constData(), zip_uint64_t(content.size()), 0);
        // ZIP_FL_OVERWRITE lets a later member with the same name replace an earlier one.
        zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_OVERWRITE);
    }
    zip_close(z);
    QByteArray out;
    zip_source_open(buffer);
    // The buffer's size is found by seeking to the end and reading the position, then the read
    // starts again from the beginning.
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    out.resize(qsizetype(size));
    zip_source_read(buffer, out.data(), zip_uint64_t(size));
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&err);
    return out;
}

} // namespace clgl::test
