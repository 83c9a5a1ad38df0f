#pragma once

#include "session/MenuLayout.h"
#include "session/Prompter.h"
#include "support/ModalDialogs.h"
#include "support/TestDatabase.h"
#include "ui/shell/Application.h"
#include "ui/shell/Commands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace clgl::test {

// The texts among these that hold an English word of Qt's standard buttons.
inline QStringList englishWords(const QStringList& texts)
{
    using namespace Qt::StringLiterals;
    static const QRegularExpression english(u"\\b(Yes|No|OK|Ok|Cancel|Apply|Close)\\b"_s);
    QStringList out;
    for (const QString& t : texts) {
        if (english.match(t).hasMatch())
            out << t;
    }
    return out;
}

// The visible buttons of a window whose text (without its "&" mnemonic) holds such a word.
inline QStringList englishButtons(QWidget* window)
{
    using namespace Qt::StringLiterals;
    QStringList texts;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->isVisibleTo(window))
            texts << window->objectName() + u": "_s + b->text().remove(u'&');
    }
    return englishWords(texts);
}

// Closes every modal window that opens while it lives (a project window, a splash) and notes its name,
// so that a window test can follow a sign-in without blocking.
class ModalCloser {
public:
    ModalCloser()
        : m_watcher([this](QWidget& w) {
            m_seen << w.objectName();
            m_english << englishButtons(&w);
            // done() closes a dialog without the closing question some windows ask
            if (auto* d = qobject_cast<QDialog*>(&w))
                d->done(QDialog::Rejected);
            else
                w.close();
        })
    {
    }
    QStringList seen() const { return m_seen; }
    // The English button texts of the windows it closed.
    QStringList english() const { return m_english; }

private:
    QStringList m_seen;
    QStringList m_english;
    ModalWatcher m_watcher;
};

// The keys of a menu build (visibleKeys) as the main window shows them: less the entries and buttons
// whose command is not registered yet and the menus left without an entry; reports: the report menu
// has entries of its own.
inline QStringList withCommands(const QStringList& keys, bool reports = false)
{
    const QString toolBar = toolBarBand() + QLatin1Char(':');
    QStringList entries;
    for (const QString& k : keys) {
        if (findMenuBarItem(k) || programCommands().contains(k.startsWith(toolBar) ? k.mid(toolBar.size()) : k))
            entries << k;
    }
    QStringList out;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const MenuBarItem* m = findMenuBarItem(entries[i]);
        const bool empty =
            m && (i + 1 == entries.size() || findMenuBarItem(entries[i + 1]) || entries[i + 1].startsWith(toolBar));
        if (!empty || (reports && m->band == reportMenuBand()))
            out << entries[i];
    }
    return out;
}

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
