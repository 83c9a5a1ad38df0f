#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

namespace clgl {

class Prompter;

// A small modal dialog with one name box and the picture buttons "确定" and "取消": the category-name
// dialog ("类别名称") and the class-name dialog ("材料分类名称"). "确定" hands the text to the
// save function and closes when it succeeded.
class NameDialog : public QDialog {
    Q_OBJECT
public:
    // A failure of the save is shown through `prompt` and the dialog stays open.
    NameDialog(Prompter& prompt, const QString& caption, const QString& label, const QString& text,
               std::function<bool(const QString&)> save, QWidget* parent = nullptr);
    QLineEdit* nameBox() const { return m_name; }
    void confirm();

private:
    Prompter& m_prompt;
    QLineEdit* m_name;
    std::function<bool(const QString&)> m_save;
};

} // namespace clgl
