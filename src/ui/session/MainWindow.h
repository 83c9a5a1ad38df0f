#pragma once

#include <QHash>
#include <QMainWindow>

class QMdiArea;
class QMenu;
class QToolBar;
class QAction;
class QLabel;

namespace clgl {

struct Session;

// MDIfrm: the frame of the program with its menus, tool bar and status band. Every tool is an action
// found by its key (or, for separators without a key, by its id).
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    QMdiArea* mdiArea() const { return m_mdi; }
    QToolBar* toolBar() const { return m_toolBar; }

    QAction* tool(const QString& key) const { return m_byKey.value(key); }
    QAction* toolById(int id) const { return m_byId.value(id); }
    QAction* menuBarTool(const QString& key) const { return m_menus.value(key); }
    QMenu* band(const QString& name) const { return m_bands.value(name); }

    // Shows or hides one tool of a band; unknown keys are ignored.
    void setToolVisible(const QString& band, const QString& key, bool visible);
    void hideAllTools();
    // The keys of the visible tools, menu entries first, then the tool bar ("tolbar:" + key).
    QStringList visibleKeys() const;

    // The state before sign-in: only "打开工程" and "退出系统" of "文件"; the caption says no project is open.
    void startupState();
    static QString formCaption();

signals:
    void commandTriggered(const QString& key);

protected:
    void closeEvent(QCloseEvent* e) override;

signals:
    void closing(QCloseEvent* e);

private:
    void buildMenus();
    QMdiArea* m_mdi;
    QToolBar* m_toolBar;
    QLabel* m_status;
    QHash<QString, QAction*> m_byKey;
    QHash<int, QAction*> m_byId;
    QHash<QString, QAction*> m_menus;  // menu-bar tools by key
    QHash<QString, QMenu*> m_bands;
};

} // namespace clgl
