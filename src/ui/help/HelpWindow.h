#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace clgl {

// "软件使用帮助": the user guide shipped with the program, with its contents on the left and a search
// above the text.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // The guide's address inside the program.
    static QString guideSource();
    // Whether the guide is there to be shown.
    static bool guideExists();

    // Goes to the next place holding the text, from the top again after the last; false when none.
    bool find(const QString& text);
    // Shows the chapter of a contents entry.
    void showChapter(QTreeWidgetItem* item);

    QTreeWidget* contents() const { return m_contents; }
    QTextBrowser* browser() const { return m_browser; }
    QLineEdit* searchBox() const { return m_search; }
    QLabel* searchResult() const { return m_result; }

private:
    void fillContents();

    QTreeWidget* m_contents;
    QTextBrowser* m_browser;
    QLineEdit* m_search;
    QLabel* m_result;
};

} // namespace clgl
