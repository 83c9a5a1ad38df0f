/*
 * Builds the frame once from the menu tables, then only shows, hides and renames what it built.
 * buildMenus makes one action per menuEntries() entry, stored in m_tools at that entry's index,
 * and applyMenuState walks the same table by index. A tool shows when the MenuState flags it and
 * the command filter accepts its key. Stray tool-bar separators are then hidden, and so is each
 * menu left with no visible entry. Each tool emits commandTriggered with its key, and the window
 * runs nothing itself.
 */
#include "ui/shell/MainWindow.h"

#include "session/MenuLayout.h"
#include "ui/widgets/AppIcons.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace clgl {

QString MainWindow::formCaption()
{
    return mainFormCaption();
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    AppIcons::install(); // the icon theme before the first tool-bar icon
    setObjectName(u"MDIfrm"_s);
    m_mdi = new QMdiArea(this);
    m_mdi->setViewMode(QMdiArea::SubWindowView);
    m_mdi->setBackground(QColor(0xE9, 0xEE, 0xF2));
    setCentralWidget(m_mdi);
    // The object name comes from toolBarBand, the same name buildMenus compares entry bands
    // against.
    m_toolBar = addToolBar(u"tolbar"_s);
    m_toolBar->setObjectName(toolBarBand());
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setMovable(false);
    m_status = new QLabel(this);
    m_status->setObjectName(statusBand());
    // A stretch of 1 lets the label fill the status bar; its visibility follows the status tool in
    // applyMenuState.
    statusBar()->addPermanentWidget(m_status, 1);
    buildMenus();
    resize(1100, 720);
}

void MainWindow::buildMenus()
{
    // Menu-bar items come first so m_bands holds every menu before the entries look up their band.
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
            a = e.separator ? m_toolBar->addSeparator()
                            : m_toolBar->addAction(e.buttonText.isEmpty() ? e.caption : e.buttonText);
            if (!e.separator) {
                a->setToolTip(e.caption);
                a->setIcon(AppIcons::toolIcon(e.key));
            }
        } else if (e.band == statusBand()) {
            // The status entry gets an action placed nowhere, so m_tools keeps one action per
            // entry index; its visibility drives the status label.
            a = new QAction(this);
        } else if (QMenu* menu = m_bands.value(e.band)) {
            a = e.separator ? menu->addSeparator() : menu->addAction(e.caption);
        } else {
            // An entry whose band names no menu also gets an unplaced action, keeping the indexes
            // aligned.
            a = new QAction(this);
        }
        a->setObjectName(e.key);
        a->setProperty("band", e.band);
        a->setProperty("toolId", e.id);
        m_tools.push_back(a);
        // Separators without a key are reached only by id; if two entries share a key, the later
        // action wins.
        if (!e.key.isEmpty())
            m_byKey.insert(e.key, a);
        m_byId.insert(e.id, a);
        // Separators and the status tool emit nothing; the key is captured by value for the
        // lambda.
        if (!e.separator && e.band != statusBand()) {
            const QString key = e.key;
            connect(a, &QAction::triggered, this, [this, key] { emit commandTriggered(key); });
        }
    }
}

void MainWindow::setCommandFilter(std::function<bool(const QString&)> hasCommand)
{
    // Reapplies the current state so the new filter takes effect at once.
    m_hasCommand = std::move(hasCommand);
    applyMenuState(m_state);
}

void MainWindow::applyMenuState(const MenuState& st)
{
    m_state = st;
    const auto& entries = menuEntries();
    // A state with fewer tool flags than entries hides the rest, because an index past st.tools
    // counts as off.
    for (size_t i = 0; i < entries.size() && i < m_tools.size(); ++i) {
        QAction* a = m_tools[i];
        const MenuEntry& e = entries[i];
        // Separators and the status tool bypass the filter; separators are tidied afterwards.
        const bool command = e.separator || e.band == statusBand() || hasCommand(e.key);
        a->setVisible(i < st.tools.size() && st.tools[i] && command);
        // Tool-bar buttons keep their built text; other tools take a changed caption from
        // st.captions, else the built caption.
        if (!e.separator && !e.key.isEmpty() && e.band != toolBarBand())
            a->setText(st.captions.value(e.key, e.caption));
    }
    // Separators are settled before menu visibility, and menus only after every entry's visibility
    // is known.
    hideStraySeparators();
    updateMenuVisibility();
    m_toolBar->setVisible(st.toolBar);
    if (QAction* status = m_byId.value(statusToolId()))
        m_status->setVisible(status->isVisible());
    // An empty caption leaves the window title as it is.
    if (!st.windowCaption.isEmpty())
        setWindowTitle(st.windowCaption);
}

// A tool-bar separator stands only between two visible buttons.
void MainWindow::hideStraySeparators()
{
    const auto& entries = menuEntries();
    QAction* pending = nullptr; // a separator after the last visible button
    bool button = false;
    for (size_t i = 0; i < entries.size() && i < m_tools.size(); ++i) {
        if (entries[i].band != toolBarBand())
            continue;
        QAction* a = m_tools[i];
        // Each separator is hidden first and shown again only when a visible button follows it.
        // With button A shown, two wanted separators, B hidden and C shown, the first separator is
        // pending and C shows it. The second stays hidden because one is already pending. A
        // leading or trailing separator stays hidden.
        if (entries[i].separator) {
            const bool wanted = a->isVisible();
            a->setVisible(false);
            if (wanted && button && !pending)
                pending = a;
        } else if (a->isVisible()) {
            if (pending)
                pending->setVisible(true);
            pending = nullptr;
            button = true;
        }
    }
}

// A menu of the menu bar shows when the build shows it and it has a visible entry.
void MainWindow::updateMenuVisibility()
{
    for (auto it = m_menus.cbegin(); it != m_menus.cend(); ++it) {
        bool entry = false;
        if (const MenuBarItem* m = findMenuBarItem(it.key())) {
            if (QMenu* menu = m_bands.value(m->band)) {
                // Report entries added by setReportMenu count here too, since the whole menu is
                // scanned.
                for (const QAction* a : menu->actions())
                    entry = entry || (!a->isSeparator() && a->isVisible());
            }
        }
        it.value()->setVisible(m_state.menuVisible(it.key()) && entry);
    }
}

void MainWindow::setToolVisible(const QString& bandName, const QString& key, bool visible)
{
    MenuState st = m_state;
    // With no tool flags the state starts all hidden, so the one tool set here is the only one
    // shown.
    if (st.tools.empty())
        st.setAll(false);
    // The caption is cleared so reapplying does not retitle the window.
    st.windowCaption.clear();
    // A menu-bar key is set in the menu-bar band. Otherwise an empty band falls back to the band
    // stored on the action when it was built.
    if (m_menus.contains(key))
        st.setTool(menuBarBand(), key, visible);
    else
        st.setTool(bandName.isEmpty() && m_byKey.value(key) ? m_byKey.value(key)->property("band").toString()
                                                            : bandName,
                   key, visible);
    applyMenuState(st);
}

void MainWindow::hideAllTools()
{
    // A fresh state with an empty caption, so the window title stays.
    MenuState st;
    st.setAll(false);
    st.toolBar = false;
    applyMenuState(st);
}

QStringList MainWindow::visibleKeys() const
{
    QStringList out;
    const auto& entries = menuEntries();
    // Each visible menu lists its key, then its visible entries in table order. Tool-bar keys
    // follow with the band name and a colon in front.
    for (const MenuBarItem& m : menuBarItems()) {
        QAction* menu = m_menus.value(m.key);
        if (!menu || !menu->isVisible())
            continue;
        out << m.key;
        for (size_t i = 0; i < entries.size(); ++i) {
            const MenuEntry& e = entries[i];
            if (e.band == m.band && !e.separator && !e.key.isEmpty() && m_tools[i]->isVisible())
                out << e.key;
        }
    }
    // isVisibleTo checks the tool bar's own state, so the list holds even while the main window is
    // not shown.
    if (m_toolBar->isVisibleTo(this)) {
        for (size_t i = 0; i < entries.size(); ++i) {
            const MenuEntry& e = entries[i];
            if (e.band == toolBarBand() && !e.separator && !e.key.isEmpty() && m_tools[i]->isVisible())
                out << toolBarBand() + QLatin1Char(':') + e.key;
        }
    }
    return out;
}

void MainWindow::setReportMenu(const std::vector<ReportMenuItem>& items)
{
    if (items.empty())
        return;
    QMenu* menu = m_bands.value(reportMenuBand());
    // Without a report band there is nothing to refill.
    if (!menu)
        return;
    menu->setTitle(u"报表输出"_s);
    for (QAction* a : menu->actions()) {
        menu->removeAction(a);
        a->deleteLater();
    }
    // Report entries are not added to m_tools, so applyMenuState leaves them alone; each shows
    // only when its key has a command.
    for (const ReportMenuItem& r : items) {
        QAction* a = menu->addAction(r.caption);
        a->setObjectName(r.key);
        a->setVisible(hasCommand(r.key));
        const QString key = r.key;
        connect(a, &QAction::triggered, this, [this, key] { emit commandTriggered(key); });
    }
    // The menu's own visibility is recomputed because its entries changed.
    updateMenuVisibility();
}

void MainWindow::startupState()
{
    applyMenuState(startupMenuState());
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    // A listener may ignore the event to keep the window open; only an accepted close reaches the
    // base handler.
    emit closing(e);
    if (e->isAccepted())
        QMainWindow::closeEvent(e);
}

} // namespace clgl
