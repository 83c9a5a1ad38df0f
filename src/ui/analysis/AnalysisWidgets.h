#pragma once

#include "ui/analysis/ResultTableModel.h"

#include <QString>
#include <QTableView>

class QLineEdit;
class QWidget;

namespace clgl {

struct Session;

// A read-only result grid: whole rows selected, numbers right-aligned by its model.
QTableView* resultView(ResultTableModel* model, QWidget* parent);

// A read-only box that opens the material picker on double-click and keeps the picked id; it shows the
// material name with its 规格 in parentheses.
class MaterialBox : public QObject {
    Q_OBJECT
public:
    MaterialBox(Session& s, QLineEdit* edit, QObject* parent = nullptr);
    void pick();
    void reset();
    QString clid() const { return m_clid; }
    void setMaterial(const QString& clid, const QString& text);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Session& m_s;
    QLineEdit* m_edit;
    QString m_clid;
};

// Hands the grid's rows to the spreadsheet export; "导出数据不能为空" when it is empty.
void exportGrid(Session& s, const ResultTableModel& model);

using namespace Qt::StringLiterals;
inline const QString kPickMaterialText = u"双击选择材料名称"_s;

} // namespace clgl
