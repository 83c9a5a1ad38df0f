/*
 * Locates one of the server's tools and runs it as a child process, passing the connection
 * settings through its environment and waiting in a local event loop. find tries PATH first, then
 * the bin folders under /usr/lib/postgresql, newest version first. run fills a Result with whether
 * the tool started, its exit code, its standard output and an error text.
 */
#include "services/PgProcess.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>
#include <QVersionNumber>

using namespace Qt::StringLiterals;

namespace clgl {

QString PgProcess::find(const QString& tool)
{
    const QString onPath = QStandardPaths::findExecutable(tool);
    if (!onPath.isEmpty())
        return onPath;
    QDir lib(u"/usr/lib/postgresql"_s);
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorts by version number, descending, so "16" comes before "9", where a string sort would put
    // "9" first.
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) {
        return QVersionNumber::fromString(a) > QVersionNumber::fromString(b);
    });
    for (const QString& v : versions) {
        const QString path = lib.filePath(v + u"/bin/"_s + tool);
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return {};
}

QStringList PgProcess::connectionArgs(const ConnectionParams& params)
{
    return {u"--host"_s,     params.host, u"--port"_s,       QString::number(params.port),
            u"--username"_s, params.user, u"--no-password"_s};
}

PgProcess::Result PgProcess::run(const QString& tool, const QStringList& args, const ConnectionParams& params,
                                 int timeoutMs)
{
    Result r;
    const QString program = find(tool);
    if (program.isEmpty()) {
        r.errorText = u"找不到程序 %1"_s.arg(tool);
        return r;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"PGPASSWORD"_s, params.password);
    // Connection attempts by the tool give up after 10 seconds.
    env.insert(u"PGCONNECT_TIMEOUT"_s, u"10"_s);
    // The link is protected as the program's own connections are (tls.ini).
    for (const auto& [name, value] :
         {std::pair{u"PGSSLMODE"_s, params.sslMode}, std::pair{u"PGSSLROOTCERT"_s, params.sslRootCert},
          std::pair{u"PGSSLCERT"_s, params.sslCert}, std::pair{u"PGSSLKEY"_s, params.sslKey}}) {
        if (!value.isEmpty())
            env.insert(name, value);
    }
    env.remove(u"PGPASSFILE"_s);
    // Makes the tool's messages untranslated, whatever the user's locale.
    env.insert(u"LC_MESSAGES"_s, u"C"_s);
    p.setProcessEnvironment(env);
    p.setProgram(program);
    p.setArguments(args);

    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    // Only FailedToStart ends the wait here; other errors, such as a crash, are followed by
    // finished.
    QObject::connect(&p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        p.kill();
        loop.quit();
    });
    p.start();
    if (!p.waitForStarted(10000)) {
        r.errorText = u"无法启动 %1: %2"_s.arg(tool, p.errorString());
        return r;
    }
    r.started = true;
    limit.start(timeoutMs);
    // The tool may already have ended before the loop starts, and then finished would never reach
    // it, so the loop would wait for the time limit.
    if (p.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (p.state() != QProcess::NotRunning)
        p.waitForFinished(5000);
    r.output = p.readAllStandardOutput();
    const QString stderrText = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    if (timedOut) {
        r.errorText = u"%1 超时"_s.arg(tool);
        return r;
    }
    // A crash gives -1, so ok() is false; the error text is the tool's standard error, or the
    // tool's name and code when that is empty.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    if (r.exitCode != 0)
        r.errorText = stderrText.isEmpty() ? u"%1 失败 (%2)"_s.arg(tool).arg(r.exitCode) : stderrText;
    return r;
}

} // namespace clgl
