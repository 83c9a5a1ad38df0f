/*
 * Tests the update check against a small local HTTP server. The checks cover reading the version
 * file, comparing versions, prompting the operator, keeping the saved copy, downloading and
 * hash-checking the package, the overall deadline, and the messages returned by the update.check
 * operation. Each fixture owns its own server and temporary home. Every test sets its answers in
 * the server's path table before running the check. The server records each requested path, so a
 * test can tell what was fetched.
 */
#include "services/UpdateCheck.h"
#include "script/ScriptRunner.h"
#include "services/VersionFile.h"
#include "session/Prompter.h"
#include "support/TestDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace clgl::test {

namespace {

// A small HTTP server on 127.0.0.1 (a free port) answering from a table of paths; it notes every path
// asked for.
class TestHttpServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        bool withLength = true;
        qint64 announcedLength = -1; // -1: the body's length
        QByteArray headers;          // more header lines, each ending with "\r\n"
        int dripMs = 0;              // > 0: the body one byte at a time, one every dripMs
    };

    TestHttpServer()
    {
        // Port 0 lets the system pick a free port; base() reads back the chosen port, so tests
        // never hard-code one.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                // A request can arrive in several pieces, so every readyRead goes back to serve,
                // which waits until the whole header has been read.
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { serve(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QUrl base() const { return QUrl(u"http://127.0.0.1:%1/update/"_s.arg(m_server.serverPort())); }
    // Keys are decoded paths such as "/update/材料管理.txt", matching what serve derives from the
    // percent-encoded request line.
    void set(const QString& path, Answer a) { m_answers.insert(path, std::move(a)); }
    QStringList requested() const { return m_requested; }

private:
    void serve(QTcpSocket* s)
    {
        // Bytes build up per socket until the blank line that ends the header; any request body is
        // ignored.
        QByteArray& in = m_pending[s];
        in += s->readAll();
        const qsizetype end = in.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // From a request line such as "GET /update/x HTTP/1.1", split(' ') makes item 1 the raw
        // path; decoding it turns the encoded Chinese back into the table key.
        const QList<QByteArray> first = in.left(in.indexOf("\r\n")).split(' ');
        const QString path = QUrl::fromPercentEncoding(first.value(1));
        m_pending.remove(s);
        m_requested << path;
        // Any path not in the table gets a 404 whose body is "not found".
        const Answer a = m_answers.value(path, Answer{404, "not found"});
        // The reason phrase is "OK" for 200 and "Not Found" for every other status. "Connection:
        // close" with a disconnect after writing marks the end of a body that has no
        // Content-Length.
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + (a.status == 200 ? " OK" : " Not Found") +
                          "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
        // With announcedLength the header can promise more than is sent: the short-body case sends
        // 25 KiB but announces 40 KiB.
        if (a.withLength)
            head += "Content-Length: " + QByteArray::number(a.announcedLength < 0 ? a.body.size() : a.announcedLength) +
                    "\r\n";
        head += a.headers;
        if (a.dripMs <= 0) {
            s->write(head + "\r\n" + a.body);
            s->disconnectFromHost();
            return;
        }
        // In drip mode the header goes out at once and the body follows byte by byte, so the
        // client never sits silent long enough for an idle time-out.
        s->write(head + "\r\n");
        auto* drip = new QTimer(s);
        // The counter sits behind a shared pointer because the lambda is copied into the
        // connection and must still advance it across ticks.
        auto sent = std::make_shared<qsizetype>(0);
        QObject::connect(drip, &QTimer::timeout, s, [s, drip, sent, body = a.body] {
            // The timer stops once the whole body is sent or the peer has gone. Being a child of
            // the socket, it is deleted along with it.
            if (*sent >= body.size() || s->state() != QAbstractSocket::ConnectedState) {
                drip->stop();
                return;
            }
            s->write(body.mid((*sent)++, 1));
        });
        drip->start(a.dripMs);
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QStringList m_requested;
};

// The first line holds the version, the change summary, the package path relative to the base, the
// SHA-256 hex and two empty fields. The lines after it are news; a news line containing "=" is
// left out of the notice.
QByteArray versionFile(const QString& version, const QByteArray& sha = QByteArray(64, '0'))
{
    return (version + u",修正库存查询,pkg/升级包.exe,"_s).toUtf8() + sha + ",,\n" +
           u"新版本增加了数据备份\n页面=1\n欢迎使用\n"_s.toUtf8();
}

// Bytes follow (i*31)&0xff, so the content varies and is repeatable. A cut or lengthened package
// therefore hashes differently, as the wrong-hash case relies on.
QByteArray package(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 31) & 0xff);
    return b;
}

QByteArray sha(const QByteArray& b)
{
    // Lower-case hex, the form the version file carries and PackageDownload is given.
    return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex();
}

} // namespace

class UpdateCheckTest : public ::testing::Test {
protected:
    // Each call builds a fresh UpdateCheck that claims version V2.3 and scripts the prompter's
    // yes/no answers in order. Notices are recorded as "version|summary|news".
    UpdateCheck::Result check(std::initializer_list<bool> answers = {})
    {
        m_prompt.clear();
        m_prompt.setAnswers(answers);
        UpdateCheck c(m_home.path(), m_server.base(), m_prompt);
        c.setOwnVersion(u"V2.3"_s);
        c.setNotice([this](const QString& l, const QString& r, const QString& news) {
            m_notices << l + u'|' + r + u'|' + news;
        });
        return c.run();
    }
    QString packagePath() const { return QDir(m_home.path()).filePath(kPackageFile); }
    // Matches the package and any partial file named after it, which is what a failed download
    // must not leave behind.
    QStringList leftovers() const { return QDir(m_home.path()).entryList({u"升级包*"_s}, QDir::Files); }

    QTemporaryDir m_home;
    TestHttpServer m_server;
    ScriptedPrompter m_prompt;
    QStringList m_notices;
};

TEST_F(UpdateCheckTest, EqualVersionShowsTheNewsAndOffersNothing)
{
    m_server.set(u"/update/材料管理.txt"_s, {200, versionFile(u"V2.3"_s)});
    const UpdateCheck::Result r = check();
    EXPECT_EQ(r.serverVersion, u"V2.3"_s);
    EXPECT_FALSE(r.newer);
    EXPECT_TRUE(m_prompt.records().empty());
    ASSERT_EQ(m_notices.size(), 1);
    // A news line with "=" is left out.
    EXPECT_EQ(m_notices[0], u"V2.3|修正库存查询|新版本增加了数据备份\n欢迎使用\n"_s);
    // A successful read stores the version file in the home, and later failures must leave that
    // copy untouched.
    EXPECT_TRUE(QFile::exists(QDir(m_home.path()).filePath(kSavedVersionFile)));
}

TEST_F(UpdateCheckTest, NewerVersionAsksAndNoFetchesNoPackage)
{
    // Compared number by number: 2.10 is newer than 2.3.
    m_server.set(u"/update/材料管理.txt"_s, {200, versionFile(u"V2.10"_s)});
    // The single scripted answer declines the upgrade, so nothing beyond the version file is
    // fetched.
    const UpdateCheck::Result r = check({false});
    EXPECT_TRUE(r.newer);
    ASSERT_EQ(m_prompt.records().size(), 1u);
    EXPECT_EQ(m_prompt.records()[0].text, u"系统检测到新版本的软件,版本号是V2.10,更新修正库存查询是否进行升级？"_s);
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(m_server.requested(), QStringList{u"/update/材料管理.txt"_s});
    // The package path in the version file is resolved against the base URL's directory, /update/.
    EXPECT_EQ(r.packageUrl.path(), u"/update/pkg/升级包.exe"_s);
}

TEST_F(UpdateCheckTest, ErrorPageKeepsTheSavedCopy)
{
    m_server.set(u"/update/材料管理.txt"_s, {200, versionFile(u"V2.3"_s)});
    check();
    const QString saved = QDir(m_home.path()).filePath(kSavedVersionFile);
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();
    // One answer has a 200 status with a body that is not a version file; the other has a valid
    // body with a 404 status. Both must count as no answer at all.
    for (const TestHttpServer::Answer& bad : {TestHttpServer::Answer{200, "<html><body>error</body></html>"},
                                              TestHttpServer::Answer{404, versionFile(u"V9.9"_s)}}) {
        m_server.set(u"/update/材料管理.txt"_s, bad);
        m_notices.clear();
        const UpdateCheck::Result r = check();
        EXPECT_TRUE(r.serverVersion.isEmpty());
        EXPECT_FALSE(r.newer);
        EXPECT_TRUE(m_notices.isEmpty());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), good);
        f.close();
    }
}

TEST_F(UpdateCheckTest, GoodPackageReachesTheLauncher)
{
    const QByteArray pkg = package(30 * 1024);
    m_server.set(u"/update/材料管理.txt"_s, {200, versionFile(u"V3.0"_s, sha(pkg))});
    // Without Content-Length the progress total stays -1 throughout, while the received count
    // still reaches the full 30 KiB.
    m_server.set(u"/update/pkg/升级包.exe"_s, {200, pkg, false}); // no Content-Length: the size is unknown
    const UpdateCheck::Result r = check({true});
    ASSERT_TRUE(r.accepted);
    PackageDownload d(m_home.path(), r.packageUrl, r.packageSha256);
    qint64 lastTotal = 0, lastReceived = 0;
    QObject::connect(&d, &PackageDownload::progress, [&](qint64 got, qint64 total) {
        lastReceived = got;
        lastTotal = total;
    });
    const PackageDownload::Outcome o = d.run();
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(lastTotal, -1);
    EXPECT_EQ(lastReceived, pkg.size());
    QFile f(packagePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), pkg);

    QStringList launched;
    m_prompt.clear();
    m_prompt.setAnswers({true});
    // The launcher gets the downloaded file's path and returns true, standing in for starting the
    // upgrade.
    EXPECT_TRUE(PackageDownload::finish(o, m_home.path(), m_prompt, [&](const QString& file) {
        launched << file;
        return true;
    }));
    EXPECT_EQ(launched, QStringList{packagePath()});
    EXPECT_EQ(m_prompt.texts(), QStringList{u"已成功下载升级程序,是否关闭系统进行升级！"_s});

    // No: the package stays and the operator is told where it is.
    m_prompt.clear();
    m_prompt.setAnswers({false});
    EXPECT_FALSE(PackageDownload::finish(o, m_home.path(), m_prompt, [&](const QString&) { return true; }));
    EXPECT_TRUE(m_prompt.lastText().startsWith(u"你没有进行升级！如要升级可以到["_s));
}

TEST_F(UpdateCheckTest, FailedDownloadsLeaveNoPackage)
{
    // A 40 KiB package. The cases below cover a hash mismatch, a truncated body, a 404, a body too
    // small even though its hash matches, and a stop asked for on the first progress signal.
    const QByteArray pkg = package(40 * 1024);
    const struct {
        const char* what;
        TestHttpServer::Answer answer;
        QByteArray announced;
        bool stop;
    } cases[] = {
        {"wrong hash", {200, pkg}, sha(package(40 * 1024 + 1)), false},
        {"short body", {200, pkg.left(25 * 1024), true, pkg.size()}, sha(pkg), false},
        {"not found", {404, pkg}, sha(pkg), false},
        {"too small", {200, pkg.left(1024)}, sha(pkg.left(1024)), false},
        {"stopped", {200, pkg}, sha(pkg), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_server.set(u"/update/pkg/升级包.exe"_s, c.answer);
        PackageDownload d(m_home.path(), m_server.base().resolved(QUrl(u"pkg/升级包.exe"_s)),
                          QString::fromLatin1(c.announced));
        // Stopping from the first progress signal ends the run mid-download, which must report
        // stopped as well as not ok.
        if (c.stop)
            QObject::connect(&d, &PackageDownload::progress, &d, &PackageDownload::stop);
        const PackageDownload::Outcome o = d.run();
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.stopped, c.stop);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
        m_prompt.clear();
        // Whatever the failure, finish shows the one kPackageFailed message and does not call the
        // launcher.
        EXPECT_FALSE(PackageDownload::finish(o, m_home.path(), m_prompt, [](const QString&) { return true; }));
        EXPECT_EQ(m_prompt.texts(), QStringList{kPackageFailed});
    }
}

// However slowly the version file drips in, the check ends at its deadline, with the reason.
TEST_F(UpdateCheckTest, ADrippingServerIsLeftAtTheDeadline)
{
    TestHttpServer::Answer drip{200, versionFile(u"V9.9"_s)};
    // At one byte per 100 ms, the 1500 ms deadline lets only about fifteen bytes through, far
    // fewer than the version file holds.
    drip.dripMs = 100; // always something arriving: a time-out on silence never fires
    m_server.set(u"/update/材料管理.txt"_s, drip);
    UpdateCheck c(m_home.path(), m_server.base(), m_prompt);
    c.setDeadline(1500);
    const UpdateCheck::Result r = c.run(false);
    EXPECT_TRUE(r.serverVersion.isEmpty());
    EXPECT_FALSE(r.newer);
    EXPECT_TRUE(r.error.contains(u"没有送完"_s)) << r.error.toStdString();
    // The saved copy is written only after a complete, valid version file, so none exists here.
    EXPECT_FALSE(QFile::exists(QDir(m_home.path()).filePath(kSavedVersionFile)));
}

class UpdateCheckOperationTest : public DbTest {
protected:
    QJsonObject check(const QUrl& base)
    {
        m_prompt.clear();
        // The check runs as the JSON operation "update.check" with the base URL as its argument.
        // On success "result" is an object; on failure it is the message string.
        return runOperation(
            *m_s, m_prompt,
            QJsonObject{{u"op"_s, u"update.check"_s}, {u"args"_s, QJsonObject{{u"base"_s, base.toString()}}}});
    }
    TestHttpServer m_server;
};

// Every way the version file can fail is ok: false with a Chinese message, and the saved copy stays.
TEST_F(UpdateCheckOperationTest, EveryFailureIsNotOkWithItsReason)
{
    const QString path = u"/update/材料管理.txt"_s;
    m_server.set(path, {200, versionFile(u"V2.0"_s)});
    QJsonObject r = check(m_server.base());
    ASSERT_TRUE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
    EXPECT_EQ(r.value(u"result"_s).toObject().value(u"serverVersion"_s).toString(), u"V2.0"_s);
    const QString saved = QDir(m_tdb->home()).filePath(kSavedVersionFile);
    const QByteArray good = [&] {
        QFile f(saved);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(good.isEmpty());

    // A 302 pointing to a file: URL must be refused rather than followed.
    TestHttpServer::Answer redirect{302, {}};
    redirect.headers = "Location: file:///etc/passwd\r\n";
    const struct {
        const char* what;
        TestHttpServer::Answer answer;
        const char16_t* reason;
    } cases[] = {
        {"an error page", {200, "<html><body>出错了</body></html>"}, u"不是版本文件"},
        {"not found", {404, "not found"}, u"HTTP 404"},
        {"ten megabytes", {200, QByteArray(10 * 1024 * 1024, 'V')}, u"太大"},
        {"a redirect to a file", redirect, u"不允许的地址"},
        {"an empty answer", {200, {}}, u"空的"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_server.set(path, c.answer);
        r = check(m_server.base());
        EXPECT_FALSE(r.value(u"ok"_s).toBool());
        const QString message = r.value(u"result"_s).toString();
        EXPECT_TRUE(message.startsWith(u"版本检查失败: "_s)) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf16(c.reason))) << message.toStdString();
        // The failure message is also the last entry of "messages".
        EXPECT_EQ(r.value(u"messages"_s).toArray().last().toString(), message);
        QFile f(saved);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), good);
    }
    // Nothing listens there.
    r = check(QUrl(u"http://127.0.0.1:1/update/"_s));
    EXPECT_FALSE(r.value(u"ok"_s).toBool());
    EXPECT_TRUE(r.value(u"result"_s).toString().contains(u"无法连接更新服务器"_s));
}

TEST(VersionCompare, NumberByNumber)
{
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {{"V2.10", "V2.3", 1}, {"V2.3", "V2.3", 0},    {"2.3", "V2.3.0", 0},
                 {"V1.9", "V2.0", -1}, {"<html>", "V1.0", -1}, {"V10.0", "V9.99", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        const int r = compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Only the sign of the comparison is checked. "2.3" equals "V2.3.0", so the leading V is
        // optional and missing parts count as zero. Text that is not a version ranks below V1.0.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
    }
    EXPECT_FALSE(VersionFile::parse("<html><head>").isVersionFile());
    EXPECT_TRUE(VersionFile::parse("V2.3,x").isVersionFile());
}

} // namespace clgl::test
