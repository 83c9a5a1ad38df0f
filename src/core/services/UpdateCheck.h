#pragma once

#include "services/VersionFile.h"
#include "util/Version.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace clgl {

using namespace Qt::StringLiterals;

class Prompter;

inline const QString kVersionFileName = u"材料管理.txt"_s;
inline const QString kSavedVersionFile = u"版本信息.txt"_s;
inline const QString kPackageFile = u"升级包.exe"_s;
inline const QString kPackageFailed = u"下载升级包不成功!请访问我们网站下载安装程序进行安装升级"_s;
inline const QString kPackageFailedTitle = u"升级提示"_s;

// The start-up check: fetches the version file from the update directory within one deadline and a
// size cap, keeps it as the saved copy when it is one (a 200 answer whose first item is a version),
// shows the news of the saved copy and, when the server's version is numerically newer, asks whether
// to upgrade. Redirects are followed only to web addresses.
class UpdateCheck {
public:
    struct Result {
        QString serverVersion; // empty when the fetch failed or gave no version file
        QString ownVersion;
        QString left, right, news; // the notice: the two headings and the news lines
        bool noticeShown = false;
        bool newer = false;
        QString question; // the upgrade question (asked when `ask`)
        bool accepted = false;
        QUrl packageUrl;
        QString packageSha256;
        QString error; // why the version file could not be fetched (empty when it was, or no address)
    };

    // base: the update directory's address (ending with "/"); empty = no fetch, only the saved copy.
    UpdateCheck(QString home, QUrl base, Prompter& prompt);

    void setOwnVersion(const QString& v) { m_own = v; }
    // The time the whole version file may take, however slowly it arrives.
    void setDeadline(int ms) { m_deadlineMs = ms; }
    // The notice window: headings and news.
    void setNotice(std::function<void(const QString& left, const QString& right, const QString& news)> f)
    {
        m_notice = std::move(f);
    }
    // ask = false: compares and forms the question without asking (the scripting entry).
    Result run(bool ask = true);

private:
    QString m_home;
    QUrl m_base;
    Prompter& m_prompt;
    QString m_own;
    int m_deadlineMs = 30000;
    std::function<void(const QString&, const QString&, const QString&)> m_notice;
};

// The download of the upgrade package into the program folder: written to a temporary file, checked
// (a 200 answer, the whole body, more than 20 KB, the SHA-256 the version file announced) and only then
// renamed to "升级包.exe". Anything else, or stop(), leaves no package file.
class PackageDownload : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        bool ok = false;
        bool stopped = false;
        QString file;
        QString error;
    };

    PackageDownload(QString home, QUrl url, QString sha256, QObject* parent = nullptr);
    // Runs the download in a local event loop (the window stays live and can stop it).
    Outcome run();
    void stop();

    // After the download: on success asks whether to close the program and run the package (yes hands it
    // to launch); otherwise tells "升级提示". Returns true when the package was handed to launch.
    static bool finish(const Outcome& o, const QString& home, Prompter& prompt,
                       const std::function<bool(const QString& file)>& launch);

signals:
    // total -1: the size is unknown.
    void progress(qint64 received, qint64 total);
    void stopRequested();

private:
    // Fetches the package into temp; the error, or nothing. *stopped when stop() ended it.
    QString receive(const QString& temp, bool* stopped);

    QString m_home;
    QUrl m_url;
    QString m_sha;
    bool m_stopped = false;
};

} // namespace clgl
