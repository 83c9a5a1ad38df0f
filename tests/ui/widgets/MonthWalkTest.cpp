// A month of a site through the real windows, as a new administrator and a new warehouse keeper go
// through it: sign-in, set-up, plans, receipts, site records, issues, a return, a transfer confirmed in
// the second project, a return to a supplier, a change, a count, an analysis with its export, a lease and
// its return, a printed slip and a backup. Every question and message is expected by its step; a dialog
// no step expects fails the walk.

#include "parties/Payees.h"
#include "services/Backup.h"
#include "support/TestDatabase.h"
#include "support/WindowInput.h"
#include "support/XlsxReader.h"
#include "ui/analysis/ResultTableModel.h"
#include "ui/analysis/StockQueryWindow.h"
#include "ui/analysis/StocktakingModel.h"
#include "ui/analysis/StocktakingWindow.h"
#include "ui/operators/AccountTypeNameDialog.h"
#include "ui/operators/AccountTypeWindow.h"
#include "ui/operators/OperatorsWindow.h"
#include "ui/operators/ProjectOperatorsWindow.h"
#include "ui/plans/BudgetPlanWindow.h"
#include "ui/plans/PurchasePlanWindow.h"
#include "ui/projects/ProjectDetailsWindow.h"
#include "ui/projects/ProjectsWindow.h"
#include "ui/projects/WarehousesWindow.h"
#include "ui/rental/LeaseWindow.h"
#include "ui/rental/RentalReturnWindow.h"
#include "ui/services/BackupWindow.h"
#include "ui/shell/LoginWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/ShellTestSupport.h"
#include "ui/siterecords/SiteRecordWindow.h"
#include "ui/stock/DocumentEditDialog.h"
#include "ui/stock/IssueWindow.h"
#include "ui/stock/ReceiptWindow.h"
#include "ui/stock/ReturnToStoreWindow.h"
#include "ui/stock/SupplierReturnWindow.h"
#include "ui/stock/TransferConfirmDialog.h"
#include "ui/stock/TransferWindow.h"
#include "ui/widgets/DepartmentsWindow.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/PayeeDialog.h"
#include "ui/widgets/ReportPreview.h"
#include "util/XlsxExport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

// Fails the walk on a modal window no step expects (and closes it, so the walk goes on).
class UnexpectedDialogs {
public:
    UnexpectedDialogs()
        : m_watcher([this](QWidget& w) {
            if (m_expected.contains(QString::fromLatin1(w.metaObject()->className())))
                return;
            ADD_FAILURE() << "unexpected dialog " << w.metaObject()->className() << " "
                          << w.windowTitle().toStdString();
            if (auto* d = qobject_cast<QDialog*>(&w))
                d->done(QDialog::Rejected);
            else
                w.close();
        })
    {
    }
    // The class of the modal window the next step opens and answers itself.
    void expect(const char* className) { m_expected = QStringList{QString::fromLatin1(className)}; }
    void expectNone() { m_expected.clear(); }

private:
    QStringList m_expected;
    ModalWatcher m_watcher;
};

class MonthWalkTest : public ShellFixture {
protected:
    Session& s() { return *m_app->session(); }
    Database& db() { return *m_app->database(); }
    QVariant scalar(const QString& sql, const QVariantMap& binds = {}) { return db().scalar(sql, binds); }

    // The step asked and said exactly these texts, each question answered by the step.
    void said(const QStringList& texts, const char* step)
    {
        EXPECT_EQ(m_prompt.texts().join(u'|').toStdString(), texts.join(u'|').toStdString()) << step;
        EXPECT_EQ(m_prompt.unanswered(), 0) << step;
        m_prompt.clear();
    }
    void answers(std::initializer_list<bool> a)
    {
        m_prompt.clear();
        m_prompt.setAnswers(a);
    }

    // Signs in through the sign-in window; a modal window shown on the way is handed to `modal`.
    bool signInAs(const QString& name, const QString& password)
    {
        LoginWindow* w = m_app->createLoginWindow();
        w->nameBox()->setText(name);
        w->passwordBox()->setText(password);
        const int r = w->logn();
        delete w;
        return r == 1;
    }
    double kcsl(int xmid, const QString& clid)
    {
        return scalar(u"SELECT kcsl FROM kc WHERE ssgc = :g AND clid = :c"_s, {{u"g"_s, xmid}, {u"c"_s, clid}})
            .toDouble();
    }
    QString clidOf(const QString& spec)
    {
        return scalar(u"SELECT id FROM materialx WHERE spec = :s AND mbid = :m"_s,
                      {{u"s"_s, spec}, {u"m"_s, s().project.mbid}})
            .toString();
    }
    int xmid(const QString& name)
    {
        return scalar(u"SELECT xmid FROM xmb WHERE xmmc = :n"_s, {{u"n"_s, name}}).toInt();
    }
    void openProject(int id, std::initializer_list<bool> a, const QStringList& asked, const char* step)
    {
        m_dialogs.expect("clgl::ProjectsWindow");
        answers(a);
        onModal<ProjectsWindow>([id](ProjectsWindow& w) {
            w.selectProject(id);
            w.onOpen();
        });
        m_app->dispatch(u"mifopen"_s);
        said(asked, step);
        m_dialogs.expectNone();
        EXPECT_EQ(s().project.ssgc, id) << step;
    }

    UnexpectedDialogs m_dialogs;
    QTemporaryDir m_out;
};

TEST_F(MonthWalkTest, AMonthOfASiteThroughTheWindows)
{
    m_prompt.setDefaultAnswer(false);
    // The administrator signs in.
    ASSERT_TRUE(signInAs(kAdminName, kAdminPassword));
    said({}, "admin sign-in");

    // Two warehouses, two projects.
    {
        WarehousesWindow w(s());
        for (const QString& name : {u"一号仓库"_s, u"二号仓库"_s}) {
            w.onAdd();
            w.nameBox()->setText(name);
            w.onConfirm();
        }
        said({}, "warehouses");
    }
    const int ck1 = scalar(u"SELECT id FROM ck WHERE name = '一号仓库'"_s).toInt();
    const int ck2 = scalar(u"SELECT id FROM ck WHERE name = '二号仓库'"_s).toInt();
    for (const auto& [name, prefix, ck, ckmc] :
         {std::tuple{u"滨江花园"_s, u"BJ01"_s, ck1, u"一号仓库"_s}, {u"江北厂房"_s, u"JB02"_s, ck2, u"二号仓库"_s}}) {
        ProjectDetailsWindow w(s(), nullptr, ProjectDetailsWindow::NewProject);
        typeText(w.text(u"xmmc"_s), name);
        typeText(w.text(u"djsb"_s), prefix);
        w.setWarehouse(ck, ckmc);
        answers({false});
        w.onSave();
        said({u"工程新建成功,现在要为该工程配置操作员吗?"_s}, "new project");
    }
    const int p1 = xmid(u"滨江花园"_s);
    const int p2 = xmid(u"江北厂房"_s);
    ASSERT_GT(p1, 0);
    ASSERT_GT(p2, 0);

    // The account type "仓管员" with every menu right, the keeper, and both projects for him.
    int keeper = 0;
    {
        AccountTypeWindow w(s());
        m_dialogs.expect("clgl::AccountTypeNameDialog");
        onModal<AccountTypeNameDialog>([](AccountTypeNameDialog& d) {
            d.nameBox()->setText(u"仓管员"_s);
            d.confirm();
        });
        w.newType();
        m_dialogs.expectNone();
        const int lb = scalar(u"SELECT lb FROM stlx WHERE mc = '仓管员'"_s).toInt();
        ASSERT_GT(lb, 0);
        w.selectType(lb);
        ASSERT_EQ(w.selectedType(), lb);
        answers({true});
        w.grantAll();
        said({u"允许操作所有功能,确定吗?"_s}, "account type");

        OperatorsWindow o(s());
        o.addNew();
        o.nameBox()->setText(u"keeper"_s);
        o.passwordBox()->setText(u"Keeper-Pw1"_s);
        o.typeList()->setCurrentIndex(o.typeList()->findText(u"仓管员"_s));
        o.inEffectBox()->setChecked(true);
        o.save();
        said({}, "operator");
        keeper = scalar(u"SELECT zhid FROM stqx WHERE zh = 'keeper'"_s).toInt();
        ASSERT_GT(keeper, 0);
    }
    for (const auto& [id, name] : {std::pair{p1, u"滨江花园"_s}, {p2, u"江北厂房"_s}}) {
        ProjectOperatorsWindow w(s(), id, name);
        w.addPicked({keeper});
        w.grid()->item(0, ProjectOperatorsWindow::ColModify)->setCheckState(Qt::Checked);
        w.save();
        said({u"配置成功"_s}, "project operators");
    }

    // Signed out; the keeper signs in and opens the first project from the project window.
    m_app->mainWindow()->close();
    newApplication();
    m_dialogs.expect("clgl::ProjectsWindow");
    onModal<ProjectsWindow>([p1](ProjectsWindow& w) {
        w.selectProject(p1);
        w.onOpen();
    });
    ASSERT_TRUE(signInAs(u"keeper"_s, u"Keeper-Pw1"_s));
    m_dialogs.expectNone();
    said({}, "keeper sign-in");
    ASSERT_EQ(s().project.ssgc, p1);
    EXPECT_TRUE(s().project.xgdj);
    EXPECT_TRUE(m_app->findMdiChild(u"FrmRKD"_s)); // the receipt window opens with the project

    // "数据维护": the supplier, a department and its staff member.
    {
        PayeeDialog d(s(), payee::kSupplier, PayeeMode::Add, u"添加供应商"_s);
        typeText(d.field(u"payeename"_s), u"青山建材"_s);
        d.okButton()->click();
        ASSERT_TRUE(d.saved());
        DepartmentsWindow deps(s());
        deps.askName = [](const QString&) { return std::optional<QString>(u"一工区"_s); };
        deps.onAdd();
        PayeeDialog staff(s(), payee::kStaff, PayeeMode::Add, u"添加员工"_s);
        typeText(staff.field(u"payeename"_s), u"张三"_s);
        staff.departmentBox()->setCurrentIndex(staff.departmentBox()->findText(u"一工区"_s));
        staff.onOk();
        ASSERT_TRUE(staff.saved());
        said({}, "parties");
    }
    // Materials of the delivered catalogue, found by their 规格 as the picker finds them.
    const QString rebar = clidOf(u"HRB400 Φ12"_s);
    const QString cement = clidOf(u"P.O 42.5 散装"_s);
    const int gysid = listPayees(s(), payee::kSupplier).at(0).id;
    const Row zhang = db().row(u"SELECT id, bmid FROM pay WHERE type = 0"_s).value();

    // "材料计划管理": a budget, then a purchase plan imported from it with the supplier.
    {
        BudgetPlanWindow w(s());
        pickByName({u"HRB400 Φ12"_s, u"P.O 42.5 散装"_s});
        w.pickMaterials();
        type(*w.grid(), 0, u"jhl"_s, u"10"_s);
        type(*w.grid(), 0, u"jhdj"_s, u"3700"_s);
        type(*w.grid(), 1, u"jhl"_s, u"30"_s);
        type(*w.grid(), 1, u"jhdj"_s, u"420"_s);
        w.nameEdit()->setText(u"一期预算"_s);
        ASSERT_TRUE(w.save());
        said({u"保存成功"_s}, "budget plan");
    }
    QString planCode;
    {
        PurchasePlanWindow w(s());
        w.importBudget(PlanChoice{scalar(u"SELECT min(code) FROM materys"_s).toString(), 0});
        w.nameEdit()->setText(u"一期采购"_s);
        w.setSupplier(u"青山建材"_s, QString::number(gysid));
        planCode = w.codeLabel()->text();
        ASSERT_TRUE(w.save());
        said({u"保存成功"_s}, "purchase plan");
    }

    // "材料入库单" with "导入计划", saved; its slip printed to a PDF file from the preview.
    const QString pdf = QDir(m_out.path()).filePath(u"入库单.pdf"_s);
    QString receiptCode;
    {
        auto* w = qobject_cast<ReceiptWindow*>(m_app->findMdiChild(u"FrmRKD"_s));
        ASSERT_TRUE(w);
        w->importPlan({planCode, 0});
        EXPECT_EQ(w->grid()->text(0, u"name"_s), u"热轧带肋钢筋"_s);
        EXPECT_EQ(w->grid()->text(1, u"sl"_s), u"30"_s);
        EXPECT_TRUE(w->grid()->text(2, u"name"_s).isEmpty());
        EXPECT_EQ(w->supplierEdit()->text(), u"青山建材"_s);
        receiptCode = w->codeLabel()->text();
        m_dialogs.expect("clgl::ReportPreview");
        bool written = false;
        onModal<ReportPreview>([&](ReportPreview& p) {
            written = p.exportPdf(pdf);
            p.reject();
        });
        answers({true});
        ASSERT_TRUE(w->save());
        m_dialogs.expectNone();
        said({u"是否打印本单"_s}, "receipt");
        EXPECT_TRUE(written);
        EXPECT_GT(QFileInfo(pdf).size(), 0);
    }
    EXPECT_DOUBLE_EQ(kcsl(p1, rebar), 10);
    EXPECT_DOUBLE_EQ(kcsl(p1, cement), 30);

    // "钢材类材料到料记录" as the rebar arrives: drawn from the receipts of the supplier.
    {
        SiteRecordWindow w(s(), RecordKind::Steel);
        w.setSupplier(u"青山建材"_s, gysid);
        w.draw();
        ASSERT_EQ(w.grid()->lineCount(), 1);
        EXPECT_EQ(w.grid()->text(0, u"clmc"_s), u"热轧带肋钢筋"_s);
        answers({});
        ASSERT_TRUE(w.save());
        said({u"保存成功"_s}, "site record");
    }

    // "领料出库单" to the team: 4 t of rebar and 10 t of cement.
    {
        IssueWindow w(s());
        pickByName({u"HRB400 Φ12"_s, u"P.O 42.5 散装"_s});
        w.pickMaterials();
        type(*w.grid(), 0, u"sl"_s, u"4"_s);
        type(*w.grid(), 1, u"sl"_s, u"10"_s);
        w.setReceiver(u"张三"_s, u"一工区"_s, zhang.value(u"id"_s).toString(), zhang.value(u"bmid"_s).toString());
        answers({false});
        ASSERT_TRUE(w.save());
        said({u"是否打印本单"_s}, "issue");
    }

    // "返料归库单": 2 t of cement come back.
    {
        ReturnToStoreWindow w(s());
        ASSERT_GE(w.sideRows().size(), 1u);
        w.takeFromSideList(0);
        const int cementLine = w.grid()->text(0, u"clid"_s) == cement ? 0 : 1;
        type(*w.grid(), cementLine, u"sl"_s, u"2"_s);
        ASSERT_EQ(w.grid()->text(1 - cementLine, u"clid"_s), rebar);
        w.grid()->removeLine(1 - cementLine);
        answers({false});
        ASSERT_TRUE(w.save());
        said({u"是否打印本单"_s}, "return to store");
    }

    // "材料调拨单": 5 t of cement to the second project, confirmed there when it is opened.
    {
        TransferWindow w(s());
        const int target = w.projectBox()->findText(u"江北厂房"_s);
        ASSERT_GE(target, 0);
        w.projectBox()->setCurrentIndex(target);
        w.chooseProject(target);
        EXPECT_EQ(w.warehouseBox()->currentText(), u"二号仓库"_s);
        pickByName({u"P.O 42.5 散装"_s});
        w.pickMaterials();
        type(*w.grid(), 0, u"sl"_s, u"5"_s);
        answers({false, false});
        ASSERT_TRUE(w.save());
        said({u"是否打印本单"_s, u"调拨单已成功发送,等待对方确认,继续操作吗?"_s}, "transfer");
    }
    EXPECT_DOUBLE_EQ(kcsl(p1, cement), 22); // 30 − 10 + 2; the transfer moves on confirmation
    openProject(p2, {true, true},
                {u"确定要关闭当前的工程,打开另一个工程吗?"_s, u"本项目工程存在未确认的调拨入库单,是否现在查看?"_s},
                "second project");
    {
        auto* w = qobject_cast<TransferWindow*>(m_app->findMdiChild(u"FrmCLDB"_s));
        ASSERT_TRUE(w) << "the transfer waiting for confirmation opens its window";
        ASSERT_EQ(w->incomingList()->rowCount(), 1);
        m_dialogs.expect("clgl::TransferConfirmDialog");
        onModal<TransferConfirmDialog>([](TransferConfirmDialog& d) { d.confirm(); });
        answers({true});
        w->openConfirmation(0);
        m_dialogs.expectNone();
        said({u"确认本单吗?"_s}, "confirmation");
    }
    EXPECT_DOUBLE_EQ(kcsl(p2, cement), 5);
    EXPECT_DOUBLE_EQ(kcsl(p1, cement), 17);
    openProject(p1, {true}, {u"确定要关闭当前的工程,打开另一个工程吗?"_s}, "first project again");

    // "材料退货单": 3 t of cement back to the supplier.
    {
        SupplierReturnWindow w(s());
        pickByName({u"P.O 42.5 散装"_s});
        w.pickMaterials();
        type(*w.grid(), 0, u"thsl"_s, u"3"_s);
        w.setSupplier(0, u"青山建材"_s, gysid);
        answers({false, false});
        ASSERT_TRUE(w.save());
        said({u"是否打印本单"_s, u"操作成功,继续退货操作吗?"_s}, "supplier return");
    }

    // "单据查询/修改": the receipt's cement was 32 t, not 30.
    {
        DocumentEditDialog d(s(), receiptCode);
        ASSERT_TRUE(d.loaded());
        type(*d.grid(), d.grid()->text(0, u"clid"_s) == cement ? 0 : 1, u"sl"_s, u"32"_s);
        answers({false});
        ASSERT_TRUE(d.save());
        said({u"单据信息修改成功,是否继续修改?"_s}, "change");
    }
    EXPECT_DOUBLE_EQ(kcsl(p1, cement), 16); // 17 − 3 + 2

    // "仓库盘点": 5.5 t of rebar found; nothing moves before "保存盘点".
    {
        StocktakingWindow w(s());
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        StocktakingModel* m = w.model();
        int row = -1;
        for (int r = 0; r < m->rowCount(); ++r) {
            if (m->data(m->index(r, StocktakingModel::Clid)).toString() == rebar)
                row = r;
        }
        ASSERT_GE(row, 0);
        ASSERT_TRUE(m->setData(m->index(row, StocktakingModel::Count), u"5.5"_s));
        EXPECT_DOUBLE_EQ(kcsl(p1, rebar), 6);
        answers({true});
        ASSERT_TRUE(w.save());
        said({u"将按本次盘点调整1种材料的库存,确定保存吗?"_s}, "count");
    }
    EXPECT_DOUBLE_EQ(kcsl(p1, rebar), 5.5);

    // "查询库存/流水帐", and its grid to a spreadsheet through the context menu.
    {
        StockQueryWindow w(s());
        ASSERT_TRUE(w.query());
        EXPECT_EQ(w.model()->rowCount(), 2);
        QAction* exportExcel = w.grid()->findChild<QAction*>(u"exportExcel"_s);
        ASSERT_TRUE(exportExcel);
        answers({false});
        exportExcel->trigger();
        ASSERT_EQ(m_prompt.texts().size(), 1);
        EXPECT_TRUE(m_prompt.lastText().startsWith(u"已经成功导出至文件"_s)) << m_prompt.lastText().toStdString();
        m_prompt.clear();
        const auto rows = readXlsx(exportFilePath(s().home));
        ASSERT_EQ(rows.size(), 3u);
    }

    QString leaseCode;
    // "材料租赁": 100 m of scaffold tube leased in; "租赁归还": all of it back.
    {
        LeaseWindow w(s());
        pickByName({u"Φ48×3.5"_s});
        w.pickMaterials();
        EditorGrid& g = *w.grid();
        const QString today = s().clock.today().toString(u"yyyy-M-d"_s);
        type(g, 0, u"zlsl"_s, u"100"_s);
        type(g, 0, u"zldw"_s, u"红星租赁站"_s);
        type(g, 0, u"zlr"_s, u"王五"_s);
        type(g, 0, u"ghrq"_s, s().clock.today().addDays(10).toString(u"yyyy-M-d"_s));
        type(g, 0, u"cldj"_s, u"0.2"_s);
        EXPECT_EQ(g.text(0, u"zlrq"_s), today);
        leaseCode = w.codeLabel()->text();
        answers({false, false});
        ASSERT_TRUE(w.save());
        said({u"是否打印本单"_s, u"操作成功,继续租赁操作吗?"_s}, "lease");

        RentalReturnWindow r(s());
        r.runQuery();
        ASSERT_EQ(r.list()->rowCount(), 1);
        r.takeLine(0);
        type(*r.grid(), 0, u"ghsl"_s, u"100"_s);
        answers({false, false});
        ASSERT_TRUE(r.save());
        said({u"是否打印本单"_s, u"操作成功,继续操作吗?"_s}, "rental return");
    }
    const Row leased = db().row(u"SELECT yhsl, sysl FROM materio WHERE code = :c"_s, {{u"c"_s, leaseCode}}).value();
    EXPECT_DOUBLE_EQ(leased.value(u"yhsl"_s).toDouble(), 100);
    EXPECT_DOUBLE_EQ(leased.value(u"sysl"_s).toDouble(), 0);

    // "文件 → 数据备份".
    {
        BackupWindow w(s());
        w.folderBox()->setText(QDir::toNativeSeparators(m_out.path()));
        w.backup();
        ASSERT_EQ(m_prompt.texts().size(), 1);
        if (s().db.engine() == Engine::Sqlite) {
            EXPECT_EQ(m_prompt.lastText(), kBackupSuccess);
            EXPECT_TRUE(QFileInfo(w.lastFile()).isFile());
        } else {
            EXPECT_TRUE(m_prompt.lastText() == kBackupSuccess || m_prompt.lastText().startsWith(kBackupFailed))
                << m_prompt.lastText().toStdString();
        }
        m_prompt.clear();
    }

    // The stock rows at the end.
    struct Stock {
        int xmid;
        QString clid;
        double kcsl;
    };
    for (const Stock& k : std::vector<Stock>{{p1, rebar, 5.5}, {p1, cement, 16}, {p2, cement, 5}})
        EXPECT_DOUBLE_EQ(kcsl(k.xmid, k.clid), k.kcsl) << k.xmid << " " << k.clid.toStdString();
    EXPECT_DOUBLE_EQ(
        scalar(u"SELECT pksl FROM kc WHERE ssgc = :g AND clid = :c"_s, {{u"g"_s, p1}, {u"c"_s, rebar}}).toDouble(),
        -0.5);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM kc WHERE kcsl <> 0"_s).toInt(), 3);
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(u'|').toStdString();
}

} // namespace
} // namespace clgl::test
