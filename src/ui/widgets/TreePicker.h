#pragma once

#include <QDialog>
#include <QPointer>
#include <QSize>

#include <type_traits>

class QTreeWidget;
class QTreeWidgetItem;

namespace clgl {

struct Session;

// The shape every tree picker shares (warehouses, projects, staff, suppliers): an optional heading, the
// tree, a hint and the buttons under it, Enter on a node as a double-click, and one instance per session
// that is only hidden between uses so its tree stays loaded. A kind loads the tree and says which node is
// a choice; it keeps what was chosen.
class TreePicker : public QDialog {
    Q_OBJECT
public:
    struct Shape {
        QString objectName;     // `WarehousePicker`, …
        QString title;          // "选择仓库", …
        QString heading;        // a larger title above the tree; none when empty
        QString hint;           // "双击选择…并退出本窗口"
        QString refreshCaption; // "刷 新" or "刷新"
        QSize size;
        bool offersNew = false; // a "新建" button that calls onNew()
    };

    TreePicker(Session& s, Shape shape, QWidget* parent);

    QTreeWidget* tree() const { return m_tree; }

    // The loader: fills the tree afresh ("刷 新" and the first showing).
    virtual void reload() = 0;
    // A single click on a node (loading its children the first time, remembering a name, …).
    virtual void click(QTreeWidgetItem*) {}
    // A double-click or Enter: a node that is a choice is kept and the picker hides.
    virtual void choose(QTreeWidgetItem* item) = 0;
    virtual void onNew() {}

protected:
    // The one picker of this kind for the session.
    template <class Picker> static QPointer<Picker>& instance()
    {
        static QPointer<Picker> p;
        return p;
    }
    // Shows the one picker of this kind for the session modally and hands back a copy of its choice().
    template <class Picker> static auto pickWith(Session& s, QWidget* parent)
    {
        QPointer<Picker>& p = instance<Picker>();
        static Session* owner = nullptr;
        if (!p || owner != &s) {
            delete p.data();
            p = new Picker(s, parent);
            owner = &s;
        }
        static_cast<TreePicker*>(p.data())->beforePick();
        p->exec();
        std::remove_cvref_t<decltype(p->choice())> c = p->choice();
        if (closing(s))
            delete p.data();
        return c;
    }

    // Before each pick() shows the picker.
    virtual void beforePick() {}
    // Escape pressed: before the dialog hides.
    virtual void escaped() {}

    void keyPressEvent(QKeyEvent* e) override;

    Session& m_s;

private:
    static bool closing(const Session& s);

    QTreeWidget* m_tree;
};

} // namespace clgl
