#pragma once

#include <QDialog>

class QTableWidget;

namespace clgl {

struct Session;
class OperatorPicker;

// frmczypz ("操作员设置"): the operators of one project and their rights in it.
class ProjectOperatorsWindow : public QDialog {
    Q_OBJECT
public:
    enum Column { ColNo = 0, ColName, ColNewProject, ColModify, ColFinance, ColId, ColumnCount };

    ProjectOperatorsWindow(Session& s, int xmid, const QString& projectName, QWidget* parent = nullptr);

    QTableWidget* grid() const { return m_grid; }

    void insertRow();  // "添加行"
    void deleteRows(); // "删除行"
    void save();       // "保存"
    // Adds the operators picked in the picker (as the "..." button does after the picker returns).
    void addPicked(const QList<int>& zhids);
    // The "..." button of a row: shows the operator picker.
    void pickOperators();

private:
    void setRow(int row, int zhid, const QString& zh, bool xjgc, bool xgdj, bool cwgn);
    void renumber();
    QList<int> idsInGrid() const;

    Session& m_s;
    int m_xmid;
    QTableWidget* m_grid;
    OperatorPicker* m_picker = nullptr;
};

} // namespace clgl
