/*
 * Checks a pg_restore archive and reads its rows without reaching any server. open lists the
 * archive's table of contents and refuses the file when an entry is not one the program's own
 * schema makes. It then has pg_restore write only the accepted data entries as COPY text into a
 * private temporary folder. scan reads that text once to check every table and column against the
 * schema, count rows per table and find the highest version. readRows reads the text again, types
 * each field by its column and hands each row to the sink, so it depends on open having succeeded.
 */
#include "services/ServerArchive.h"

#include "services/PgProcess.h"
#include "services/RestoreSchema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cctype>
#include <optional>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Kinds of archive entries in the operator's words, longest first so "TABLE DATA" is not read as
// "TABLE".
const std::vector<std::pair<QString, QString>>& entryKinds()
{
    // Each pair holds a kind as the listing prints it and the words shown to the operator. Order
    // matters, because parseEntry takes the first kind that is followed by a space. A kind must
    // therefore come before any shorter kind that is its prefix, e.g. SEQUENCE SET before
    // SEQUENCE.
    static const std::vector<std::pair<QString, QString>> kinds = {
        {u"MATERIALIZED VIEW DATA"_s, u"物化视图数据"_s},
        {u"DATABASE PROPERTIES"_s, u"数据库设置"_s},
        {u"SEQUENCE OWNED BY"_s, u"序列归属"_s},
        {u"MATERIALIZED VIEW"_s, u"物化视图"_s},
        {u"EVENT TRIGGER"_s, u"事件触发器"_s},
        {u"FK CONSTRAINT"_s, u"外键"_s},
        {u"SEQUENCE SET"_s, u"序列值"_s},
        {u"ROW SECURITY"_s, u"行安全设置"_s},
        {u"DEFAULT ACL"_s, u"默认权限设置"_s},
        {u"TABLE DATA"_s, u"数据表的数据"_s},
        {u"LARGE OBJECT"_s, u"大对象"_s},
        {u"PROCEDURE"_s, u"过程"_s},
        {u"AGGREGATE"_s, u"聚合函数"_s},
        {u"CONSTRAINT"_s, u"约束"_s},
        {u"EXTENSION"_s, u"扩展"_s},
        {u"FUNCTION"_s, u"函数"_s},
        {u"SEQUENCE"_s, u"序列"_s},
        {u"DATABASE"_s, u"数据库"_s},
        {u"TRIGGER"_s, u"触发器"_s},
        {u"DEFAULT"_s, u"列默认值"_s},
        {u"COMMENT"_s, u"注释"_s},
        {u"OPERATOR"_s, u"运算符"_s},
        {u"POLICY"_s, u"行安全策略"_s},
        {u"SCHEMA"_s, u"模式"_s},
        {u"DOMAIN"_s, u"域"_s},
        {u"INDEX"_s, u"索引"_s},
        {u"TABLE"_s, u"数据表"_s},
        {u"TYPE"_s, u"类型"_s},
        {u"VIEW"_s, u"视图"_s},
        {u"RULE"_s, u"规则"_s},
        {u"ACL"_s, u"权限设置"_s},
    };
    return kinds;
}

// One entry of the table of contents: its kind and the words after it (schema, names, owner).
struct TocEntry {
    QString kind;
    // Split at single spaces, so a name holding a space becomes several words and then fails the
    // exact word counts in isSchemaEntry.
    QStringList words;
};

std::optional<TocEntry> parseEntry(const QString& line)
{
    // A listing entry is '<id>; <number> <number> <kind and words>'. Any other non-comment line
    // gives nothing here and is refused by refusedEntries.
    static const QRegularExpression re(u"^\\d+; \\d+ \\d+ (.+)$"_s);
    const QRegularExpressionMatch m = re.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    const QString rest = m.captured(1);
    for (const auto& [kind, shown] : entryKinds()) {
        if (rest.startsWith(kind + u' '))
            return TocEntry{kind, rest.mid(kind.size() + 1).split(u' ', Qt::SkipEmptyParts)};
    }
    // A kind not in the list is taken as the first word. With no space at all, left(-1) gives the
    // whole rest as the kind and there are no words.
    const qsizetype space = rest.indexOf(u' ');
    return TocEntry{rest.left(space), space < 0 ? QStringList() : rest.mid(space + 1).split(u' ', Qt::SkipEmptyParts)};
}

QString shownKind(const QString& kind)
{
    for (const auto& [k, shown] : entryKinds()) {
        if (k == kind)
            return shown;
    }
    // An unknown kind is shown as it stands.
    return kind;
}

// The identity sequences the schema's tables own, as the server names them.
bool isSchemaSequence(const QString& name)
{
    // Matches the server's default sequence name <table>_<column>_seq, e.g. table t with identity
    // column id gives t_id_seq. Work tables are never restored, so their sequences do not count.
    for (const TableDef& t : schemaTables()) {
        if (t.workTable)
            continue;
        for (const ColumnDef& c : t.columns) {
            if (c.type == ColumnType::Identity && name == t.name + u'_' + c.name + u"_seq"_s)
                return true;
        }
    }
    return false;
}

bool isKnownTable(const QString& name)
{
    return name == kVersionTableName || restorableTable(name);
}

// An entry the program's own schema makes: kept out of the restore (the program builds its own), but
// no reason to refuse the file.
bool isSchemaEntry(const TocEntry& e)
{
    const QStringList& w = e.words;
    // The database itself (its name and owner), which every archive names; its settings, role settings
    // and rights are a separate entry ("DATABASE PROPERTIES") and refused.
    if (e.kind == u"DATABASE"_s)
        return w.size() == 3 && w[0] == u"-"_s;
    // Every other accepted entry lies in schema public and has at least a name and an owner after
    // it.
    if (w.size() < 3 || w[0] != u"public"_s)
        return false;
    if (e.kind == u"TABLE"_s || e.kind == u"TABLE DATA"_s)
        return w.size() == 3 && isKnownTable(w[1]);
    if (e.kind == u"SEQUENCE"_s || e.kind == u"SEQUENCE SET"_s)
        return w.size() == 3 && isSchemaSequence(w[1]);
    if (e.kind == u"CONSTRAINT"_s)
        return w.size() == 4 && isKnownTable(w[1]) && w[2] == w[1] + u"_pkey"_s;
    if (e.kind == u"INDEX"_s) {
        if (w.size() != 3)
            return false;
        // For a name ix_<table>_<n>, the table is the text between 'ix_' and the last underscore,
        // so table names holding underscores still work. E.g. ix_a_b_2 gives table a_b, and the
        // name must then be one of those schemaIndexNames lists for it.
        const qsizetype cut = w[1].lastIndexOf(u'_');
        const TableDef* t = w[1].startsWith(u"ix_"_s) && cut > 3 ? restorableTable(w[1].mid(3, cut - 3)) : nullptr;
        return t && schemaIndexNames(*t).contains(w[1]);
    }
    return false;
}

// A line of COPY text: fields split at tabs, \N for NULL, backslash escapes decoded.
QStringList copyFields(const QByteArray& line, QList<bool>* nulls)
{
    QStringList out;
    nulls->clear();
    // Splitting at raw tab bytes works because a tab inside a value arrives escaped.
    for (const QByteArray& raw : line.split('\t')) {
        // Only a field that is exactly backslash-N is NULL; the same text inside an escaped
        // backslash decodes as ordinary text.
        if (raw == "\\N") {
            out << QString();
            nulls->append(true);
            continue;
        }
        QByteArray v;
        v.reserve(raw.size());
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const char c = raw[i];
            // A lone backslash at the end of a field is kept as it is.
            if (c != '\\' || i + 1 == raw.size()) {
                v += c;
                continue;
            }
            const char e = raw[++i];
            switch (e) {
            case 'b':
                v += '\b';
                break;
            case 'f':
                v += '\f';
                break;
            case 'n':
                v += '\n';
                break;
            case 'r':
                v += '\r';
                break;
            case 't':
                v += '\t';
                break;
            case 'v':
                v += '\v';
                break;
            // A hex escape takes one or two hex digits, e.g. x41 gives the byte 0x41. With no
            // digit at all it gives a zero byte.
            case 'x': {
                int n = 0, digits = 0;
                while (digits < 2 && i + 1 < raw.size() && std::isxdigit(uchar(raw[i + 1]))) {
                    n = n * 16 + QByteArray(1, raw[++i]).toInt(nullptr, 16);
                    ++digits;
                }
                v += char(n);
                break;
            }
            default:
                // An octal escape takes one to three digits, e.g. 101 gives byte 65. Any other
                // escaped character, such as a backslash, stands for itself.
                if (e >= '0' && e <= '7') {
                    int n = e - '0';
                    for (int k = 0; k < 2 && i + 1 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '7'; ++k)
                        n = n * 8 + (raw[++i] - '0');
                    v += char(n);
                } else {
                    v += e;
                }
            }
        }
        // Escapes are decoded to bytes first and the field is read as UTF-8 only afterwards, so a
        // multi-byte character written as escapes comes out whole.
        out << QString::fromUtf8(v);
        nulls->append(false);
    }
    return out;
}

// "COPY public.<table> (<columns>) FROM stdin;" as pg_restore writes it before a table's rows.
bool copyHeader(const QByteArray& line, QString* table, QStringList* columns)
{
    // Only tables in schema public are recognised. The column list is split at ', ', the separator
    // of this header line.
    static const QRegularExpression re(u"^COPY public\\.(\\S+) \\((.*)\\) FROM stdin;$"_s);
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(line));
    if (!m.hasMatch())
        return false;
    *table = m.captured(1);
    *columns = m.captured(2).split(u", "_s);
    return true;
}

} // namespace

ServerArchive::ServerArchive(QString file)
    : m_file(std::move(file))
{
}

ServerArchive::~ServerArchive() = default;

// Collects every entry the schema would not make, in the operator's words, and the raw lines of
// the accepted TABLE DATA entries for the --use-list file. The file is refused when anything was
// found, or when the version table has no data entry.
QString ServerArchive::refusedEntries(const QByteArray& listing, QStringList* dataLines)
{
    QStringList found;
    bool hasVersion = false;
    for (const QByteArray& raw : listing.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Blank lines and ';' comment lines of the listing are skipped.
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        const std::optional<TocEntry> e = parseEntry(line);
        if (!e) {
            // A line that is not a listing entry is refused as it stands.
            found << line;
            continue;
        }
        if (!isSchemaEntry(*e)) {
            // The owner (the last word) says nothing about what the entry is.
            QStringList words = e->words;
            if (words.size() > 1)
                words.removeLast();
            words.removeAll(u"-"_s);
            words.removeAll(u"public"_s);
            found << shownKind(e->kind) + u' ' + words.join(u' ');
            continue;
        }
        if (e->kind == u"TABLE DATA"_s) {
            // words[1] is the table name; isSchemaEntry has already required exactly three words
            // for TABLE DATA.
            hasVersion = hasVersion || e->words[1] == kVersionTableName;
            if (dataLines)
                *dataLines << line;
        }
    }
    if (!found.isEmpty())
        return u"备份文件中有本系统以外的内容, 不能恢复: "_s + found.join(u"; "_s);
    if (!hasVersion)
        return u"文件中没有本系统的数据表"_s;
    return {};
}

QString ServerArchive::open(const ConnectionParams& tools)
{
    // Listed as for a restore that creates the database, so its settings show too.
    const PgProcess::Result list = PgProcess::run(u"pg_restore"_s, {u"--list"_s, u"--create"_s, m_file}, tools);
    if (!list.ok())
        return u"不是有效的备份文件: "_s + list.errorText;
    QStringList dataLines;
    if (const QString refused = refusedEntries(list.output, &dataLines); !refused.isEmpty())
        return refused;

    // The folder lives as long as this object, so the decoded data stays readable for readRows and
    // goes with the object.
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid())
        return u"无法建立临时文件夹"_s;
    const QString listFile = m_dir->filePath(u"entries.list"_s);
    m_data = m_dir->filePath(u"data.txt"_s);
    {
        QFile f(listFile);
        if (!f.open(QIODevice::WriteOnly))
            return f.errorString();
        // Only the accepted TABLE DATA lines go into the list, so the data file holds nothing
        // else.
        f.write((dataLines.join(u'\n') + u'\n').toUtf8());
    }
    // Only the chosen data entries, written as text into the private folder; no server is reached.
    const PgProcess::Result data = PgProcess::run(
        u"pg_restore"_s, {u"--data-only"_s, u"--use-list"_s, listFile, u"--file"_s, m_data, m_file}, tools);
    if (!data.ok())
        return u"不是有效的备份文件: "_s + data.errorText;
    // The listing does not name columns, so the decoded text is checked as well before rows are
    // read.
    return scan();
}

// Reads the decoded data once: the tables and columns each block names, its rows, the version.
QString ServerArchive::scan()
{
    QFile f(m_data);
    if (!f.open(QIODevice::ReadOnly))
        return f.errorString();
    QStringList found;
    QString table;
    QStringList columns;
    bool inBlock = false;
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (!inBlock) {
            if (!copyHeader(line, &table, &columns))
                continue;
            inBlock = true;
            const TableDef* t = restorableTable(table);
            // The version table must have the single column version; its rows give the version and
            // are not counted.
            if (table == kVersionTableName) {
                if (columns != QStringList{u"version"_s})
                    found << u"数据表 "_s + table + u" 的列 "_s + columns.join(u", "_s);
                continue;
            }
            if (!t) {
                // A COPY block for a table the schema lacks is refused. Its rows are still passed
                // over up to the block's end marker.
                found << u"数据表 "_s + table;
                continue;
            }
            // A table with a block gets a count even when it holds no rows, so checkRestored
            // compares it as well.
            m_counts[table] = 0;
            for (const QString& c : columns) {
                if (!schemaColumn(*t, c))
                    found << u"数据表 %1 的列 %2"_s.arg(table, c);
            }
            continue;
        }
        // A line of backslash and dot ends a COPY block.
        if (line == "\\.") {
            inBlock = false;
            continue;
        }
        // The highest version row wins. A non-numeric line reads as 0 and so does not raise it.
        if (table == kVersionTableName)
            m_version = std::max(m_version, line.trimmed().toInt());
        else if (m_counts.contains(table))
            ++m_counts[table];
    }
    if (!found.isEmpty())
        return u"备份文件中有本系统以外的内容, 不能恢复: "_s + found.join(u"; "_s);
    // Zero or less means the version table is absent or has no positive version row.
    if (m_version <= 0)
        return u"文件中没有本系统的数据表"_s;
    return {};
}

// Reads the data a second time, one line at a time. Each row of a known table becomes values typed
// by its columns, in the header's column order, and goes to the sink. Any bad row stops the read
// with a message, after earlier rows have already reached the sink.
QString ServerArchive::readRows(const RowSink& sink) const
{
    QFile f(m_data);
    if (!f.open(QIODevice::ReadOnly))
        return f.errorString();
    const TableDef* t = nullptr;
    QString table;
    QStringList columns;
    std::vector<const ColumnDef*> defs;
    bool inBlock = false;
    QList<bool> nulls;
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (!inBlock) {
            if (copyHeader(line, &table, &columns)) {
                inBlock = true;
                // t is null for the version table and for unknown tables, so their rows are
                // skipped below.
                t = table == kVersionTableName ? nullptr : restorableTable(table);
                defs.clear();
                for (const QString& c : columns)
                    defs.push_back(t ? schemaColumn(*t, c) : nullptr);
            }
            continue;
        }
        if (line == "\\.") {
            inBlock = false;
            continue;
        }
        if (!t)
            continue;
        const QStringList fields = copyFields(line, &nulls);
        // A row whose field count differs from its header's column count is refused.
        if (fields.size() != columns.size())
            return u"数据表 %1 的数据不完整"_s.arg(table);
        QVariantList values;
        values.reserve(fields.size());
        for (qsizetype i = 0; i < fields.size(); ++i) {
            // A column the schema lacks stops the read here too, although scan would already have
            // refused it.
            if (!defs[size_t(i)])
                return u"数据表 %1 的列 %2 不属于本系统"_s.arg(table, columns[i]);
            if (nulls[i]) {
                values << QVariant();
                continue;
            }
            bool ok = false;
            // NULLs stay untyped; every other field must parse as its column's type. E.g. 'abc' in
            // an integer column stops the read, and the message shows at most 40 characters of it.
            values << typedValue(*defs[size_t(i)], fields[i], &ok);
            if (!ok)
                return u"数据表 %1 的列 %2 中有不正确的值: %3"_s.arg(table, columns[i], fields[i].left(40));
        }
        sink(table, columns, values);
    }
    return {};
}

} // namespace clgl
