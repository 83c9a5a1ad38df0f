#pragma once

#include "session/Prompter.h"
#include "support/TestDatabase.h"
#include "ui/session/Application.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace clgl::test {

// Closes every modal window that opens while it lives (a project window, a splash) and notes its name,
// so that a window test can follow a sign-in without blocking.
class ModalCloser {
public:
    ModalCloser()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                m_seen << w->objectName();
                // done() closes a dialog without the closing question some windows ask
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->done(QDialog::Rejected);
                else
                    w->close();
            }
        });
        m_timer.start();
    }
    QStringList seen() const { return m_seen; }

private:
    QTimer m_timer;
    QStringList m_seen;
};

// The program on a test database, with scripted messages and recorded desktop openings.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tdb = std::make_unique<TestDatabase>();
        newApplication();
    }
    void TearDown() override
    {
        m_app.reset();
        m_tdb.reset();
    }
    void newApplication()
    {
        m_app.reset();
        m_app = std::make_unique<Application>(m_tdb->home());
        m_app->setPrompter(&m_prompt);
        m_app->setSplashDuration(0);
        m_app->setUrlOpener([this](const QUrl& u) {
            m_opened << u;
            return true;
        });
    }

    std::unique_ptr<TestDatabase> m_tdb;
    ScriptedPrompter m_prompt;
    std::unique_ptr<Application> m_app;
    QList<QUrl> m_opened;
};

} // namespace clgl::test
