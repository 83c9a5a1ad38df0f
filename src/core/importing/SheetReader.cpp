/*
 * Turns an outside spreadsheet file into rows of text cells, either by parsing CSV text decoded as
 * UTF-8 or GBK, or by reading an .xlsx archive held in memory. For .xlsx, readXlsx opens an
 * Archive whose unpack budget is shared by every member it reads. It reads the sheet list and
 * relationships, then the shared strings and date styles, and only then the chosen sheet's cells,
 * which refer to both. File size, unpacked size, rows and columns are checked as data arrives. Any
 * failure sets SheetData::error and leaves rows empty.
 */
#include "importing/SheetReader.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QTime>
#include <QXmlStreamReader>

#include <zip.h>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

QString tooLarge(qint64 bytes)
{
    // Whole megabytes, rounded down.
    return u"文件超过%1MB,不能导入"_s.arg(bytes / (1024 * 1024));
}
QString tooManyRows(int rows)
{
    return u"表格超过%1行,不能导入"_s.arg(rows);
}
QString tooManyColumns(int columns)
{
    return u"表格超过%1列,不能导入"_s.arg(columns);
}
const QString kNotWorkbook = u"不是有效的Excel工作簿(.xlsx)文件"_s;

// ---- CSV -------------------------------------------------------------------------------------------

QString fromGbk(const QByteArray& bytes)
{
    // GB18030 is a superset of GBK; output is UTF-16 little-endian, appended as UTF-16 units. With
    // no converter the bytes are taken as Latin-1.
    iconv_t cd = iconv_open("UTF-16LE", "GB18030");
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    QString out;
    out.reserve(bytes.size());
    // A copy, because iconv advances a non-const input pointer.
    QByteArray in = bytes;
    char* src = in.data();
    size_t left = size_t(in.size());
    char buffer[8192];
    // E2BIG only means the 8192-byte buffer filled up: its contents are appended and the loop goes
    // on from where src stopped.
    while (left > 0) {
        char* dst = buffer;
        size_t room = sizeof buffer;
        const size_t r = iconv(cd, &src, &left, &dst, &room);
        out += QStringView(reinterpret_cast<const char16_t*>(buffer), qsizetype((sizeof buffer - room) / 2));
        if (r == size_t(-1) && errno != E2BIG) {
            // A byte that is no GBK character (or a cut-off one at the end) stands as U+FFFD.
            out += QChar(QChar::ReplacementCharacter);
            // Skipping exactly one byte keeps the loop advancing on a damaged file.
            ++src;
            --left;
        }
    }
    iconv_close(cd);
    return out;
}

// Rows of comma-separated (or, when the first line holds tabs and no comma, tab-separated) text with
// quoted fields as spreadsheet programs write them.
QString parseCsv(QStringView text, const SheetLimits& limits, std::vector<QStringList>& rows)
{
    const qsizetype firstEnd = text.indexOf(u'\n');
    const QStringView first = text.left(firstEnd < 0 ? text.size() : firstEnd);
    // Chosen once from the first line: "名称\t数量" (tabs, no comma) gives tab; anything else gives
    // comma.
    const QChar sep = !first.contains(u',') && first.contains(u'\t') ? QChar(u'\t') : QChar(u',');
    QStringList row;
    QString field;
    // fieldStarted makes a quote open a quoted field only as the field's first character; a quote
    // later in a field is kept as text.
    bool quoted = false, fieldStarted = false;
    auto endField = [&] {
        row << field;
        field.clear();
        fieldStarted = false;
    };
    auto endRow = [&]() -> QString {
        endField();
        // A too-wide row fails the whole parse. The row count is checked before storing, so at
        // most maxRows rows are kept.
        if (row.size() > limits.maxColumns)
            return tooManyColumns(limits.maxColumns);
        if (int(rows.size()) >= limits.maxRows)
            return tooManyRows(limits.maxRows);
        // A blank line is stored as an empty row rather than a one-cell row.
        if (row.size() == 1 && row.front().isEmpty())
            row.clear();
        rows.push_back(std::move(row));
        row = QStringList();
        return {};
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                // Inside quotes a doubled quote is one literal quote; a single quote ends the
                // quoting, and later characters go on into the same field.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == sep) {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            // CRLF is one line end; a lone CR or LF also ends the row.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            if (const QString e = endRow(); !e.isEmpty())
                return e;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // A last line without a line end is still a row; a trailing line end adds no empty row.
    if (!field.isEmpty() || !row.isEmpty() || fieldStarted)
        return endRow();
    return {};
}

// ---- XLSX ------------------------------------------------------------------------------------------

// The archive, opened from memory: members are read by name into memory and nothing is unpacked to disk.
class Archive {
public:
    // With freep 0, libzip never frees the bytes, so they must outlive the Archive. m_budget is
    // the unpack allowance left across all members; m_total keeps the full limit for messages.
    Archive(const QByteArray& bytes, qint64 budget)
        : m_budget(budget)
        , m_total(budget)
    {
        zip_error_t err;
        zip_error_init(&err);
        zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
        if (src) {
            m_zip = zip_open_from_source(src, ZIP_RDONLY, &err);
            // On a failed open the source is still ours to free; once open, the archive owns it.
            if (!m_zip)
                zip_source_free(src);
        }
        zip_error_fini(&err);
    }
    ~Archive()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    QString error() const { return m_error; }

    // The member's bytes; nothing when it is missing (or, with the error set, too large or unreadable).
    std::optional<QByteArray> member(const QString& name)
    {
        const QByteArray n = name.toUtf8();
        // Member names are matched case-insensitively.
        const zip_int64_t index = zip_name_locate(m_zip, n.constData(), ZIP_FL_NOCASE);
        if (index < 0)
            return std::nullopt;
        zip_stat_t st;
        zip_stat_init(&st);
        // A stated size above the remaining budget is refused before anything is unpacked.
        if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
            st.size > zip_uint64_t(m_budget)) {
            m_error = u"表格解压后超过%1MB,不能导入"_s.arg(m_total / (1024 * 1024));
            return std::nullopt;
        }
        zip_file_t* f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!f) {
            m_error = kNotWorkbook;
            return std::nullopt;
        }
        QByteArray out;
        char buffer[65536];
        for (;;) {
            const zip_int64_t got = zip_fread(f, buffer, sizeof buffer);
            if (got < 0) {
                m_error = kNotWorkbook;
                break;
            }
            if (got == 0)
                break;
            // The sizes the archive states are not trusted: what is unpacked is counted as it comes.
            if (got > m_budget) {
                m_error = u"表格解压后超过%1MB,不能导入"_s.arg(m_total / (1024 * 1024));
                break;
            }
            // The budget shrinks with every member read, so all members together stay under
            // maxUnpackedBytes.
            m_budget -= got;
            out.append(buffer, qsizetype(got));
        }
        zip_fclose(f);
        // m_error is never cleared, so after one failure every later call returns nothing, even
        // for a member that reads cleanly.
        if (!m_error.isEmpty())
            return std::nullopt;
        return out;
    }

private:
    zip_t* m_zip = nullptr;
    qint64 m_budget = 0;
    qint64 m_total = 0;
    QString m_error;
};

// An XML part read as a stream; a document type declaration (the only way to declare entities) is
// refused, so no entity is ever expanded.
class Xml : public QXmlStreamReader {
public:
    explicit Xml(const QByteArray& data)
        : QXmlStreamReader(data)
    {
    }
    // False at the end of the document, on a parse error, and on a DTD, which is raised as an
    // error so that hasError reports it.
    bool next()
    {
        if (atEnd())
            return false;
        if (readNext() == QXmlStreamReader::DTD) {
            raiseError(u"DTD"_s);
            return false;
        }
        return !hasError();
    }
    bool start(QStringView local) const { return isStartElement() && name() == local; }
    bool end(QStringView local) const { return isEndElement() && name() == local; }
    // Compares local names only, ignoring any prefix, so "id" finds a sheet's r:id.
    QString attr(QStringView local) const
    {
        for (const QXmlStreamAttribute& a : attributes()) {
            if (a.name() == local)
                return a.value().toString();
        }
        return {};
    }
};

QString xmlError(const Xml& x)
{
    return u"表格文件内容有误: "_s + x.errorString();
}

// The text of an <si> or <is> element, the reader on its start: its <t> runs, without phonetic runs.
QString richText(Xml& x, QStringView element)
{
    QString out;
    // A depth counter: a <t> inside an <rPh> run is skipped, while the <t> of ordinary runs is
    // kept in order.
    int phonetic = 0;
    while (x.next()) {
        if (x.end(element))
            break;
        if (x.start(u"rPh"))
            ++phonetic;
        else if (x.end(u"rPh"))
            --phonetic;
        else if (x.start(u"t") && phonetic == 0)
            out += x.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return out;
}

bool isDateFormatCode(const QString& code)
{
    // Quoted literals, bracketed sections and escaped or padding characters are dropped before
    // looking for y, m, d, h or s: "yyyy-mm-dd" is a date, 0.00"d" is not.
    QString plain;
    bool quoted = false, bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            quoted = c != u'"';
        } else if (bracket) {
            bracket = c != u']';
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'[') {
            bracket = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // an escaped or padding character
        } else {
            plain += c.toLower();
        }
    }
    for (const QChar c : plain) {
        if (c == u'y' || c == u'm' || c == u'd' || c == u'h' || c == u's')
            return true;
    }
    return false;
}

bool isDateFormatId(int id)
{
    // Built-in format ids treated as date or time; a numFmt in the file with the same id replaces
    // this test.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// The cell styles (indexes of cellXfs) whose number format shows a date or time.
QString dateStyles(const QByteArray& styles, QSet<int>& out)
{
    Xml x(styles);
    QHash<int, bool> customDate;
    bool inXfs = false;
    // Counts xf elements inside cellXfs only, because a cell's s attribute indexes that list; xf
    // elements elsewhere are ignored.
    int index = 0;
    while (x.next()) {
        if (x.start(u"numFmt")) {
            customDate.insert(x.attr(u"numFmtId").toInt(), isDateFormatCode(x.attr(u"formatCode")));
        } else if (x.start(u"cellXfs")) {
            inXfs = true;
        } else if (x.end(u"cellXfs")) {
            inXfs = false;
        } else if (inXfs && x.start(u"xf")) {
            const int id = x.attr(u"numFmtId").toInt();
            // customDate holds only the numFmt elements read before this xf; a custom id is judged
            // by its code, never by the built-in ranges.
            if (customDate.contains(id) ? customDate.value(id) : isDateFormatId(id))
                out.insert(index);
            ++index;
        }
    }
    return x.hasError() ? xmlError(x) : QString();
}

QString serialDate(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465) // 9999-12-31
        return plainNumber(serial);
    const qint64 days = qint64(std::floor(serial));
    // The 1900 system counts a 29 February 1900 that never was: serials before it start a day later.
    const QDate base = date1904 ? QDate(1904, 1, 1) : days < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    // Serial 1 gives 1899-12-31 + 1 = 1900-01-01; serial 61 gives 1899-12-30 + 61 = 1900-03-01; in
    // the 1904 system, serial 0 is 1904-01-01.
    const QDate d = base.addDays(days);
    const qint64 seconds = std::llround((serial - double(days)) * 86400.0);
    // A fraction that rounds to a whole day is dropped rather than rolling the date over; a serial
    // ending in .5 shows 12:00:00.
    if (seconds == 0 || seconds >= 86400)
        return d.toString(u"yyyy-MM-dd"_s);
    return d.toString(u"yyyy-MM-dd"_s) + u' ' + QTime(0, 0).addSecs(int(seconds)).toString(u"HH:mm:ss"_s);
}

int columnOf(QStringView ref)
{
    // Letters form a base-26 number with A as 1: "AB12" gives 1*26 + 2 = 28, returned 0-based as
    // 27. The 1<<20 cap stops the growth, and a reference starting with a non-letter gives -1.
    int c = 0;
    for (const QChar ch : ref) {
        if (ch >= u'A' && ch <= u'Z')
            c = c * 26 + (ch.unicode() - u'A' + 1);
        else if (ch >= u'a' && ch <= u'z')
            c = c * 26 + (ch.unicode() - u'a' + 1);
        else
            break;
        if (c > 1 << 20)
            break;
    }
    return c - 1;
}

int rowOf(QStringView ref)
{
    // The number after the letters: "AB12" gives 12; no number gives -1.
    qsizetype i = 0;
    while (i < ref.size() && ref.at(i).isLetter())
        ++i;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    return ok ? r : -1;
}

struct Workbook {
    QStringList names;
    QStringList targets; // member of each sheet
    bool date1904 = false;
};

QString readWorkbook(Archive& zip, Workbook& wb)
{
    const std::optional<QByteArray> book = zip.member(u"xl/workbook.xml"_s);
    if (!book)
        return zip.error().isEmpty() ? kNotWorkbook : zip.error();
    QStringList ids;
    {
        Xml x(*book);
        while (x.next()) {
            if (x.start(u"workbookPr")) {
                const QString v = x.attr(u"date1904");
                // The XML boolean may be written "1" or "true".
                wb.date1904 = v == u"1"_s || v == u"true"_s;
            } else if (x.start(u"sheet")) {
                wb.names << x.attr(u"name");
                ids << x.attr(u"id");
            }
        }
        if (x.hasError())
            return xmlError(x);
    }
    QHash<QString, QString> targets;
    // The relationships part is optional: when it is missing without an archive error, every sheet
    // falls back to the default member name.
    if (const std::optional<QByteArray> rels = zip.member(u"xl/_rels/workbook.xml.rels"_s)) {
        Xml x(*rels);
        while (x.next()) {
            if (x.start(u"Relationship"))
                targets.insert(x.attr(u"Id"), x.attr(u"Target"));
        }
        if (x.hasError())
            return xmlError(x);
    } else if (!zip.error().isEmpty()) {
        return zip.error();
    }
    // "worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml", "/xl/worksheets/sheet2.xml"
    // loses its slash, and a sheet with no relationship is taken by position as sheet(i+1).xml.
    for (int i = 0; i < ids.size(); ++i) {
        QString t = targets.value(ids[i]);
        // A member name inside the archive only: it is looked up there and never used as a path on disk.
        if (t.isEmpty())
            t = u"xl/worksheets/sheet%1.xml"_s.arg(i + 1);
        else if (t.startsWith(u'/'))
            t = t.mid(1);
        else
            t = u"xl/"_s + t;
        wb.targets << t;
    }
    if (wb.names.isEmpty())
        return kNotWorkbook;
    return {};
}

QString readCells(const QByteArray& sheet, const QStringList& shared, const QSet<int>& dates, bool date1904,
                  const SheetLimits& limits, std::vector<QStringList>& rows)
{
    Xml x(sheet);
    int row = -1, column = -1;
    while (x.next()) {
        if (x.start(u"row")) {
            const int r = x.attr(u"r").toInt();
            // The r attribute is 1-based; a row without one follows the previous row, so rows
            // after a gap keep their sheet position.
            row = r > 0 ? r - 1 : row + 1;
            if (row >= limits.maxRows)
                return tooManyRows(limits.maxRows);
            column = -1;
            continue;
        }
        if (!x.start(u"c"))
            continue;
        // A cell before any <row> goes to row 0.
        if (row < 0)
            row = 0;
        const QString ref = x.attr(u"r");
        // A reference sets both column and row; without one the cell is the next column of the
        // current row.
        if (!ref.isEmpty()) {
            column = columnOf(ref);
            if (const int r = rowOf(ref); r > 0)
                row = r - 1;
        } else {
            ++column;
        }
        if (row >= limits.maxRows)
            return tooManyRows(limits.maxRows);
        if (column < 0)
            continue;
        if (column >= limits.maxColumns)
            return tooManyColumns(limits.maxColumns);
        const QString type = x.attr(u"t");
        const int style = x.attr(u"s").toInt();
        QString value;
        bool hasValue = false;
        // Only the value the program saved with the cell is read: a formula is never evaluated.
        while (x.next() && !x.end(u"c")) {
            if (x.start(u"v")) {
                value = x.readElementText(QXmlStreamReader::IncludeChildElements);
                hasValue = true;
            } else if (x.start(u"is")) {
                value = richText(x, u"is");
                hasValue = true;
            }
        }
        if (x.hasError())
            break;
        // A cell holding neither <v> nor <is>, such as a styled empty cell, adds nothing.
        if (!hasValue)
            continue;
        QString text;
        if (type == u"s"_s) {
            bool ok = false;
            // The value indexes the shared strings; an index that is out of range or not a number
            // gives an empty cell.
            const int i = value.trimmed().toInt(&ok);
            text = ok && i >= 0 && i < shared.size() ? shared.at(i) : QString();
        } else if (type == u"str"_s || type == u"inlineStr"_s || type == u"e"_s) {
            text = value;
        } else if (type == u"b"_s) {
            text = value.trimmed() == u"1"_s ? u"TRUE"_s : u"FALSE"_s;
        } else if (type == u"d"_s) {
            text = value.left(10);
        } else {
            // A number whose style is in the date set becomes a date, otherwise plain decimals;
            // text that does not parse as a number is kept as it stands.
            bool ok = false;
            const double v = value.trimmed().toDouble(&ok);
            text = !ok ? value : dates.contains(style) ? serialDate(v, date1904) : plainNumber(v);
        }
        // rows grows to the highest row seen, so skipped rows stay empty and index = row number −
        // 1; short rows are padded with empty cells.
        if (size_t(row) >= rows.size())
            rows.resize(size_t(row) + 1);
        QStringList& cells = rows[size_t(row)];
        while (cells.size() <= column)
            cells << QString();
        cells[column] = text;
    }
    return x.hasError() ? xmlError(x) : QString();
}

void readXlsx(const QByteArray& bytes, const QString& wanted, const SheetLimits& limits, SheetData& out)
{
    Archive zip(bytes, limits.maxUnpackedBytes);
    if (!zip.isOpen()) {
        out.error = kNotWorkbook;
        return;
    }
    Workbook wb;
    if (const QString e = readWorkbook(zip, wb); !e.isEmpty()) {
        out.error = e;
        return;
    }
    out.sheets = wb.names;
    // An empty name picks the first sheet; an unknown name gives -1 and an error that names it.
    const int index = wanted.isEmpty() ? 0 : int(wb.names.indexOf(wanted));
    if (index < 0) {
        out.error = u"工作簿中没有名为[%1]的工作表"_s.arg(wanted);
        return;
    }
    out.sheet = wb.names.at(index);

    QStringList shared;
    if (const std::optional<QByteArray> sst = zip.member(u"xl/sharedStrings.xml"_s)) {
        Xml x(*sst);
        while (x.next()) {
            if (x.start(u"si")) {
                shared << richText(x, u"si");
                // Capped at maxRows × maxColumns entries, the cell count of a sheet at both
                // limits; going over is reported as too many rows.
                if (shared.size() > limits.maxRows * qsizetype(limits.maxColumns)) {
                    out.error = tooManyRows(limits.maxRows);
                    return;
                }
            }
        }
        if (x.hasError()) {
            out.error = xmlError(x);
            return;
        }
    }
    QSet<int> dates;
    // Styles are optional; without them no cell is read as a date.
    if (const std::optional<QByteArray> styles = zip.member(u"xl/styles.xml"_s)) {
        if (const QString e = dateStyles(*styles, dates); !e.isEmpty()) {
            out.error = e;
            return;
        }
    }
    // Read last, because its cells need the shared strings and date styles gathered above.
    const std::optional<QByteArray> sheet = zip.member(wb.targets.at(index));
    if (!sheet) {
        out.error = zip.error().isEmpty() ? kNotWorkbook : zip.error();
        return;
    }
    if (!zip.error().isEmpty()) {
        out.error = zip.error();
        return;
    }
    out.error = readCells(*sheet, shared, dates, wb.date1904, limits, out.rows);
    // Partial rows are dropped, so a caller sees rows only when error is empty.
    if (!out.ok())
        out.rows.clear();
}

} // namespace

QString plainNumber(double v)
{
    if (!std::isfinite(v))
        return QString::number(v);
    // -0 compares equal to 0, so it prints as "0".
    if (v == 0)
        return u"0"_s;
    QString t = QString::number(v, 'g', 15);
    // 1.25e-7 gives exponent -7, so 21 decimals, trimmed to "0.000000125"; 1e20 gives 0 decimals:
    // "100000000000000000000".
    if (t.contains(u'e') || t.contains(u'E')) {
        // Spell the exponent out: the digits a 15-digit value carries, at most.
        const int exponent = int(std::floor(std::log10(std::fabs(v))));
        const int decimals = std::clamp(14 - exponent, 0, 340);
        t = QString::number(v, 'f', decimals);
        if (t.contains(u'.')) {
            while (t.endsWith(u'0'))
                t.chop(1);
            if (t.endsWith(u'.'))
                t.chop(1);
        }
    }
    return t;
}

QString decodeCsvText(const QByteArray& bytes)
{
    // The byte-order mark is dropped and the rest is read as UTF-8.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // Strict whole-buffer decode: any invalid sequence sets hasError, and the bytes are then read
    // as GBK.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return fromGbk(bytes);
}

SheetData readSheetBytes(const QByteArray& bytes, const QString& sheet, const SheetLimits& limits)
{
    SheetData out;
    if (bytes.size() > limits.maxFileBytes) {
        out.error = tooLarge(limits.maxFileBytes);
        return out;
    }
    // The zip local-header signature marks an .xlsx; anything else is CSV with one unnamed sheet.
    if (bytes.startsWith("PK\x03\x04")) {
        readXlsx(bytes, sheet, limits, out);
        return out;
    }
    out.sheets = QStringList{QString()};
    out.error = parseCsv(decodeCsvText(bytes), limits, out.rows);
    if (!out.ok())
        out.rows.clear();
    return out;
}

SheetData readSheet(const QString& path, const QString& sheet, const SheetLimits& limits)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        SheetData out;
        out.error = u"无法打开文件 "_s + path;
        return out;
    }
    if (f.size() > limits.maxFileBytes) {
        SheetData out;
        out.error = tooLarge(limits.maxFileBytes);
        return out;
    }
    // Reading one byte past the limit lets readSheetBytes refuse a file that grew after its size
    // was checked.
    return readSheetBytes(f.read(limits.maxFileBytes + 1), sheet, limits);
}

} // namespace clgl
