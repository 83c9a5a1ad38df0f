/*
 * Guards every file the program writes or imports. A path is first resolved through its links to
 * the file a write would actually reach. That resolved path is then checked against the program's
 * own files (settings and template files in the home folder, the executables, the local database
 * with its side files). It is also checked against any existing file whose first bytes mark a
 * database, journal or dump. writeOutputFile runs that check, lets a caller's writer fill a new
 * temporary file beside the target, checks again, and renames the temporary onto the target.
 * OwnFiles carries the home folder and database path that every check compares against.
 */
#include "util/OutputFile.h"

#include "session/ConnectionSettings.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// The path a write to `file` reaches: links followed (a dangling one to where it points), the folder
// made canonical. Empty when the links go round in a circle.
QString resolvedPath(const QString& file)
{
    QString path = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    // Follows one link per pass: for a chain a → b → c it takes two passes and ends with path at
    // c, which need not exist.
    for (int hops = 0; QFileInfo(path).isSymLink(); ++hops) {
        // More than 40 links in a row is taken as a loop and yields the empty path, which every
        // caller refuses.
        if (hops == 40)
            return {};
        const QString target = QFile::symLinkTarget(path);
        if (target.isEmpty())
            return {};
        path = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    }
    const QFileInfo fi(path);
    // Only the folder is made canonical because the file itself may not exist yet;
    // canonicalFilePath is empty for a missing folder, and then the plain absolute folder is used.
    const QString dir = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((dir.isEmpty() ? fi.absolutePath() : dir) + u'/' + fi.fileName());
}

QString sameCase(const QString& path)
{
#ifdef Q_OS_WIN
    // Windows paths compare without case, so both sides of a comparison are lowered there;
    // elsewhere case counts.
    return path.toLower();
#else
    return path;
#endif
}

// target must already be resolved; each own path is resolved the same way before comparing, so a
// link to the database or the home folder matches too.
bool isOwnFile(const OwnFiles& own, const QString& target)
{
    if (!own.database.isEmpty()) {
        const QString db = sameCase(resolvedPath(own.database));
        // The database and the side files sharing its name, e.g. data.db-wal or data.db-journal
        // beside data.db.
        for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s, u"-journal"_s}) {
            if (sameCase(target) == db + suffix)
                return true;
        }
    }
    const QString folder = QFileInfo(target).absolutePath();
    // The name is lowered so SET.INI matches set.ini on any platform, while the folder is compared
    // exactly as resolved.
    const QString name = QFileInfo(target).fileName().toLower();
    if (!own.home.isEmpty() && folder == resolvedPath(own.home)) {
        static const QStringList names = {u"set.ini"_s, u"login.ini"_s, u"reg.ini"_s};
        if (names.contains(name) || name.endsWith(u".lmk"_s))
            return true;
    }
    // Without an application object the program's own paths are unknown and only the database and
    // home checks apply.
    if (QCoreApplication::instance()) {
        if (target == resolvedPath(QCoreApplication::applicationFilePath()))
            return true;
        static const QStringList programs = {u"clgl"_s, u"clgl-admin"_s, u"clgl.exe"_s, u"clgl-admin.exe"_s};
        if (folder == resolvedPath(QCoreApplication::applicationDirPath()) && programs.contains(name))
            return true;
    }
    return false;
}

} // namespace

OwnFiles OwnFiles::of(const Session& s)
{
    return {s.home, s.db.params().file};
}

OwnFiles OwnFiles::ofHome(const QString& home)
{
    OwnFiles own{home, {}};
    // Only a readable set.ini with network off yields a database path; otherwise database stays
    // empty and only the home and program checks apply.
    if (const auto settings = readSetIni(home); settings && !settings->network)
        own.database = connectionParams(*settings, home).file;
    return own;
}

bool looksLikeDatabase(const QString& file)
{
    QFile f(file);
    // A file that cannot be opened counts as not a database.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Only the first 32 bytes are read; a shorter file simply fails each prefix test.
    const QByteArray head = f.read(32);
    static const QByteArray walMagic1 = QByteArray::fromHex("377f0682");
    static const QByteArray walMagic2 = QByteArray::fromHex("377f0683");
    static const QByteArray journalMagic = QByteArray::fromHex("d9d505f920a163d7");
    // The text prefix includes its terminating zero byte, hence the explicit length of 16.
    return head.startsWith(QByteArrayView("SQLite format 3\0", 16)) || head.startsWith("PGDMP") ||
           head.startsWith(walMagic1) || head.startsWith(walMagic2) || head.startsWith(journalMagic) ||
           head.startsWith("--\n-- PostgreSQL database dump");
}

QString refuseOutputFile(const OwnFiles& own, const QString& file)
{
    if (file.trimmed().isEmpty())
        return u"没有指定输出文件"_s;
    // Checks run on the resolved path while messages show the name as the user gave it, with
    // native separators.
    const QString target = resolvedPath(file);
    const QString shown = QDir::toNativeSeparators(file);
    if (target.isEmpty())
        return u"文件链接无法解析: "_s + shown;
    if (isOwnFile(own, target))
        return u"不能写入程序自己的文件: "_s + shown;
    // Only an existing regular file is sniffed; a new name passes this test.
    if (QFileInfo(target).isFile() && looksLikeDatabase(target))
        return u"不能写入数据库或备份文件: "_s + shown;
    return {};
}

// Same checks and order as refuseOutputFile, except that a blank name is not refused here.
QString refuseInputFile(const OwnFiles& own, const QString& file)
{
    const QString target = resolvedPath(file);
    const QString shown = QDir::toNativeSeparators(file);
    if (target.isEmpty())
        return u"文件链接无法解析: "_s + shown;
    if (isOwnFile(own, target))
        return u"不能导入程序自己的文件: "_s + shown;
    if (QFileInfo(target).isFile() && looksLikeDatabase(target))
        return u"不能导入数据库或备份文件: "_s + shown;
    return {};
}

QString refuseOutputFile(const Session& s, const QString& file)
{
    return refuseOutputFile(OwnFiles::of(s), file);
}

bool writeOutputFile(const OwnFiles& own, const QString& file, const std::function<QString(const QString& temp)>& write,
                     QString* error, const OutputOptions& options)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (const QString why = refuseOutputFile(own, file); !why.isEmpty())
        return fail(why);
    const QString target = resolvedPath(file);
    const QString shown = QDir::toNativeSeparators(file);
    // With replace off an existing target fails early; the rename below checks once more.
    if (!options.replace && QFileInfo(target).exists())
        return fail(u"文件已经存在: "_s + shown);
    // The temporary sits beside the resolved target, e.g. out.pdf.part- plus twelve hex digits of
    // a fresh UUID, so the rename stays within one folder.
    const QString temp = target + u".part-"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
    {
        QFile f(temp);
        // NewOnly fails rather than open a file that already has this name, so the writer never
        // fills a file it did not create.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return fail(u"无法写入 "_s + QDir::toNativeSeparators(temp) + u": "_s + f.errorString());
        // The file closes at the block's end, empty with its mode set, before the writer reopens
        // it by name.
        f.setPermissions(options.permissions);
    }
    const QString written = write(temp);
    if (!written.isEmpty()) {
        QFile::remove(temp);
        return fail(written);
    }
    // Checked again at the last moment: a database or a link may have taken the name meanwhile.
    if (const QString why = refuseOutputFile(own, target); !why.isEmpty()) {
        QFile::remove(temp);
        return fail(why);
    }
    // QFile::rename never replaces a file; std::rename replaces it in one step.
    const bool placed =
        options.replace ? std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) == 0
                        : QFile::rename(temp, target);
    if (!placed) {
        QFile::remove(temp);
        // With replace off a failed rename over an existing target reads as already existing; any
        // other failure is a plain write failure.
        return fail(QFileInfo(target).exists() && !options.replace ? u"文件已经存在: "_s + shown
                                                                   : u"无法写入文件: "_s + shown);
    }
    return true;
}

} // namespace clgl
