/*
 * Searches the payee directory for one payee type and lets the user take one entry. search fills
 * m_lines and the list widget together, so list row i shows m_lines[i]; onOk maps the current row
 * back to that entry and accepts, leaving chosen() as it was, empty at first, when no valid row is
 * current.
 */
#include "ui/widgets/PayeeSearchDialog.h"

#include "session/Session.h"
#include "ui/widgets/Guard.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

PayeeSearchDialog::PayeeSearchDialog(Session& s, int type, const QString& text, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_type(type)
    , m_text(new QLineEdit(text, this))
    , m_list(new QListWidget(this))
{
    setObjectName(u"PayeeSearchDialog"_s);
    setWindowTitle(u"查询"_s);
    auto* find = new QPushButton(u"查询(&F)"_s, this);
    find->setObjectName(u"find"_s);
    // Stops this button from acting as the default, so Enter in the text box searches only through
    // returnPressed.
    find->setAutoDefault(false);
    auto* ok = new QToolButton(this);
    ok->setObjectName(u"ok"_s);
    ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ok->setToolTip(u"确定"_s);
    auto* cancel = new QToolButton(this);
    cancel->setObjectName(u"cancel"_s);
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    cancel->setToolTip(u"取消"_s);

    auto* top = new QHBoxLayout;
    top->addWidget(m_text, 1);
    top->addWidget(find);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(m_list, 1);
    lay->addLayout(bottom);
    resize(360, 360);

    connectGuarded(find, &QPushButton::clicked, this, m_s.prompt, &PayeeSearchDialog::search);
    connectGuarded(m_text, &QLineEdit::returnPressed, this, m_s.prompt, &PayeeSearchDialog::search);
    connectGuarded(m_list, &QListWidget::itemDoubleClicked, this, m_s.prompt, &PayeeSearchDialog::onOk);
    connectGuarded(ok, &QToolButton::clicked, this, m_s.prompt, &PayeeSearchDialog::onOk);
    connectGuarded(cancel, &QToolButton::clicked, this, m_s.prompt, &PayeeSearchDialog::reject);
}

void PayeeSearchDialog::search()
{
    // Clearing first keeps the list and m_lines the same length; empty text is still passed to
    // searchDirectory.
    m_list->clear();
    m_lines = searchDirectory(m_s.db, m_type, m_text->text());
    for (const DirectoryLine& l : m_lines)
        m_list->addItem(l.display());
}

void PayeeSearchDialog::onOk()
{
    const int row = m_list->currentRow();
    // The range test covers no current row (-1) and a list out of step with m_lines.
    if (row >= 0 && row < int(m_lines.size()))
        m_chosen = m_lines[size_t(row)];
    accept();
}

} // namespace clgl
