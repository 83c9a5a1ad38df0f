#pragma once

#include "db/Database.h"
#include "session/Clock.h"
#include "session/Prompter.h"
#include "session/Session.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace clgl::test {

// The engine the tests run on: CLGL_TEST_ENGINE=sqlite (default) or postgres (server from CLGL_TEST_PG,
// a libpq-style "host=… port=… user=… password=…" text).
Engine testEngine();

// Reads the test binaries' own arguments (the engine, the shared template's folder) and takes them out
// of argv, before the application object sees them; returns the template command among them, if any.
QString takeTestArguments(int& argc, char** argv);
// `--make-template` builds the template database every test of a CTest run copies, `--drop-template`
// removes it: the command's return code. -1 for no command (run the tests).
int templateCommand(const QString& command);

inline const QString kAdminName = u"admin"_s;
inline const QString kAdminPassword = u"Adm1n-Pass"_s;

// A fresh database with every table and the delivered data, in a fresh program folder with set.ini.
// Built once per process and copied per test.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    QString home() const { return m_home.path(); }
    const ConnectionParams& params() const { return m_params; }
    // A new connection to this database (as another seat would open).
    std::unique_ptr<Database> connect() const;

private:
    QTemporaryDir m_home;
    ConnectionParams m_params;
};

// An empty database on the test engine (no tables), for init tests.
class EmptyDatabase {
public:
    EmptyDatabase();
    ~EmptyDatabase();
    QString home() const { return m_home.path(); }
    const ConnectionParams& params() const { return m_params; }

private:
    QTemporaryDir m_home;
    ConnectionParams m_params;
};

// A test with its own database, one open connection, a scripted prompter, a clock set to a fixed day
// and a session signed in as the administrator.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Values of one column over a query's rows, for compact assertions.
    QStringList column(const QString& sql, const QVariantMap& binds = {});

    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<Database> m_db;
    ScriptedPrompter m_prompt;
    FixedClock m_clock{QDate(2026, 8, 27)};
    std::unique_ptr<Session> m_s;
};

} // namespace clgl::test
