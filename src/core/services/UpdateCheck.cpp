#include "services/UpdateCheck.h"

#include "session/Prompter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>

namespace clgl {

namespace {

constexpr qint64 kVersionFileCap = 64 * 1024;
constexpr qint64 kPackageCap = 512LL * 1024 * 1024;
constexpr qint64 kSmallestPackage = 20 * 1024;
constexpr int kTimeoutMs = 30000;

struct Fetched {
    int status = 0;
    QByteArray body;
};

// GET of a small file as a whole; status 0 when it failed or grew past cap.
Fetched fetch(const QUrl& url, qint64 cap)
{
    QNetworkAccessManager net;
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = net.get(request);
    Fetched f;
    bool tooBig = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        f.body += reply->readAll();
        if (f.body.size() > cap) {
            tooBig = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (reply->isOpen())
        f.body += reply->readAll();
    f.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (tooBig || reply->error() != QNetworkReply::NoError)
        f.status = 0;
    reply->deleteLater();
    return f;
}

} // namespace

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

UpdateCheck::Result UpdateCheck::run(bool ask)
{
    Result r;
    r.ownVersion = m_own;
    const QString saved = QDir(m_home).filePath(kSavedVersionFile);
    if (m_base.isValid() && !m_base.isEmpty()) {
        const Fetched f = fetch(m_base.resolved(QUrl(kVersionFileName)), kVersionFileCap);
        const VersionFile file = VersionFile::parse(f.body);
        // Only a whole 200 answer that reads as a version file replaces the saved copy; an error page
        // leaves the copy of the last good check.
        if (f.status == 200 && !f.body.isEmpty() && file.isVersionFile()) {
            QSaveFile out(saved);
            if (out.open(QIODevice::WriteOnly) && out.write(f.body) == f.body.size() && out.commit())
                r.serverVersion = file.version();
        }
    }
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
    if (r.serverVersion.isEmpty() || compareVersions(r.serverVersion, m_own) <= 0)
        return r;
    r.newer = true;
    QString number = r.serverVersion.trimmed();
    if (number.startsWith(u'V') || number.startsWith(u'v'))
        number = number.mid(1).trimmed();
    r.question = u"系统检测到新版本的软件,版本号是V"_s + number + u",更新"_s + file.description() + u"是否进行升级？"_s;
    r.packageUrl = m_base.resolved(QUrl(file.packageAddress()));
    r.packageSha256 = file.packageSha256();
    if (ask)
        r.accepted = m_prompt.ask(r.question);
    return r;
}

PackageDownload::PackageDownload(QString home, QUrl url, QString sha256, QObject* parent)
    : QObject(parent)
    , m_home(std::move(home))
    , m_url(std::move(url))
    , m_sha(sha256.trimmed().toLower())
{
}

void PackageDownload::stop()
{
    m_stopped = true;
    emit stopRequested();
}

PackageDownload::Outcome PackageDownload::run()
{
    Outcome o;
    const QString target = QDir(m_home).filePath(kPackageFile);
    const QString temp = target + u".part"_s;
    static const QRegularExpression hex(u"^[0-9a-f]{64}$"_s);
    if (!hex.match(m_sha).hasMatch()) {
        o.error = u"版本文件没有给出升级包的校验值"_s;
        return o;
    }
    if (!m_url.isValid() || !(m_url.scheme() == u"http"_s || m_url.scheme() == u"https"_s)) {
        o.error = u"升级包地址不正确"_s;
        return o;
    }
    QFile::remove(temp);
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        o.error = out.errorString();
        return o;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QNetworkAccessManager net;
    QNetworkRequest request(m_url);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = net.get(request);
    qint64 received = 0;
    qint64 total = -1;
    bool failed = false;
    QEventLoop loop;
    connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        total = length.isValid() ? length.toLongLong() : -1;
        emit progress(received, total);
    });
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        const QByteArray chunk = reply->readAll();
        received += chunk.size();
        hash.addData(chunk);
        if (received > kPackageCap || out.write(chunk) != chunk.size()) {
            failed = true;
            reply->abort();
            return;
        }
        emit progress(received, total);
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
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
    if (m_stopped)
        o.stopped = true;
    else if (failed || reply->error() != QNetworkReply::NoError)
        o.error = reply->errorString();
    else if (status != 200)
        o.error = u"HTTP %1"_s.arg(status);
    else if (length.isValid() && received != length.toLongLong())
        o.error = u"升级包不完整"_s;
    else if (received <= kSmallestPackage)
        o.error = u"升级包太小"_s;
    else if (QString::fromLatin1(hash.result().toHex()) != m_sha)
        o.error = u"升级包校验值不符"_s;
    reply->deleteLater();
    if (o.stopped || !o.error.isEmpty()) {
        QFile::remove(temp);
        return o;
    }
    QFile::remove(target);
    if (!QFile::rename(temp, target)) {
        QFile::remove(temp);
        o.error = u"无法写入 "_s + QDir::toNativeSeparators(target);
        return o;
    }
    o.ok = true;
    o.file = target;
    return o;
}

bool PackageDownload::finish(const Outcome& o, const QString& home, Prompter& prompt,
                             const std::function<bool(const QString& file)>& launch)
{
    if (!o.ok) {
        prompt.info(kPackageFailed, kPackageFailedTitle);
        return false;
    }
    if (prompt.ask(u"已成功下载升级程序,是否关闭系统进行升级！"_s, u"下载升级程序成功"_s))
        return launch && launch(o.file);
    prompt.info(u"你没有进行升级！如要升级可以到["_s + QDir::toNativeSeparators(home) + u"]中运行[升级包.exe]升级！"_s,
                u"手工升级"_s);
    return false;
}

} // namespace clgl
