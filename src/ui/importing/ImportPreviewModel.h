#pragma once

#include "importing/ImportPlan.h"

#include <QAbstractTableModel>

namespace clgl {

// The preview grid of the import window: the sheet row, the target's fields, and each row's verdict
// ("可导入", or the message of its refusal, in red).
class ImportPreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setPreview(const ImportPreview& p);
    const ImportPreview& preview() const { return m_preview; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ImportPreview m_preview;
};

} // namespace clgl
