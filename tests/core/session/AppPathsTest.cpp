// The program folder: the option, the environment, the executable's folder, the user's data folder.
#include "session/AppPaths.h"
#include "util/Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

// Sets an environment variable for one scope, restoring what was there.
class EnvValue {
public:
    // The old value and whether the variable was set are saved before it is changed. A null value
    // unsets the variable instead of setting it empty.
    EnvValue(const char* name, const QString& value)
        : m_name(name)
        , m_was(qgetenv(name))
        , m_had(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    ~EnvValue()
    {
        // The variable is restored only if it was set before, so a variable that was set but empty
        // comes back empty, and an unset one stays unset.
        if (m_had)
            qputenv(m_name, m_was);
        else
            qunsetenv(m_name);
    }

private:
    // Holds the caller's pointer, which must outlive the guard; the string literals used here do.
    const char* m_name;
    QByteArray m_was;
    bool m_had;
};

TEST(ProgramFolder, OptionEnvironmentExecutableFolderOrUserData)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir r(root.path());
    // a build tree: bin alone; an installed copy: bin beside share/clgl
    ASSERT_TRUE(r.mkpath(u"build/bin"_s));
    ASSERT_TRUE(r.mkpath(u"usr/bin"_s));
    ASSERT_TRUE(r.mkpath(u"usr/share/clgl"_s));
    // Points the user data location into the temporary root, so the fallback folder is known in
    // advance and lies inside the root.
    const EnvValue data("XDG_DATA_HOME", r.filePath(u"data"_s));
    const QString userData = r.filePath(u"data/"_s + QCoreApplication::applicationName());

    struct Case {
        QString option, env, exeDir, expected;
    };
    // Cases in order of precedence. The option beats the environment, and the environment beats
    // the executable folder. A build tree's bin is used as it is. An installed bin that sits
    // beside share/clgl, or no executable folder at all, falls back to the user data folder.
    const Case cases[] = {
        {r.filePath(u"opt"_s), r.filePath(u"env"_s), r.filePath(u"build/bin"_s), r.filePath(u"opt"_s)},
        {QString(), r.filePath(u"env"_s), r.filePath(u"build/bin"_s), r.filePath(u"env"_s)},
        {QString(), QString(), r.filePath(u"build/bin"_s), r.filePath(u"build/bin"_s)},
        {QString(), QString(), r.filePath(u"usr/bin"_s), userData},
        {QString(), QString(), QString(), userData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.option + u" | "_s + c.env + u" | "_s + c.exeDir).toStdString());
        // For cases with a null env, CLGL_HOME is unset. The guard restores it at the end of each
        // pass.
        const EnvValue home("CLGL_HOME", c.env);
        const QString got = resolveHome(c.option, c.exeDir);
        EXPECT_EQ(got, QDir(c.expected).absolutePath());
        // resolveHome leaves the folder it picks existing.
        EXPECT_TRUE(QDir(got).exists());
    }
    // an installed copy keeps nothing beside itself
    EXPECT_EQ(QDir(r.filePath(u"usr/bin"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST(ProgramVersion, OneNumberInBothForms)
{
    const QString n = versionNumber();
    // versionNumber must be three dotted numbers. programVersion is "V" plus the first two, so
    // "1.4.2" gives "V1.4".
    const auto m = QRegularExpression(u"^(\\d+)\\.(\\d+)\\.\\d+$"_s).match(n);
    ASSERT_TRUE(m.hasMatch()) << n.toStdString();
    EXPECT_EQ(programVersion(), u"V"_s + m.captured(1) + u"."_s + m.captured(2));
}

} // namespace
} // namespace clgl::test
