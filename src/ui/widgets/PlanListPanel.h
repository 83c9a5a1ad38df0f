#pragma once

#include "plans/PlanLine.h"
#include "session/Clock.h"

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
    // What a column shows of a listed document.
    enum class Field { Code, Name, Date, Note, Author, Czy };
    struct Texts {
        QString title;       // "预算计划列表"
        QStringList options; // the option captions
        QStringList columns; // the column captions
        QStringList actions; // open, void, delete
        // The query of each option, top to bottom, and what each column shows; a list of another kind of
        // document names its own.
        std::vector<PlanListQuery::Kind> kinds = {PlanListQuery::Kind::ByCode, PlanListQuery::Kind::ByName,
                                                  PlanListQuery::Kind::ByAuthor, PlanListQuery::Kind::ByDate,
                                                  PlanListQuery::Kind::All};
        std::vector<Field> fields = {Field::Code, Field::Name, Field::Date, Field::Note, Field::Author, Field::Czy};
    };
    // The date option starts on the session's today (clock).
    PlanListPanel(const Texts& texts, const Clock& clock, QWidget* parent = nullptr);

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
    std::vector<PlanListQuery::Kind> m_kinds;
    std::vector<Field> m_fields;
};

} // namespace clgl
