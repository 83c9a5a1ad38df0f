/*
 * Shared pieces of the analysis windows: a factory for read-only result grids, MaterialBox, which
 * turns a line edit into a field filled only by the material picker, and exportGrid, which hands a
 * model's rows to the spreadsheet export and opens the file when the user agrees.
 */
#include "ui/analysis/AnalysisWidgets.h"

#include "session/Session.h"
#include "ui/widgets/ColumnFit.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/MaterialPicker.h"
#include "util/XlsxExport.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace clgl {

QTableView* resultView(ResultTableModel* model, QWidget* parent)
{
    auto* v = new QTableView(parent);
    v->setModel(model);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->setDefaultSectionSize(22);
    v->horizontalHeader()->setMinimumSectionSize(60);
    v->horizontalHeader()->setDefaultSectionSize(88);
    ColumnFit::install(v);
    return v;
}

MaterialBox::MaterialBox(Session& s, QLineEdit* edit, QObject* parent)
    : QObject(parent)
    , m_s(s)
    , m_edit(edit)
{
    m_edit->setReadOnly(true);
    // Filled only by the picker: the read-only look, with a tip that says how.
    m_edit->setStyleSheet(u"QLineEdit { background: rgb(240, 246, 255); }"_s);
    m_edit->setToolTip(u"双击选择材料名称"_s);
    // Filtering the edit's own events is how a double-click reaches pick.
    m_edit->installEventFilter(this);
    // Starts with no id and the prompt text shown.
    reset();
}

void MaterialBox::pick()
{
    const PickedMaterial m = MaterialPicker::pickOne(m_s, PickMode::Catalogue, m_edit->window()->windowTitle());
    // An empty id leaves the previous choice unchanged.
    if (m.id.isEmpty())
        return;
    // E.g. name 钢筋 with spec Φ12 shows as 钢筋(Φ12).
    setMaterial(m.id, m.name + u'(' + m.spec + u')');
}

void MaterialBox::reset()
{
    m_clid.clear();
    m_edit->setText(kPickMaterialText);
}

void MaterialBox::setMaterial(const QString& clid, const QString& text)
{
    m_clid = clid;
    m_edit->setText(text);
}

bool MaterialBox::eventFilter(QObject* o, QEvent* e)
{
    // Only double-clicks on an enabled edit are consumed; every other event goes on as usual.
    if (o == m_edit && e->type() == QEvent::MouseButtonDblClick && m_edit->isEnabled()) {
        guard(m_s.prompt, [this] { pick(); });
        return true;
    }
    return QObject::eventFilter(o, e);
}

void exportGrid(Session& s, const ResultTableModel& model)
{
    // An empty table is refused with a message before any file is touched.
    if (model.table().empty()) {
        s.prompt.info(u"导出数据不能为空"_s);
        return;
    }
    const QString path = exportxls(s.home, s.prompt, model.exported());
    // An empty path means declined or failed, and exportxls has already reported a failure.
    if (!path.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace clgl
