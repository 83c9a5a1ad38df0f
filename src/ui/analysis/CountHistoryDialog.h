/*
 * Declares the stocktaking history dialog. Its controls are reachable through accessors, and
 * request() and query() can be called without the buttons.
 */
#pragma once

#include "analysis/Stocktaking.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace clgl {

class MaterialBox;
class ResultTableModel;
struct Session;

// The stocktaking history "查历史盘点": counts by year, month or day of a date, or of one material.
class CountHistoryDialog : public QDialog {
    Q_OBJECT
public:
    explicit CountHistoryDialog(Session& s, QWidget* parent = nullptr);

    CountHistoryQuery request() const;
    bool query();
    void byMaterial(bool on);

    QDateEdit* dateEdit() const { return m_date; }
    QCheckBox* yearBox() const { return m_year; }
    QCheckBox* monthBox() const { return m_month; }
    QCheckBox* dayBox() const { return m_day; }
    QLabel* periodLabel() const { return m_period; }
    MaterialBox* materialBox() const { return m_material; }
    ResultTableModel* model() const { return m_model; }

private:
    // Recomputes the period label from request(); runs on every date or box change.
    void updatePeriod();

    Session& m_s;
    // Mutually exclusive with m_byMaterial as radio buttons of one parent; checked when the dialog
    // opens.
    QRadioButton* m_byDate = nullptr;
    QRadioButton* m_byMaterial = nullptr;
    // Shared by both modes: disabled, but still read by request(), while the material mode is on.
    QDateEdit* m_date = nullptr;
    QCheckBox* m_year = nullptr;
    QCheckBox* m_month = nullptr;
    QCheckBox* m_day = nullptr;
    QLineEdit* m_materialEdit = nullptr;
    MaterialBox* m_material = nullptr;
    QLabel* m_period = nullptr;
    ResultTableModel* m_model = nullptr;
};

} // namespace clgl
