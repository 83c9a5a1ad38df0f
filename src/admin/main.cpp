// clgl-admin: create a database, and run operations from JSON through the program's services.
#include "analysis/StockCheck.h"
#include "audit/AuditTrail.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "projects/ProjectAccess.h"
#include "reports/ReportPdf.h"
#include "reports/ReportProject.h"
#include "script/ScriptRunner.h"
#include "services/Backup.h"
#include "services/Restore.h"
#include "session/AppPaths.h"
#include "session/ConnectionSettings.h"
#include "session/Prompter.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "session/SignIn.h"
#include "setup/DatabaseSetup.h"
#include "setup/ProjectGenerator.h"
#include "util/Version.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace clgl;

namespace {

// Printed for "help" (exit 0) and when there is no command (exit 2). Each command also prints it
// before returning 2 on a call it cannot use.
const char* kUsage =
    "usage:\n"
    "  clgl-admin --version\n"
    "  clgl-admin [--home DIR] init --admin NAME --password PW [--db-file FILE]\n"
    "  clgl-admin [--home DIR] init --network HOST[:PORT] --database NAME --login USER --db-password PW\n"
    "             --admin NAME --password PW\n"
    "  clgl-admin [--home DIR] run --user NAME [PASSWORD] SCRIPT.json   (SCRIPT '-' reads standard input)\n"
    "  clgl-admin [--home DIR] report --user NAME [PASSWORD] (--name NAME | --id ID) [--code CODE]\n"
    "             [--date1 YYYY-MM-DD --date2 YYYY-MM-DD] [--project XMID] --pdf FILE\n"
    "  clgl-admin [--home DIR] backup --user NAME [PASSWORD] (--file FILE | --folder DIR)\n"
    "  clgl-admin [--home DIR] restore --file FILE\n"
    "  clgl-admin [--home DIR] operations\n"
    "  clgl-admin [--home DIR] check --user NAME [PASSWORD] [--audit]\n"
    "             (every stock row against its live documents; prints each difference, exit 1 when there is one;\n"
    "             --audit: walks the trail of changes instead and names the first record that does not follow)\n"
    "  clgl-admin [--home DIR] generate --user NAME [PASSWORD] [--materials N] [--receipts N] [--issues N]\n"
    "             [--returns N] [--transfers N] [--seed N]\n"
    "             (a new project of generated documents; N a whole number; defaults: 50000 materials, 1000000\n"
    "             receipt lines, 500000 issue lines, a tenth of the issues as returns and as transfers, seed 1)\n"
    "PASSWORD of run, report, backup, generate and check: --password PW, or --password-stdin (the first line of "
    "standard "
    "input),\n"
    "or the environment variable CLGL_PASSWORD; asked on the terminal when none is given.\n";

// A single stream on standard output, built on first call and kept for the process. It buffers, so
// cmdRun flushes it before writing step lines through a separate QFile on the same stdout; this
// keeps earlier text ahead of those lines.
QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

// The same kind of lazily built stream on standard error. Prompts, refusals and progress go here,
// so standard output carries only results.
QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

// Asks on standard error and reads one line from std::cin, the same stream password() and
// readScript use, so the order of these reads decides which input line each gets. With secret set
// and stdin a terminal, echo is off while the line is typed, then restored. A newline is printed
// because the user's Enter was not echoed.
QString readLineFromTerminal(const QString& question, bool secret)
{
    err() << question << Qt::flush;
    termios old{};
    // Echo is touched only for a terminal; piped input has no terminal settings to change or
    // restore.
    const bool tty = isatty(STDIN_FILENO);
    if (secret && tty) {
        tcgetattr(STDIN_FILENO, &old);
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (secret && tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        err() << "\n";
    }
    // Trimming drops leading and trailing spaces of a typed password, unlike the --password-stdin
    // path, which strips only a final carriage return. At end of input the result is empty.
    return QString::fromStdString(line).trimmed();
}

// home comes from --home, command is the first bare word, opts holds every other --key with its
// value, and positional holds the later bare words.
struct Args {
    QString home;
    QString command;
    QHash<QString, QString> opts;
    QStringList positional;
};

// Index 1 skips the program name. Example: ["clgl-admin","run","--user","ann","s.json"] gives
// command "run", opts {user: ann} and positional ["s.json"]. A repeated key keeps its last value,
// because QHash::insert replaces.
Args parse(const QStringList& argv)
{
    Args a;
    for (int i = 1; i < argv.size(); ++i) {
        const QString& x = argv[i];
        // These three flags take no value and are stored as "1". Only their presence is tested.
        if (x == u"--password-stdin"_s || x == u"--version"_s || x == u"--audit"_s) {
            a.opts.insert(x.mid(2), u"1"_s);
        } else if (x.startsWith(u"--"_s)) {
            const QString k = x.mid(2);
            QString v;
            // Any other --key takes the next argument as its value, whatever it looks like, so
            // "--user --audit" makes "--audit" the user name. A --key in last place gets an empty
            // value.
            if (i + 1 < argv.size())
                v = argv[++i];
            if (k == u"home"_s)
                a.home = v;
            else
                a.opts.insert(k, v);
        } else if (a.command.isEmpty()) {
            a.command = x;
        } else {
            a.positional << x;
        }
    }
    return a;
}

// Returns 2 for missing or mismatched input, 1 when the database or set.ini cannot be made, and 0
// on success. A missing name or password is asked for.
int cmdInit(const Args& a, const QString& home)
{
    QString admin = a.opts.value(u"admin"_s);
    QString password = a.opts.value(u"password"_s);
    if (admin.isEmpty())
        admin = readLineFromTerminal(u"系统管理员用户名: "_s, false);
    if (password.isEmpty()) {
        password = readLineFromTerminal(u"系统管理员密码: "_s, true);
        // The second entry is asked only on a terminal. With piped input the first line read is
        // taken as the password without confirmation.
        if (isatty(STDIN_FILENO) && readLineFromTerminal(u"再次输入密码: "_s, true) != password) {
            err() << "两次输入的密码不一致\n";
            return 2;
        }
    }
    // Still empty after asking, for example at end of input: refused before anything is created.
    if (admin.isEmpty() || password.isEmpty()) {
        err() << "系统管理员的用户名和密码不能为空\n";
        return 2;
    }
    ConnectionSettings s;
    if (a.opts.contains(u"network"_s)) {
        s.network = true;
        s.server = a.opts.value(u"network"_s);
        s.database = a.opts.value(u"database"_s);
        s.login = a.opts.value(u"login"_s);
        s.password = a.opts.value(u"db-password"_s);
        // A network database needs a database name and a login; the database password may stay
        // empty.
        if (s.database.isEmpty() || s.login.isEmpty()) {
            err() << kUsage;
            return 2;
        }
    } else {
        s.network = false;
        s.database = a.opts.value(u"db-file"_s, u"clgl.db"_s);
        s.password = a.opts.value(u"db-password"_s);
        // An existing local file is refused, so init never opens or changes a database that is
        // already there.
        if (QFile::exists(connectionParams(s, home).file)) {
            err() << "数据库文件已经存在: " << QDir::toNativeSeparators(connectionParams(s, home).file) << "\n";
            return 1;
        }
    }
    // A local database is built under a temporary name and takes its own name only when complete, so
    // an init that is killed leaves no half-built file in the way of the next one.
    ConnectionParams target = connectionParams(s, home);
    const QString finalFile = target.file;
    if (!s.network) {
        target.file = finalFile + u".building"_s;
        // Clears leftovers of an earlier init that was killed, including the SQLite side files
        // beside the temporary name.
        for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s, u"-journal"_s})
            QFile::remove(target.file + suffix);
    }
    try {
        // db leaves scope at the end of the try block, so the database is closed before the file
        // is renamed.
        auto db = Database::open(target);
        initDatabase(*db, {home, admin, password});
    } catch (const DbError& e) {
        err() << "初始化失败: " << e.message() << "\n";
        if (!s.network)
            QFile::remove(target.file);
        return 1;
    }
    if (!s.network) {
        // The file is made readable and writable by its owner only before it takes its final name.
        QFile::setPermissions(target.file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // QFile::rename does not replace an existing file. A file that appeared at finalFile since
        // the check makes init fail rather than be overwritten.
        if (!QFile::rename(target.file, finalFile)) {
            err() << "初始化失败: 无法建立数据库文件 " << QDir::toNativeSeparators(finalFile) << "\n";
            QFile::remove(target.file);
            return 1;
        }
    }
    // set.ini is written last, so it never names a local database that was not fully built and
    // renamed.
    if (!writeSetIni(home, s)) {
        err() << "无法写入 set.ini\n";
        return 1;
    }
    out() << "数据库已建立: " << QDir::toNativeSeparators(home) << "\n";
    return 0;
}

// The password of run and report: --password, else the first line of standard input with
// --password-stdin, else CLGL_PASSWORD, else asked on the terminal.
QString password(const Args& a)
{
    if (a.opts.contains(u"password"_s))
        return a.opts.value(u"password"_s);
    // Reads the first line of std::cin. It must run before readScript reads the rest of standard
    // input for a script given as '-'.
    if (a.opts.contains(u"password-stdin"_s)) {
        std::string line;
        std::getline(std::cin, line);
        // Drops a carriage return left by CRLF line endings.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return QString::fromStdString(line);
    }
    if (qEnvironmentVariableIsSet("CLGL_PASSWORD"))
        return qEnvironmentVariable("CLGL_PASSWORD");
    if (isatty(STDIN_FILENO))
        return readLineFromTerminal(u"密码: "_s, true);
    // Neither given nor askable: an empty password goes on to sign-in.
    return {};
}

// Reads a script, refusing one longer than kMaxScriptBytes before holding it whole.
std::optional<QByteArray> readScript(const QString& name)
{
    QByteArray text;
    if (name == u"-"_s) {
        // The password line (--password-stdin) has gone through std::cin already.
        std::string rest;
        char buf[65536];
        // Reads 64 KiB at a time. The loop also takes a short last read, where read() fails but
        // gcount() is above zero.
        while (std::cin.read(buf, sizeof buf) || std::cin.gcount() > 0) {
            rest.append(buf, size_t(std::cin.gcount()));
            // Checked after each chunk, so at most kMaxScriptBytes plus one chunk is ever held
            // before refusing.
            if (qint64(rest.size()) > kMaxScriptBytes) {
                // Integer division: the limit is shown in whole megabytes.
                err() << "script is larger than " << kMaxScriptBytes / (1024 * 1024) << " MB\n";
                return std::nullopt;
            }
        }
        return QByteArray::fromStdString(rest);
    }
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) {
        err() << "cannot read " << name << "\n";
        return std::nullopt;
    }
    // One byte past the limit tells a script of exactly kMaxScriptBytes, which is accepted, from a
    // longer one, which is refused, without reading the rest.
    text = f.read(kMaxScriptBytes + 1);
    if (text.size() > kMaxScriptBytes) {
        err() << "script is larger than " << kMaxScriptBytes / (1024 * 1024) << " MB\n";
        return std::nullopt;
    }
    return text;
}

// The connection and the signed-in operator of a command that works on the database.
struct SignedInTool {
    // Collects what connectdb and sign-in would tell the user, so start() can print it on standard
    // error.
    ScriptedPrompter prompter;
    Clock clock;
    std::unique_ptr<Database> db;
    // Declared after db, so it is destroyed first; it is built on *db and must not outlive it.
    std::unique_ptr<Session> session;

    // Connects through set.ini and signs in with --user/--password; false after telling why.
    bool start(const Args& a, const QString& home)
    {
        // On failure connectdb leaves its reasons in the prompter, and they are printed one per
        // line.
        db = connectdb(home, prompter);
        if (!db) {
            for (const QString& t : prompter.texts())
                err() << t << "\n";
            return false;
        }
        session = std::make_unique<Session>(*db, prompter, clock, home);
        if (signIn(*session, a.opts.value(u"user"_s), password(a)) != SignInResult::Ok) {
            const QString msg = prompter.lastText();
            // A fixed message is used when the prompter recorded nothing.
            err() << (msg.isEmpty() ? u"用户名或密码输入错误，请重新输入。"_s : msg) << "\n";
            return false;
        }
        // Cleared so the texts a command prints afterwards, as in cmdBackup, are only its own.
        prompter.clear();
        return true;
    }
};

// Exit codes: 2 for usage or a bad script, 1 when connecting or signing in fails, 3 when any step
// fails. Every step runs even after a failure.
int cmdRun(const Args& a, const QString& home)
{
    if (a.positional.isEmpty()) {
        err() << kUsage;
        return 2;
    }
    // The password comes first: with --password-stdin it is the first line before the script.
    const QString pw = password(a);
    // The password is stored in a copy of the options, so tool.start() finds --password and does
    // not read standard input again, which now holds the script.
    Args signIn = a;
    signIn.opts.insert(u"password"_s, pw);
    const std::optional<QByteArray> scriptText = readScript(a.positional.first());
    if (!scriptText)
        return 2;
    QJsonParseError pe{};
    // The whole script is parsed and checked before connecting, so a malformed script touches no
    // database.
    const QJsonDocument script = QJsonDocument::fromJson(*scriptText, &pe);
    if (pe.error != QJsonParseError::NoError) {
        err() << "script is not valid JSON: " << pe.errorString() << "\n";
        return 2;
    }
    QString why;
    const std::optional<QJsonArray> steps = scriptSteps(script, &why);
    if (!steps) {
        err() << why << "\n";
        return 2;
    }

    SignedInTool tool;
    if (!tool.start(signIn, home))
        return 1;
    ScriptedPrompter& prompter = tool.prompter;
    Session& session = *tool.session;
    int failures = 0;
    out() << Qt::flush;
    QFile lines;
    // Step output goes through this QFile on stdout. out() was flushed just before, so earlier
    // text stays ahead of it.
    lines.open(stdout, QIODevice::WriteOnly);
    for (const QJsonValue& step : *steps) {
        if (!writeOperation(session, prompter, step.toObject(), lines))
            ++failures;
        // Flushed after each step, so each step's output appears as soon as that step ends.
        lines.flush();
    }
    return failures == 0 ? 0 : 3;
}

// An empty option gives an invalid QDate and leaves *ok alone. Accepts "2024-03-05" or "2024-3-5".
// A bad date sets *ok false, and the caller goes on reading the other dates so each bad one is
// reported.
QDate optionDate(const Args& a, const QString& key, bool* ok)
{
    const QString text = a.opts.value(key).trimmed();
    if (text.isEmpty())
        return {};
    QDate d = QDate::fromString(text, Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(text, u"yyyy-M-d"_s);
    if (!d.isValid()) {
        err() << "日期格式不正确: --" << key << " " << text << "\n";
        *ok = false;
    }
    return d;
}

int cmdReport(const Args& a, const QString& home)
{
    ReportRequest request;
    // --id wins when both --id and --name are given.
    request.key = a.opts.contains(u"id"_s) ? a.opts.value(u"id"_s).trimmed() : a.opts.value(u"name"_s).trimmed();
    const QString pdf = a.opts.value(u"pdf"_s);
    if (request.key.isEmpty() || pdf.isEmpty()) {
        err() << kUsage;
        return 2;
    }
    request.code = a.opts.value(u"code"_s);
    bool datesOk = true;
    request.date1 = optionDate(a, u"date1"_s, &datesOk);
    request.date2 = optionDate(a, u"date2"_s, &datesOk);
    request.qsdate = optionDate(a, u"qsdate"_s, &datesOk);
    request.jzdate = optionDate(a, u"jzdate"_s, &datesOk);
    if (!datesOk)
        return 2;

    SignedInTool tool;
    if (!tool.start(a, home))
        return 1;
    Session& session = *tool.session;
    if (a.opts.contains(u"project"_s)) {
        bool ok = false;
        // A project that is not a number, or that setReportProject does not accept, is reported as
        // no such project. A number is first checked against the operator's access.
        const int xmid = a.opts.value(u"project"_s).toInt(&ok);
        if (ok) {
            if (const QString why = refuseProjectAccess(session, xmid); !why.isEmpty()) {
                err() << why << "\n";
                return 1;
            }
        }
        if (!ok || !setReportProject(session, xmid)) {
            err() << "没有这个工程: " << a.opts.value(u"project"_s) << "\n";
            return 1;
        }
    }
    const ReportPdfOutcome o = renderReportPdf(session, request, pdf);
    if (!o.error.isEmpty())
        err() << o.error << "\n";
    // Pages and an error can both be present. The page summary prints whenever a page was made,
    // and the exit code follows o.ok alone.
    if (o.pages > 0)
        out() << o.name << ": " << o.pages << " 页, " << o.lines << " 行 -> " << QDir::toNativeSeparators(pdf) << "\n";
    return o.ok ? 0 : 1;
}

// A verified backup of the database set.ini names, by an operator who may back it up.
int cmdBackup(const Args& a, const QString& home)
{
    const QString file = a.opts.value(u"file"_s);
    const QString folder = a.opts.value(u"folder"_s);
    // Exactly one of --file and --folder must be given; both or neither is a usage error.
    if (file.isEmpty() == folder.isEmpty()) {
        err() << kUsage;
        return 2;
    }
    SignedInTool tool;
    if (!tool.start(a, home))
        return 1;
    Backup backup(*tool.session);
    const BackupOutcome o = file.isEmpty() ? backup.toFolder(folder) : backup.toFile(file);
    for (const QString& t : tool.prompter.texts())
        (o.ok ? out() : err()) << t << "\n";
    if (o.ok)
        out() << QDir::toNativeSeparators(o.file) << "\n";
    return o.ok ? 0 : 1;
}

// Restores a backup into a new database and switches set.ini to it; the database in use is left as it
// was. Needs no sign-in: the database set.ini names may be the one that is lost.
int cmdRestore(const Args& a, const QString& home)
{
    const QString file = a.opts.value(u"file"_s);
    if (file.isEmpty()) {
        err() << kUsage;
        return 2;
    }
    const RestoreOutcome o = Restore(home).fromFile(file, Clock().now());
    if (!o.ok) {
        err() << "数据库恢复失败: " << o.error << "\n";
        return 1;
    }
    out() << Restore::summary(o) << "\n";
    return 0;
}

// A whole number option: digits only, within int; absent keeps the default.
bool wholeNumberOption(const Args& a, const QString& key, int min, int* value)
{
    if (!a.opts.contains(key))
        return true;
    const QString text = a.opts.value(key);
    // Only ASCII digits pass, so "-5", "+5", " 5" and non-ASCII digits are refused. toInt then
    // fails on overflow, for example "99999999999". Example: --materials 0 is below min 1 and is
    // refused.
    bool ok = !text.isEmpty() &&
              std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
    const int v = ok ? text.toInt(&ok) : 0;
    if (!ok || v < min) {
        err() << "--" << key << " needs a whole number of at least " << min << ", not \"" << text << "\"\n" << kUsage;
        return false;
    }
    *value = v;
    return true;
}

// Writes a generated project into the database set.ini names.
int cmdGenerate(const Args& a, const QString& home)
{
    // --home is not in opts (parse keeps it apart), so it passes this check. --version or --audit
    // would be in opts and are refused here.
    static const QStringList known = {u"materials"_s, u"receipts"_s, u"issues"_s,   u"returns"_s,       u"transfers"_s,
                                      u"seed"_s,      u"user"_s,     u"password"_s, u"password-stdin"_s};
    for (auto it = a.opts.cbegin(); it != a.opts.cend(); ++it) {
        if (!known.contains(it.key())) {
            err() << "unknown option --" << it.key() << "\n" << kUsage;
            return 2;
        }
    }
    if (!a.positional.isEmpty()) {
        err() << kUsage;
        return 2;
    }
    GenerateOptions o;
    // The || chain stops at the first bad option, so only that one is reported.
    if (!wholeNumberOption(a, u"materials"_s, 1, &o.materials) ||
        !wholeNumberOption(a, u"receipts"_s, 0, &o.receipts) || !wholeNumberOption(a, u"issues"_s, 0, &o.issues) ||
        !wholeNumberOption(a, u"returns"_s, 0, &o.returns) || !wholeNumberOption(a, u"transfers"_s, 0, &o.transfers) ||
        !wholeNumberOption(a, u"seed"_s, 0, &o.seed))
        return 2;
    // A new project, its warehouses and its template: only for an operator who may create projects.
    SignedInTool tool;
    if (!tool.start(a, home))
        return 1;
    if (!mayChange(*tool.session, keys::kNewProject, u"new"_s)) {
        err() << kNoRightMessage << "\n";
        return 1;
    }
    try {
        const GeneratedProject p =
            generateProject(*tool.db, o, [](const QString& step) { err() << step << "\n"
                                                                         << Qt::flush; });
        out() << p.name << " xmid " << p.xmid << " ssck " << p.ckid << " mbid " << p.mbid << " djsb " << p.djsb << "\n";
    } catch (const std::invalid_argument& e) {
        err() << e.what() << "\n";
        return 2;
    } catch (const DbError& e) {
        err() << e.message() << "\n";
        return 1;
    }
    return 0;
}

// Proves every stock row of the database set.ini names against its live documents, for the system
// administrator: prints each difference and exits 1 when there is one.
int cmdCheck(const Args& a, const QString& home)
{
    if (!a.positional.isEmpty()) {
        err() << kUsage;
        return 2;
    }
    SignedInTool tool;
    if (!tool.start(a, home))
        return 1;
    // Only an operator whose qslb is 0 may run the check.
    if (tool.session->qslb != 0) {
        err() << kNoRightMessage << "\n";
        return 1;
    }
    try {
        if (a.opts.contains(u"audit"_s)) {
            const std::optional<AuditBreak> broken = checkAuditChain(*tool.db);
            // The record count is read from row 1 of audithead and shown only when the trail is
            // unbroken.
            const qint64 n = tool.db->scalar(u"SELECT n FROM audithead WHERE id = 1"_s).toLongLong();
            out() << (broken ? u"操作日志不完整: %1"_s.arg(broken->why) : u"操作日志完整, 共%1条记录"_s.arg(n)) << "\n";
            return broken ? 1 : 0;
        }
        const std::vector<StockDifference> diffs = checkStockRows(*tool.db);
        for (const StockDifference& d : diffs)
            out() << d.text() << "\n";
        out() << (diffs.empty() ? u"库存与单据一致"_s : u"发现%1处不一致"_s.arg(diffs.size())) << "\n";
        return diffs.empty() ? 0 : 1;
    } catch (const DbError& e) {
        err() << e.message() << "\n";
        // A database error exits 2, apart from 1, which means differences were found.
        return 2;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Without a display the offscreen platform is used, so QGuiApplication starts on a server; a
    // platform the caller sets is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"clgl"_s);
    QGuiApplication::setApplicationVersion(versionNumber());
    // app.arguments() starts with the program name, which parse skips.
    const Args a = parse(app.arguments());
    // --version wins over any command and needs neither home nor database.
    if (a.opts.contains(u"version"_s)) {
        out() << "clgl-admin " << versionNumber() << "\n";
        return 0;
    }
    if (a.command.isEmpty() || a.command == u"help"_s) {
        out() << kUsage;
        return a.command.isEmpty() ? 2 : 0;
    }
    // An empty --home is left for resolveHome to settle.
    const QString home = resolveHome(a.home);
    if (a.command == u"init"_s)
        return cmdInit(a, home);
    if (a.command == u"run"_s)
        return cmdRun(a, home);
    if (a.command == u"report"_s)
        return cmdReport(a, home);
    if (a.command == u"backup"_s)
        return cmdBackup(a, home);
    if (a.command == u"restore"_s)
        return cmdRestore(a, home);
    if (a.command == u"generate"_s)
        return cmdGenerate(a, home);
    if (a.command == u"check"_s)
        return cmdCheck(a, home);
    // Lists operation names without connecting or signing in.
    if (a.command == u"operations"_s) {
        for (const QString& n : operations().names())
            out() << n << "\n";
        return 0;
    }
    err() << kUsage;
    return 2;
}
