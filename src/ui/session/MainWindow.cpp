/*
 * Builds the program's frame: a gray-blue MDI area, a fixed text-only tool bar, a status label and
 * menus built from the menu layout tables. Each layout entry becomes an action that is indexed by
 * key and by id, and menu-bar actions are also indexed by key. Triggering any action that is not a
 * separator emits commandTriggered with its key. setToolVisible, hideAllTools and startupState
 * switch those actions on and off, and visibleKeys reads them back.
 */
#include "ui/session/MainWindow.h"

#include "session/MenuLayout.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace clgl {

QString MainWindow::formCaption()
{
    return QStringLiteral("青杉工程项目材料管理  当前工程:");
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDIfrm"));
    m_mdi = new QMdiArea(this);
    m_mdi->setViewMode(QMdiArea::SubWindowView);
    m_mdi->setBackground(QColor(0xE9, 0xEE, 0xF2));
    setCentralWidget(m_mdi);
    m_toolBar = addToolBar(QStringLiteral("tolbar"));
    m_toolBar->setObjectName(toolBarBand());
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolBar->setMovable(false);
    m_status = new QLabel(this);
    statusBar()->addPermanentWidget(m_status, 1);
    buildMenus();
    resize(1100, 720);
}

void MainWindow::buildMenus()
{
    // Menu-bar menus come first so that m_bands can resolve each entry's band in the next loop.
    for (const MenuBarItem& m : menuBarItems()) {
        QMenu* menu = menuBar()->addMenu(m.caption);
        menu->setObjectName(m.band);
        m_bands.insert(m.band, menu);
        QAction* a = menu->menuAction();
        a->setObjectName(m.key);
        m_menus.insert(m.key, a);
    }
    for (const MenuEntry& e : menuEntries()) {
        QAction* a = nullptr;
        if (e.band == toolBarBand()) {
            // A tool-bar button shows buttonText, or the caption when buttonText is empty.
            a = e.separator ? m_toolBar->addSeparator()
                            : m_toolBar->addAction(e.buttonText.isEmpty() ? e.caption : e.buttonText);
        } else if (e.band == statusBand()) {
            // A status-band entry gets a hidden action that is placed nowhere, only so that it can
            // be found by key and id.
            a = new QAction(this);
            a->setVisible(false);
        } else if (QMenu* menu = m_bands.value(e.band)) {
            a = e.separator ? menu->addSeparator() : menu->addAction(e.caption);
        }
        // An entry whose band matches no menu gets no action and is skipped.
        if (!a)
            continue;
        a->setObjectName(e.key);
        a->setProperty("band", e.band);
        a->setProperty("toolId", e.id);
        if (!e.key.isEmpty() && e.band != toolBarBand())
            m_byKey.insert(e.key, a);
        else if (!e.key.isEmpty())
            m_byKey.insert(e.key, a);
        // A later entry with the same id replaces the earlier one in m_byId.
        m_byId.insert(e.id, a);
        if (!e.separator && e.band != statusBand()) {
            const QString key = e.key;
            // The key is captured by value, so each action emits its own key.
            connect(a, &QAction::triggered, this, [this, key] { emit commandTriggered(key); });
        }
    }
}

void MainWindow::setToolVisible(const QString& bandName, const QString& key, bool visible)
{
    // Entry actions are searched first; menu-bar actions are the fallback, and for them bandName
    // is not checked.
    QAction* a = m_byKey.value(key);
    if (!a) {
        if (QAction* m = m_menus.value(key))
            m->setVisible(visible);
        return;
    }
    // An empty bandName matches any band.
    if (!bandName.isEmpty() && a->property("band").toString() != bandName)
        return;
    a->setVisible(visible);
}

void MainWindow::hideAllTools()
{
    for (QAction* a : std::as_const(m_byId))
        a->setVisible(false);
    for (QAction* a : std::as_const(m_menus))
        a->setVisible(false);
    // The tool bar itself is hidden too, so its buttons stay out of visibleKeys until it is shown
    // again.
    m_toolBar->setVisible(false);
}

QStringList MainWindow::visibleKeys() const
{
    QStringList out;
    // The output follows the order of menuEntries, and a menu entry counts only while the menu-bar
    // action of its band is visible.
    for (const MenuEntry& e : menuEntries()) {
        if (e.separator || e.key.isEmpty() || e.band == statusBand())
            continue;
        QAction* a = m_byKey.value(e.key);
        if (!a || !a->isVisible())
            continue;
        if (e.band == toolBarBand()) {
            // Tool-bar entries count only while the tool bar is shown, and they carry the
            // "tolbar:" prefix.
            if (!m_toolBar->isHidden())
                out << QStringLiteral("tolbar:") + e.key;
            continue;
        }
        const MenuBarItem* m = menuBarItemForBand(e.band);
        if (m && m_menus.value(m->key) && m_menus.value(m->key)->isVisible())
            out << e.key;
    }
    return out;
}

void MainWindow::startupState()
{
    hideAllTools();
    if (QAction* file = m_menus.value(QStringLiteral("mnufile")))
        file->setVisible(true);
    setToolVisible(QStringLiteral("popfile"), QStringLiteral("mifopen"), true);
    setToolVisible(QStringLiteral("popfile"), QStringLiteral("mifexit"), true);
    setWindowTitle(formCaption() + QStringLiteral("(当前未打开工程)"));
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    // Receivers of closing may ignore the event; the base close runs only if the event is still
    // accepted.
    emit closing(e);
    if (e->isAccepted())
        QMainWindow::closeEvent(e);
}

} // namespace clgl
