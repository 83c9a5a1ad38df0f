#pragma once

#include "plans/PlanLine.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableWidget;

namespace clgl {

// The list beside a plan editor ("预算计划列表", "采购计划列表"): five query options, one row per plan,
// double-click to open, a popup menu to open, void or delete.
class PlanListPanel : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString title;       // "预算计划列表"
        QStringList options; // the five option captions
        QStringList columns; // the six column captions
        QStringList actions; // open, void, delete
    };
    PlanListPanel(const Texts& texts, QWidget* parent = nullptr);

    PlanListQuery query() const;
    void setAuthors(const QStringList& authors);
    void showPlans(const std::vector<PlanSummary>& plans);
    void chooseOption(PlanListQuery::Kind kind);

    QTableWidget* table() const { return m_table; }
    QLineEdit* textEdit() const { return m_text; }
    QMenu* menu() const { return m_menu; }
    QString selectedCode() const;

signals:
    void queryRequested();
    void openRequested(const QString& code);
    void voidRequested(const QString& code);
    void deleteRequested(const QString& code);

private:
    QList<QRadioButton*> m_options;
    QLineEdit* m_text;
    QComboBox* m_author;
    QDateEdit* m_date;
    QTableWidget* m_table;
    QMenu* m_menu;
    PlanListQuery::Kind m_kind = PlanListQuery::Kind::All;
};

} // namespace clgl
