#pragma once

#include "session/PrintCommand.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QRadioButton;
class QTableWidget;

namespace clgl {

struct Session;

// The rental query "租赁情况查询": on the left the rental and return documents of a kind, on the right
// the rental lines of a kind by material or by state. A double-click on a document opens it for
// modification.
class RentalQueryWindow : public QWidget {
    Q_OBJECT
public:
    explicit RentalQueryWindow(Session& s, QWidget* parent = nullptr);

    void showDocuments();
    void showLinesOfKind();
    void showLinesOfMaterial();
    void showLinesInState(int zt);
    void openDocument(int row);
    // What "打印预览" prints: the current document line.
    PrintSource printSource() const;

    // Opens the modification window of a number; tests replace it.
    static void setEditHook(std::function<void(const QString& code)> hook);

    QComboBox* documentKindBox() const { return m_docKind; }
    QComboBox* rentalKindBox() const { return m_rentalKind; }
    QComboBox* materialBox() const { return m_material; }
    QTableWidget* documents() const { return m_docs; }
    QTableWidget* lines() const { return m_lines; }
    QRadioButton* stateOption(int zt) const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    Session& m_s;
    QComboBox* m_docKind = nullptr;
    QTableWidget* m_docs = nullptr;
    QComboBox* m_rentalKind = nullptr;
    QComboBox* m_material = nullptr;
    QRadioButton* m_states[3] = {}; // zt 0, 1, 2
    QTableWidget* m_lines = nullptr;
};

} // namespace clgl
