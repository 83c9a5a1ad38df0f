/*
 * Fetches the update directory's version file and the upgrade package over http or https, each
 * inside a local event loop that blocks the caller until the reply ends. UpdateCheck::run fetches
 * the version file, checks it, stores it as the saved copy through writeOutputFile, then reads
 * that copy back for the notice and compares its version with the program's own. PackageDownload
 * is built with a package address and digest such as those run puts in its Result. It streams the
 * body into a temporary file that writeOutputFile places only when receive returns no error. Both
 * requests follow redirects only to web addresses.
 */
#include "services/UpdateCheck.h"

#include "session/Prompter.h"
#include "util/OutputFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>

namespace clgl {

namespace {

// The version file may hold at most 64 KiB and the package at most 512 MiB. A package of 20 KiB or
// less is refused. kTimeoutMs is the package request's transfer timeout.
constexpr qint64 kVersionFileCap = 64 * 1024;
constexpr qint64 kPackageCap = 512LL * 1024 * 1024;
constexpr qint64 kSmallestPackage = 20 * 1024;
constexpr int kTimeoutMs = 30000;

// A relative URL is valid but has an empty scheme, so it fails here just as file: or ftp: does.
bool isWebAddress(const QUrl& url)
{
    return url.isValid() && (url.scheme() == u"http"_s || url.scheme() == u"https"_s);
}

// Follows at most a few redirects, and only to web addresses (never to a file or another scheme).
void limitRedirects(QNetworkRequest& request)
{
    // With the user-verified policy a redirect is followed only after redirectAllowed is emitted,
    // which checkRedirects does. Past five redirects the request ends with an error.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
}

void checkRedirects(QNetworkReply* reply, QObject* context, bool* refused)
{
    // The target is resolved against the reply's current URL, so a relative redirect is judged by
    // its absolute form. The connection is bound to context, the caller's loop, so it lives no
    // longer than the wait.
    QObject::connect(reply, &QNetworkReply::redirected, context, [reply, refused](const QUrl& to) {
        if (isWebAddress(reply->url().resolved(to))) {
            emit reply->redirectAllowed();
        } else {
            *refused = true;
            reply->abort();
        }
    });
}

// fetch clears body whenever it sets error, so a caller gets either the data or a reason, never an
// error page's text.
struct Fetched {
    QByteArray body;
    QString error; // why it failed, in the operator's words; empty on a whole 200 answer
};

// GET of a small file as a whole, within one deadline for the whole answer (however slowly it drips)
// and a size cap.
Fetched fetch(const QUrl& url, qint64 cap, int deadlineMs)
{
    Fetched f;
    if (!isWebAddress(url)) {
        f.error = u"更新服务器地址不正确"_s;
        return f;
    }
    // The manager and the loop live on this stack frame, and every [&] lambda below captures its
    // locals; this is valid only because the loop runs and ends inside this call.
    QNetworkAccessManager net;
    QNetworkRequest request(url);
    // The transfer timeout ends a stalled connection. The single-shot deadline timer also ends one
    // that keeps sending slowly.
    request.setTransferTimeout(deadlineMs);
    limitRedirects(request);
    QNetworkReply* reply = net.get(request);
    bool tooBig = false;
    bool late = false;
    bool badRedirect = false;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        late = true;
        reply->abort();
    });
    checkRedirects(reply, &loop, &badRedirect);
    // Each chunk is added before the cap check. With cap 65536, chunks of 40000 and 30000 reach
    // 70000, so tooBig is set and the reply aborted after the second chunk.
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        f.body += reply->readAll();
        if (f.body.size() > cap) {
            tooBig = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(deadlineMs);
    // The reply may already be finished, for example after an immediate failure. Waiting then
    // would hang on a finished signal that already fired. Input events are held back while
    // waiting.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Picks up bytes still buffered when finished came without a last readyRead. It is skipped
    // after an abort for size or time.
    if (reply->isOpen() && !tooBig && !late)
        f.body += reply->readAll();
    // The status is 0 when no HTTP answer arrived at all.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The order decides which reason is reported: time, size, redirect, no connection, HTTP
    // status, then an empty body. An aborted oversized reply also carries a network error, but it
    // is reported as too big.
    if (late)
        f.error = u"更新服务器在 %1 秒内没有送完版本文件"_s.arg(deadlineMs / 1000.0);
    else if (tooBig || f.body.size() > cap)
        f.error = u"更新服务器送来的版本文件太大"_s;
    else if (badRedirect || (status >= 300 && status < 400))
        f.error = u"更新服务器把请求转到了不允许的地址"_s;
    else if (reply->error() != QNetworkReply::NoError && status == 0)
        f.error = u"无法连接更新服务器"_s;
    else if (status != 200)
        f.error = u"更新服务器返回错误 (HTTP %1)"_s.arg(status);
    else if (f.body.isEmpty())
        f.error = u"更新服务器送来的版本文件是空的"_s;
    reply->deleteLater();
    if (!f.error.isEmpty())
        f.body.clear();
    return f;
}

} // namespace

// m_own starts as programVersion() and can be replaced with setOwnVersion. With a base path /upd,
// resolving a file name would replace upd; after the slash is added it gives /upd/ followed by the
// file name.
UpdateCheck::UpdateCheck(QString home, QUrl base, Prompter& prompt)
    : m_home(std::move(home))
    , m_base(std::move(base))
    , m_prompt(prompt)
    , m_own(programVersion())
{
    // The directory's files resolve against it only when its path ends with "/".
    if (!m_base.isEmpty() && !m_base.path().endsWith(u'/'))
        m_base.setPath(m_base.path() + u'/');
}

// serverVersion is set only when a fresh copy was written. A failed fetch still fills left, right
// and news from the older saved copy, but it neither shows the notice nor sets newer.
UpdateCheck::Result UpdateCheck::run(bool ask)
{
    Result r;
    r.ownVersion = m_own;
    const QString saved = QDir(m_home).filePath(kSavedVersionFile);
    if (!m_base.isEmpty()) {
        const Fetched f = fetch(m_base.resolved(QUrl(kVersionFileName)), kVersionFileCap, m_deadlineMs);
        const VersionFile file = VersionFile::parse(f.body);
        // Only a whole 200 answer that reads as a version file replaces the saved copy; an error page
        // leaves the copy of the last good check.
        r.error = f.error;
        if (r.error.isEmpty() && !file.isVersionFile())
            r.error = u"更新服务器送来的不是版本文件"_s;
        if (r.error.isEmpty()) {
            // The lambda returns an empty string when every byte reached the temporary file, else
            // the file's error. writeOutputFile reports a failure through r.error.
            const bool written = writeOutputFile(
                OwnFiles::ofHome(m_home), saved,
                [&](const QString& temp) {
                    QFile out(temp);
                    return out.open(QIODevice::WriteOnly) && out.write(f.body) == f.body.size() ? QString()
                                                                                                : out.errorString();
                },
                &r.error);
            if (written)
                r.serverVersion = file.version();
        }
    }
    // Read even when no address was set. Without a saved copy the result holds only ownVersion and
    // any fetch error.
    QFile in(saved);
    if (!in.open(QIODevice::ReadOnly))
        return r;
    const VersionFile file = VersionFile::parse(in.read(kVersionFileCap));
    r.left = file.item(1);
    r.right = file.item(2);
    r.news = file.news();
    if (!r.serverVersion.isEmpty() && !r.news.isEmpty()) {
        r.noticeShown = true;
        if (m_notice)
            m_notice(r.left, r.right, r.news);
    }
    // A result of 0 or less means equal or older. For example, server V2.10 against own 2.9 gives
    // 10 > 9, so the upgrade is offered.
    if (r.serverVersion.isEmpty() || compareVersions(r.serverVersion, m_own) <= 0)
        return r;
    r.newer = true;
    // The question already writes "V", so a leading V or v is dropped: "v 2.4" becomes "2.4".
    QString number = r.serverVersion.trimmed();
    if (number.startsWith(u'V') || number.startsWith(u'v'))
        number = number.mid(1).trimmed();
    r.question = u"系统检测到新版本的软件,版本号是V"_s + number + u",更新"_s + file.description() + u"是否进行升级？"_s;
    // A relative package address resolves under the update directory, and an absolute one replaces
    // it. Both values come from the saved copy, which at this point is the fresh file.
    r.packageUrl = m_base.resolved(QUrl(file.packageAddress()));
    r.packageSha256 = file.packageSha256();
    if (ask)
        r.accepted = m_prompt.ask(r.question);
    return r;
}

// The digest is trimmed and lowercased so it can match the lowercase hex output of toHex.
PackageDownload::PackageDownload(QString home, QUrl url, QString sha256, QObject* parent)
    : QObject(parent)
    , m_home(std::move(home))
    , m_url(std::move(url))
    , m_sha(sha256.trimmed().toLower())
{
}

// receive checks m_stopped before entering its loop and aborts the reply on stopRequested while
// the loop runs, so a stop is honoured before or during the transfer.
void PackageDownload::stop()
{
    m_stopped = true;
    emit stopRequested();
}

PackageDownload::Outcome PackageDownload::run()
{
    Outcome o;
    const QString target = QDir(m_home).filePath(kPackageFile);
    // Exactly 64 lowercase hex digits are needed before any network work. An empty or malformed
    // item 4 refuses the download.
    static const QRegularExpression hex(u"^[0-9a-f]{64}$"_s);
    if (!hex.match(m_sha).hasMatch()) {
        o.error = u"版本文件没有给出升级包的校验值"_s;
        return o;
    }
    if (!m_url.isValid() || !(m_url.scheme() == u"http"_s || m_url.scheme() == u"https"_s)) {
        o.error = u"升级包地址不正确"_s;
        return o;
    }
    // The package follows the rule of every file the program writes: a temporary file beside it,
    // renamed once it is whole and checked, never onto a database or the program's own files.
    QString why;
    // writeOutputFile moves the temporary file to target only when receive returns an empty
    // string.
    const bool placed = writeOutputFile(
        OwnFiles::ofHome(m_home), target, [&](const QString& temp) { return receive(temp, &o.stopped); }, &why);
    if (!placed) {
        // A stop is reported through o.stopped, not as an error.
        if (!o.stopped)
            o.error = why;
        return o;
    }
    o.ok = true;
    o.file = target;
    return o;
}

// Hashes exactly the bytes it writes, so the digest check covers the file as stored.
QString PackageDownload::receive(const QString& temp, bool* stopped)
{
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return out.errorString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QNetworkAccessManager net;
    QNetworkRequest request(m_url);
    request.setTransferTimeout(kTimeoutMs);
    limitRedirects(request);
    QNetworkReply* reply = net.get(request);
    qint64 received = 0;
    qint64 total = -1;
    bool failed = false;
    bool badRedirect = false;
    QEventLoop loop;
    checkRedirects(reply, &loop, &badRedirect);
    // A Content-Length header gives total for progress and, later, the completeness check. Without
    // it, total is -1.
    connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        total = length.isValid() ? length.toLongLong() : -1;
        emit progress(received, total);
    });
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        const QByteArray chunk = reply->readAll();
        received += chunk.size();
        hash.addData(chunk);
        // The cap is tested on the running total before the chunk is written. The chunk that first
        // passes 512 MiB is hashed but never written, and the reply is aborted.
        if (received > kPackageCap || out.write(chunk) != chunk.size()) {
            failed = true;
            reply->abort();
            return;
        }
        emit progress(received, total);
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // An abort from stop() emits finished, which quits the loop.
    connect(this, &PackageDownload::stopRequested, &loop, [&] { reply->abort(); });
    if (!reply->isFinished() && !m_stopped)
        loop.exec();
    if (m_stopped && !reply->isFinished())
        reply->abort();
    const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
    received += rest.size();
    hash.addData(rest);
    out.write(rest);
    out.close();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    QString error;
    // A stop outranks every other outcome. After it come the redirect, network or write failure,
    // status, length, size floor and digest. For example, a 200 answer of 30000 bytes with a
    // matching Content-Length passes the length and size checks (30000 > 20480) and then depends
    // on the digest.
    if (m_stopped)
        error = u"已停止升级"_s;
    else if (badRedirect)
        error = u"升级包地址转到了不允许的地址"_s;
    else if (failed || reply->error() != QNetworkReply::NoError)
        error = reply->errorString();
    else if (status != 200)
        error = u"HTTP %1"_s.arg(status);
    else if (length.isValid() && received != length.toLongLong())
        error = u"升级包不完整"_s;
    else if (received <= kSmallestPackage)
        error = u"升级包太小"_s;
    else if (QString::fromLatin1(hash.result().toHex()) != m_sha)
        error = u"升级包校验值不符"_s;
    *stopped = m_stopped;
    reply->deleteLater();
    return error;
}

bool PackageDownload::finish(const Outcome& o, const QString& home, Prompter& prompt,
                             const std::function<bool(const QString& file)>& launch)
{
    // A failed or stopped download only shows the failure notice.
    if (!o.ok) {
        prompt.info(kPackageFailed, kPackageFailedTitle);
        return false;
    }
    // An empty launch makes a yes return false, and the package stays in place.
    if (prompt.ask(u"已成功下载升级程序,是否关闭系统进行升级！"_s, u"下载升级程序成功"_s))
        return launch && launch(o.file);
    prompt.info(u"你没有进行升级！如要升级可以到["_s + QDir::toNativeSeparators(home) + u"]中运行[升级包.exe]升级！"_s,
                u"手工升级"_s);
    return false;
}

} // namespace clgl
