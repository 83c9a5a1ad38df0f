#pragma once

#include "session/MenuSet.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <vector>

class QMdiArea;
class QMenu;
class QToolBar;
class QAction;
class QLabel;

namespace clgl {

// MDIfrm: the frame of the program with its menus, tool bar and status band. Every tool is an action
// found by its key (or, for separators without a key, by its id). What is visible is a MenuState
// computed in core; the window only applies it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    QMdiArea* mdiArea() const { return m_mdi; }
    QToolBar* toolBar() const { return m_toolBar; }
    QLabel* statusTool() const { return m_status; }

    QAction* tool(const QString& key) const { return m_byKey.value(key); }
    QAction* toolById(int id) const { return m_byId.value(id); }
    QAction* menuBarTool(const QString& key) const { return m_menus.value(key); }
    QMenu* band(const QString& name) const { return m_bands.value(name); }

    // Which command keys have a command: a tool whose key has none is hidden whatever the menu build
    // says, and so is a menu left without a visible entry. Without a filter every key counts.
    void setCommandFilter(std::function<bool(const QString&)> hasCommand);

    // Applies the menu build: tools, menus, tool bar, status tool, changed captions, window caption.
    void applyMenuState(const MenuState& state);
    const MenuState& menuState() const { return m_state; }
    // Shows or hides one tool of a band; unknown keys are ignored.
    void setToolVisible(const QString& band, const QString& key, bool visible);
    void hideAllTools();
    // The keys of the visible tools as the window shows them, in the form of visibleKeys(MenuState).
    QStringList visibleKeys() const;
    // `reportmenu`: refills "报表输出"; an empty list leaves it as it is.
    void setReportMenu(const std::vector<ReportMenuItem>& items);

    // The state before sign-in: only "打开工程" and "退出系统" of "文件"; the caption says no project is open.
    void startupState();
    static QString formCaption();

signals:
    void commandTriggered(const QString& key);
    void closing(QCloseEvent* e);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenus();
    bool hasCommand(const QString& key) const { return !m_hasCommand || m_hasCommand(key); }
    void hideStraySeparators();
    void updateMenuVisibility();
    QMdiArea* m_mdi;
    QToolBar* m_toolBar;
    QLabel* m_status;
    MenuState m_state;
    std::vector<QAction*> m_tools; // by index into menuEntries()
    QHash<QString, QAction*> m_byKey;
    QHash<int, QAction*> m_byId;
    QHash<QString, QAction*> m_menus; // menu-bar tools by key
    QHash<QString, QMenu*> m_bands;
    std::function<bool(const QString&)> m_hasCommand;
};

} // namespace clgl
