/*
 * Reads and writes set.ini, whose first line is a connection string with each value scrambled and
 * whose second line is the client-server flag. It turns those settings into ConnectionParams and
 * adds the TLS options from tls.ini for the network form. connectdb chains readSetIni,
 * connectionParams, Database::open and prepareConnection, reports each failure through the
 * prompter, and returns null.
 */
#include "session/ConnectionSettings.h"

#include "db/Schema.h"
#include "session/Prompter.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Sixteen distinct letters from A to P: the letter at position k stands for the value k.
constexpr char kAlphabet[] = "KDMAHPCJFOBLENGI";
// Fixed scrambling key.
constexpr unsigned char kKey[] = {0x5A, 0x13, 0xC7, 0x2E, 0x91, 0x44, 0xB8, 0x0F, 0x6D, 0xE2, 0x37, 0xA9};
// The key repeats every kKeyLen bytes of the text.
constexpr int kKeyLen = int(sizeof kKey);

// Returns -1 for any character outside the alphabet, lower-case letters included.
int letterValue(QChar c)
{
    for (int k = 0; k < 16; ++k) {
        if (c == QLatin1Char(kAlphabet[k]))
            return k;
    }
    return -1;
}

bool isNumeric(const QString& text)
{
    if (text.trimmed().isEmpty())
        return false;
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}
} // namespace

// Each UTF-8 byte is XORed with the key byte at its index modulo kKeyLen and written as two
// letters, low nibble first. A 3-byte text therefore gives 6 letters.
QString encodeset(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QString out;
    out.reserve(bytes.size() * 2);
    for (int i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]) ^ kKey[i % kKeyLen];
        out += QLatin1Char(kAlphabet[b & 0x0F]);
        out += QLatin1Char(kAlphabet[(b >> 4) & 0x0F]);
    }
    return out;
}

QString decodeset(const QString& text)
{
    // A value that reads as a number is returned unchanged. An odd length or any letter outside
    // the alphabet gives an empty string.
    if (isNumeric(text))
        return text;
    if (text.size() % 2 != 0)
        return {};
    QByteArray bytes;
    bytes.reserve(text.size() / 2);
    for (int i = 0; i < text.size(); i += 2) {
        const int lo = letterValue(text[i]);
        const int hi = letterValue(text[i + 1]);
        if (lo < 0 || hi < 0)
            return {};
        // n is the byte index, the same key position encodeset used.
        const int n = i / 2;
        bytes.append(char(static_cast<unsigned char>(lo + 16 * hi) ^ kKey[n % kKeyLen]));
    }
    return QString::fromUtf8(bytes);
}

QString setIniPath(const QString& home)
{
    return QDir(home).filePath(u"set.ini"_s);
}

// The network form carries server, login, password and database; the file form carries only
// database and password. Each value goes through encodeset.
QString connectionLine(const ConnectionSettings& s)
{
    if (s.network) {
        return u"driver={SQL server};server="_s + encodeset(s.server) + u";uid="_s + encodeset(s.login) + u";pwd="_s +
               encodeset(s.password) + u";database="_s + encodeset(s.database);
    }
    return u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source="_s + encodeset(s.database) +
           u";Persist Security Info=False;Jet OLEDB:Database Password="_s + encodeset(s.password);
}

ConnectionSettings parseConnection(const QString& line1, const QString& line2)
{
    ConnectionSettings s;
    // The whole line is uppercased before splitting, which decodeset tolerates because the
    // alphabet is all upper-case letters. The network form is recognised by the word SERVER
    // anywhere in the line, while settingsWindowSeesNetwork needs the braced driver name.
    const QString upper = line1.toUpper();
    s.network = upper.contains(u"SERVER"_s);
    for (const QString& piece : upper.split(u';')) {
        const int eq = piece.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString k = piece.left(eq).trimmed();
        const QString value = decodeset(piece.mid(eq + 1).trimmed());
        if (k == u"SERVER"_s)
            s.server = value;
        else if (k == u"UID"_s)
            s.login = value;
        else if (k == u"PWD"_s || k == u"JET OLEDB:DATABASE PASSWORD"_s)
            s.password = value;
        else if (k == u"DATABASE"_s || k == u"DATA SOURCE"_s)
            s.database = value;
    }
    // Client-server mode needs the network form and a second line of exactly "1" after trimming.
    s.csMode = s.network && line2.trimmed() == u"1"_s;
    return s;
}

bool settingsWindowSeesNetwork(const QString& line1)
{
    return line1.toUpper().contains(u"{SQL SERVER}"_s);
}

std::optional<QStringList> readSetIniLines(const QString& home)
{
    QFile f(setIniPath(home));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&f);
    QStringList lines;
    // Only the first two lines are read; a missing line reads as an empty string.
    lines << in.readLine() << in.readLine();
    return lines;
}

std::optional<ConnectionSettings> readSetIni(const QString& home)
{
    const auto lines = readSetIniLines(home);
    if (!lines)
        return std::nullopt;
    return parseConnection(lines->value(0), lines->value(1));
}

bool writeSetIni(const QString& home, const ConnectionSettings& s)
{
    // QSaveFile writes to a temporary file and replaces set.ini only on commit, so a failed write
    // leaves the old file as it was.
    QSaveFile f(setIniPath(home));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray text = (connectionLine(s) + u'\n' + (s.csMode ? u'1' : u'0') + u'\n').toUtf8();
    if (f.write(text) != text.size())
        return false;
    if (!f.commit())
        return false;
    QFile::setPermissions(setIniPath(home), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

QString tlsIniPath(const QString& home)
{
    return QDir(home).filePath(u"tls.ini"_s);
}

// A missing tls.ini leaves p untouched. An unreadable file, or the first unknown key, sets
// settingsError and stops; keys read before it stay set.
void applyTlsIni(ConnectionParams& p, const QString& home)
{
    QFile f(tlsIniPath(home));
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        p.settingsError = u"无法读取加密连接设置 tls.ini"_s;
        return;
    }
    const QDir dir(home);
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Text after # is ignored. "sslmode = Verify-Full # x" gives key sslmode and value
        // verify-full. File paths resolve against home.
        const QString line = lines[i].section(u'#', 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        const QString key = line.section(u'=', 0, 0).trimmed().toLower();
        const QString value = line.section(u'=', 1).trimmed();
        if (key == u"sslmode"_s)
            p.sslMode = value.toLower();
        else if (key == u"sslrootcert"_s)
            p.sslRootCert = dir.absoluteFilePath(value);
        else if (key == u"sslcert"_s)
            p.sslCert = dir.absoluteFilePath(value);
        else if (key == u"sslkey"_s)
            p.sslKey = dir.absoluteFilePath(value);
        else {
            // A misspelt key must not quietly leave the link unchecked.
            p.settingsError = u"加密连接设置 tls.ini 第%1行无法识别: %2"_s.arg(i + 1).arg(line);
            return;
        }
    }
}

ConnectionParams connectionParams(const ConnectionSettings& s, const QString& home)
{
    ConnectionParams p;
    if (!s.network) {
        p.engine = Engine::Sqlite;
        // A relative database name is taken inside home.
        p.file = QDir(home).filePath(s.database);
        p.password = s.password;
        return p;
    }
    p.engine = Engine::Postgres;
    QString host = s.server.trimmed();
    // A trailing :number becomes the port: "db.local:5433" gives host db.local and port 5433. A
    // non-numeric tail or a leading colon leaves the host whole, and a host containing "]" keeps
    // its colons.
    const int colon = host.lastIndexOf(u':');
    if (colon > 0 && !host.contains(u']')) {
        bool ok = false;
        const int port = host.mid(colon + 1).toInt(&ok);
        if (ok) {
            p.port = port;
            host = host.left(colon);
        }
    }
    p.host = host;
    p.user = s.login;
    p.password = s.password;
    p.database = s.database;
    applyTlsIni(p, home);
    return p;
}

void prepareConnection(Database& db)
{
    const int version = openConnectionSchema(db);
    // Version 0 means the database has none of the program's tables, and a version above the
    // supported one is refused. Any other version is handed to upgradeSchema.
    if (version == 0) {
        throw DbError(u"数据库中没有本系统的数据表,请先用 clgl-admin init 创建数据库"_s);
    }
    if (version > currentSchemaVersion()) {
        throw DbError(u"数据库版本(%1)高于本程序支持的版本(%2),请升级程序"_s.arg(version).arg(currentSchemaVersion()));
    }
    upgradeSchema(db, version);
}

std::unique_ptr<Database> connectdb(const QString& home, Prompter& prompt)
{
    const auto settings = readSetIni(home);
    if (!settings) {
        prompt.info(u"提示:没有找到连接配套文件,请重新设置"_s);
        return nullptr;
    }
    const ConnectionParams params = connectionParams(*settings, home);
    // A missing local file is reported before any open, with the same "-1" prefix used for open
    // failures.
    if (params.engine == Engine::Sqlite && !QFile::exists(params.file)) {
        prompt.info(u"无法连接!错误提示:"_s + u"-1 "_s + u"找不到数据库文件 "_s +
                    QDir::toNativeSeparators(params.file));
        return nullptr;
    }
    try {
        auto db = Database::open(params);
        prepareConnection(*db);
        return db;
    } catch (const DbError& e) {
        prompt.info(u"无法连接!错误提示:"_s + u"-1 "_s + e.message());
        return nullptr;
    }
}

} // namespace clgl
