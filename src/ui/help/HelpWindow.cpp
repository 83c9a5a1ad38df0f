/*
 * Shows the user guide that is built into the program as a Markdown resource. The constructor
 * registers the resource, loads the guide into the browser and builds a contents tree from the
 * guide's headings. Clicking a contents entry calls showChapter, which looks for the heading's
 * text in the rendered document and scrolls to it. The search box and the find button both call
 * find, which wraps back to the start and counts the matches. The constructor calls guideExists
 * before anything reads the resource, because that call is where the resource is registered.
 */
#include "ui/help/HelpWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The guide's resource lives in a static library: it is registered before its first use.
static void initGuideResources()
{
    Q_INIT_RESOURCE(guide);
}

namespace clgl {

QString HelpWindow::guideSource()
{
    return u"qrc:/guide/index.md"_s;
}

bool HelpWindow::guideExists()
{
    // The static initialiser runs initGuideResources only on the first call. Later calls only
    // check that the file exists.
    static const bool registered = (initGuideResources(), true);
    Q_UNUSED(registered);
    return QFile::exists(u":/guide/index.md"_s);
}

HelpWindow::HelpWindow(QWidget* parent)
    : QDialog(parent)
{
    guideExists(); // registers the guide's resource
    setObjectName(u"frmHelp"_s);
    setWindowTitle(u"软件使用帮助"_s);
    m_contents = new QTreeWidget(this);
    m_contents->setObjectName(u"contents"_s);
    m_contents->setHeaderLabel(u"目录"_s);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(u"guide"_s);
    m_browser->setOpenExternalLinks(true);
    // Relative references inside the guide resolve within the ":/guide" resource folder.
    m_browser->setSearchPaths({u":/guide"_s});
    m_search = new QLineEdit(this);
    m_search->setObjectName(u"search"_s);
    m_search->setPlaceholderText(u"输入要查找的文字"_s);
    auto* findButton = new QPushButton(u"查找"_s, this);
    findButton->setToolTip(u"查找下一处"_s);
    m_result = new QLabel(this);
    auto* close = new QPushButton(u"关闭"_s, this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(u"查找:"_s, this));
    bar->addWidget(m_search, 1);
    bar->addWidget(findButton);
    bar->addWidget(m_result);
    bar->addStretch();
    bar->addWidget(close);
    auto* split = new QSplitter(this);
    split->addWidget(m_contents);
    split->addWidget(m_browser);
    split->setStretchFactor(1, 3);
    split->setSizes({260, 760});
    auto* v = new QVBoxLayout(this);
    v->addLayout(bar);
    v->addWidget(split, 1);

    connect(findButton, &QPushButton::clicked, this, [this] { find(m_search->text()); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { find(m_search->text()); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_contents, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { showChapter(i); });

    // The guide is loaded as Markdown, so each heading renders as a block of its own; showChapter
    // depends on this to find a block whose text equals a contents entry.
    m_browser->setSource(QUrl(guideSource()), QTextDocument::MarkdownResource);
    fillContents();
    resize(1040, 680);
}

void HelpWindow::fillContents()
{
    QFile f(u":/guide/index.md"_s);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // Only headings of one to three "#" become entries. captured(1) holds the hashes and
    // captured(2) holds the title.
    static const QRegularExpression heading(u"^(#{1,3})\\s+(.+)$"_s);
    QTreeWidgetItem* levels[3] = {nullptr, nullptr, nullptr};
    bool fenced = false;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        // A line starting with ``` toggles the fence flag, so "#" lines inside fenced code are not
        // taken as headings.
        if (line.startsWith(u"```"_s))
            fenced = !fenced;
        const auto m = heading.match(line.trimmed());
        if (fenced || !m.hasMatch())
            continue;
        // Example: "## Setup" gives level 1 and hangs under the last level-0 item. If no "#"
        // heading came before it, levels[0] is null and the entry becomes a top-level item.
        const int level = int(m.captured(1).size()) - 1;
        QTreeWidgetItem* parent = level > 0 ? levels[level - 1] : nullptr;
        auto* item =
            parent ? new QTreeWidgetItem(parent, {m.captured(2)}) : new QTreeWidgetItem(m_contents, {m.captured(2)});
        levels[level] = item;
        // The deeper slots are cleared so that a later "###" cannot attach to a section that has
        // already ended.
        for (int l = level + 1; l < 3; ++l)
            levels[l] = nullptr;
    }
    m_contents->expandAll();
}

void HelpWindow::showChapter(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // The chapter's heading from the top of the guide: the first place its text stands alone as a block.
    QTextCursor c(m_browser->document());
    // Each search resumes after the previous match. A match that is only part of a block's text is
    // skipped, and the loop continues until a whole block, trimmed, equals the entry's text.
    while (!(c = m_browser->document()->find(item->text(0), c)).isNull()) {
        if (c.block().text().trimmed() == item->text(0).trimmed())
            break;
    }
    // No block matched the entry, so the view stays where it is.
    if (c.isNull())
        return;
    m_browser->setTextCursor(c);
    m_browser->ensureCursorVisible();
    // The heading at the top of the view.
    m_browser->verticalScrollBar()->setValue(
        int(m_browser->document()->documentLayout()->blockBoundingRect(c.block()).top()));
}

bool HelpWindow::find(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // QTextBrowser::find searches forward from the current cursor. When that fails, the cursor
    // moves to the start and the search runs once more, so the call after the last match finds the
    // first one.
    if (!m_browser->find(t)) {
        m_browser->moveCursor(QTextCursor::Start);
        if (!m_browser->find(t)) {
            m_result->setText(u"没有找到\u201C%1\u201D"_s.arg(t));
            return false;
        }
    }
    int count = 0;
    // The count starts from a fresh cursor at the start of the document, whatever the browser's
    // own cursor is.
    for (QTextCursor c(m_browser->document()); !(c = m_browser->document()->find(t, c)).isNull();)
        ++count;
    m_result->setText(u"共%1处"_s.arg(count));
    return true;
}

} // namespace clgl
