// The habits every window shares: the close question only when something is unsaved (and then saying it
// will be lost), a refused keystroke that says why, and the material picker starting afresh each use.

#include "parties/Payees.h"
#include "plans/PurchasePlan.h"
#include "rental/Lease.h"
#include "support/TestDatabase.h"
#include "support/WindowInput.h"
#include "ui/analysis/StockQueryWindow.h"
#include "ui/analysis/StocktakingModel.h"
#include "ui/analysis/StocktakingWindow.h"
#include "ui/help/HelpWindow.h"
#include "ui/operators/AccountTypeWindow.h"
#include "ui/operators/PasswordWindow.h"
#include "ui/plans/BudgetPlanWindow.h"
#include "ui/projects/ProjectDetailsWindow.h"
#include "ui/rental/RentalReturnWindow.h"
#include "ui/shell/AboutWindow.h"
#include "ui/shell/Application.h"
#include "ui/stock/IssueWindow.h"
#include "ui/stock/ReceiptWindow.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/MaterialPicker.h"
#include "ui/widgets/PayeeDialog.h"
#include "ui/widgets/PickerModel.h"
#include "ui/widgets/RefusedInput.h"
#include "ui/widgets/WindowSizes.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace Qt::StringLiterals;

namespace clgl::test {

class WindowHabitsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        for (const char* sql :
             {"INSERT INTO ck (id, name, note) VALUES (1, '一号仓库', '')",
              "INSERT INTO xmb (xmid, xmmc, noid, id1, sortid, fwid) VALUES (1, '一号工程', 0, 0, 1, 1)",
              "INSERT INTO xmsy (xmid, ckid) VALUES (1, 1)",
              "INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
              "VALUES (901, 0, 0, 'mifrkd', '', '', 0, 1, 0, 1, 1, 1, 1)",
              "INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) VALUES ('101', '7', '普通硅酸盐水泥', "
              "'P.O42.5', '吨', 420, 1)",
              "INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) VALUES ('102', '7', '螺纹钢', "
              "'HRB400 Φ12', '吨', 3700, 1)",
              "INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) VALUES ('103', '7', '碎石', '5-20mm', "
              "'立方米', 128, 1)"})
            m_db->exec(QString::fromUtf8(sql));
        m_s->project.ssgc = 1;
        m_s->project.ssck = 1;
        m_s->project.djsb = u"0A01"_s;
        m_s->project.mbid = 1;
        m_prompt.setDefaultAnswer(false);
    }
    void TearDown() override
    {
        MaterialPicker::setExecHook({});
        DbTest::TearDown();
    }
};

// Each window: left untouched, its quit closes it without a question; with something typed, the quit asks
// once, in words that say the input is lost, and No keeps the window open.
TEST_F(WindowHabitsTest, TheCloseQuestionComesOnlyWithUnsavedInputAndSaysItIsLost)
{
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        std::function<void(QWidget*)> typeSomething; // empty: the window holds nothing to lose
        std::function<void(QWidget*)> quit;
    };
    auto typeLine = [](QWidget* w) { type(*static_cast<DocumentWindow*>(w)->grid(), 0, u"name"_s, u"水泥"_s); };
    const std::vector<Case> cases = {
        {"receipt", [&] { return new ReceiptWindow(*m_s); }, typeLine,
         [](QWidget* w) { static_cast<DocumentWindow*>(w)->quit(); }},
        {"issue", [&] { return new IssueWindow(*m_s); }, typeLine,
         [](QWidget* w) { static_cast<DocumentWindow*>(w)->quit(); }},
        {"budget plan", [&] { return new BudgetPlanWindow(*m_s); },
         [](QWidget* w) { typeText(static_cast<PlanWindow*>(w)->nameEdit(), u"一期预算"_s); },
         [](QWidget* w) { static_cast<PlanWindow*>(w)->quit(); }},
        {"new project", [&] { return new ProjectDetailsWindow(*m_s, nullptr, ProjectDetailsWindow::NewProject); },
         [](QWidget* w) { typeText(static_cast<ProjectDetailsWindow*>(w)->text(u"xmmc"_s), u"滨江"_s); },
         [](QWidget* w) { static_cast<ProjectDetailsWindow*>(w)->reject(); }},
        {"password", [&] { return new PasswordWindow(*m_s); },
         [](QWidget* w) { QTest::keyClicks(static_cast<PasswordWindow*>(w)->newBox(), u"Abc-123"_s); },
         [](QWidget* w) { static_cast<PasswordWindow*>(w)->cancel(); }},
        {"stock query",
         [&] { return new StockQueryWindow(*m_s); },
         {},
         [](QWidget* w) { static_cast<StockQueryWindow*>(w)->quit(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> w = c.make();
        w->show();
        m_prompt.clear();
        c.quit(w);
        EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.lastText().toStdString();
        EXPECT_TRUE(!w || !w->isVisible());
        delete w.data();
        if (!c.typeSomething)
            continue;

        w = c.make();
        w->show();
        c.typeSomething(w);
        m_prompt.clear();
        m_prompt.setAnswers({false});
        c.quit(w);
        ASSERT_EQ(m_prompt.texts().size(), 1);
        const QString asked = m_prompt.texts().at(0);
        EXPECT_TRUE(asked.contains(u"丢失"_s) || asked.contains(u"不保存"_s)) << asked.toStdString();
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible());
        m_prompt.setAnswers({true});
        c.quit(w);
        EXPECT_TRUE(!w || !w->isVisible());
        delete w.data();
    }
}

// A "−" or a letter in a number cell is refused and the status bar of the main window says why; digits go in.
TEST_F(WindowHabitsTest, ARefusedKeyInANumberCellSaysWhyInTheStatusBar)
{
    QMainWindow main;
    auto* g = new EditorGrid(&main);
    main.setCentralWidget(g);
    g->setColumns({{u"材料名称"_s, u"name"_s, EntryKind::Typed}, {u"数量"_s, u"sl"_s, EntryKind::Digits}});
    g->addLine();
    main.show();
    QApplication::setActiveWindow(&main);
    const int sl = g->columnOf(u"sl"_s);
    g->setCurrentCell(0, sl);
    g->editItem(g->item(0, sl));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);

    struct Key {
        QString typed;
        bool refused;
    };
    for (const Key& k : std::vector<Key>{
             {u"-"_s, true}, {u"a"_s, true}, {u"5"_s, false}, {u"."_s, false}, {u"x"_s, true}, {u"2"_s, false}}) {
        SCOPED_TRACE(k.typed.toStdString());
        main.statusBar()->clearMessage();
        QTest::keyClicks(editor, k.typed);
        const QString said = main.statusBar()->currentMessage();
        EXPECT_EQ(!said.isEmpty(), k.refused) << said.toStdString();
        if (k.refused) {
            EXPECT_TRUE(said.contains(u"数量"_s)) << said.toStdString();
            EXPECT_TRUE(said.contains(u"只能输入数字和小数点"_s)) << said.toStdString();
        }
    }
    EXPECT_EQ(editor->text(), u"5.2"_s);
    EXPECT_FALSE(RefusedInput::instance()->lastReason().isEmpty());
}

// Each use of the picker starts with an empty search; the search finds names and specs (规格); a
// multi-pick use has a "完成" button that ends it, a single pick does not need one.
TEST_F(WindowHabitsTest, MaterialPickerStartsAfreshFindsSpecsAndHasADoneButton)
{
    MaterialPicker p(*m_s);
    p.reload({PickMode::Catalogue, false, false, u"材料入库"_s});
    EXPECT_TRUE(p.doneButton()->isVisibleTo(&p));
    EXPECT_EQ(p.doneButton()->text(), u"完成"_s);
    typeText(p.searchBox(), u"普通硅酸盐"_s);
    p.search(p.searchBox()->text());
    ASSERT_EQ(p.model()->rowCount(), 1);

    p.reload({PickMode::Catalogue, true, false, {}});
    EXPECT_TRUE(p.searchBox()->text().isEmpty());
    EXPECT_FALSE(p.doneButton()->isVisibleTo(&p));
    QTest::keyClicks(p.searchBox(), u"HRB400"_s);
    EXPECT_EQ(p.searchBox()->text(), u"HRB400"_s);
    p.search(p.searchBox()->text());
    ASSERT_EQ(p.model()->rowCount(), 1);
    EXPECT_EQ(p.model()->rowAt(0)->name, u"螺纹钢"_s);

    // Every picture button says what it does.
    for (QToolButton* b : p.findChildren<QToolButton*>())
        EXPECT_FALSE(b->text().isEmpty() && b->toolTip().isEmpty()) << b->objectName().toStdString();

    // "完成" ends a multi-pick use.
    p.reload({PickMode::Catalogue, false, false, u"材料入库"_s});
    p.show();
    p.doneButton()->click();
    EXPECT_FALSE(p.isVisible());
}

// A reduced month of the site through the real windows of one project: a supplier typed in "添加供应商",
// a purchase plan, a receipt through "导入计划" (priced from the plan) saved from its window, an issue
// typed into its window, a count saved in "仓库盘点", and the stock rows at the end. No question or
// message other than the ones each step expects may appear.
TEST_F(WindowHabitsTest, AReducedMonthThroughTheWindows)
{
    m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
               "VALUES (903, 0, 0, 'mifckd', '', '', 0, 1, 0, 1, 1, 1, 1)"_s);
    m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
               "VALUES (904, 0, 0, 'mifpd', '', '', 0, 1, 0, 1, 1, 1, 1)"_s);
    m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
               "VALUES (905, 0, 0, 'mifcgjh', '', '', 0, 1, 0, 1, 1, 1, 1)"_s);
    m_db->exec(u"INSERT INTO stbm (id, xmid, ckid, mc, fwid, sortid, ico) VALUES (2, 1, 1, '一工区', 1, 1, 0)"_s);
    m_db->exec(
        u"INSERT INTO pay (xmid, type, payeeno, payeename, bm, bmid) VALUES (1, 0, 'LY-0001', '张三', '一工区', 2)"_s);

    // The supplier, typed.
    {
        PayeeDialog d(*m_s, payee::kSupplier, PayeeMode::Add, u"添加供应商"_s);
        typeText(d.field(u"payeename"_s), u"青山建材"_s);
        d.okButton()->click();
        ASSERT_TRUE(d.saved());
    }
    const QString gysid = QString::number(listPayees(*m_s, payee::kSupplier).at(0).id);

    // The purchase plan: 10 t of rebar at 3700.00 from that supplier.
    PurchasePlan plan;
    plan.name = u"一期采购"_s;
    plan.ondate = m_clock.today();
    plan.dhdate = m_clock.today().addDays(3);
    plan.jhr = u"admin"_s;
    plan.zygys = u"青山建材"_s;
    plan.gysid = gysid;
    plan.lines = {{.mc = u"螺纹钢"_s, .quantity = u"10"_s, .price = u"3700"_s, .clid = u"102"_s}};
    m_prompt.setAnswers({false});
    const SaveOutcome planned = savePurchasePlan(*m_s, plan);
    ASSERT_TRUE(planned.saved()) << planned.message.toStdString();
    m_prompt.clear();

    // The receipt through "导入计划", saved from the window; "是否打印本单" answered No.
    {
        ReceiptWindow w(*m_s);
        w.importPlan({planned.code, 0});
        EXPECT_EQ(w.grid()->text(0, u"sum1"_s), u"3700"_s);
        m_prompt.setAnswers({false});
        ASSERT_TRUE(w.save());
        EXPECT_EQ(m_prompt.texts(), QStringList{u"是否打印本单"_s});
        m_prompt.clear();
    }

    // The issue of 4 t to the first team, typed into its window.
    {
        IssueWindow w(*m_s);
        pickByName({u"螺纹钢"_s});
        w.pickMaterials();
        type(*w.grid(), 0, u"sl"_s, u"4"_s);
        w.setReceiver(u"张三"_s, u"一工区"_s,
                      QString::number(m_db->scalar(u"SELECT id FROM pay WHERE type = 0"_s).toInt()), u"2"_s);
        m_prompt.setAnswers({false});
        ASSERT_TRUE(w.save()) << m_prompt.lastText().toStdString();
        m_prompt.clear();
    }

    // The count finds 5.5 t on hand; nothing moves before "保存盘点".
    {
        StocktakingWindow w(*m_s);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        StocktakingModel* m = w.model();
        ASSERT_EQ(m->rowCount(), 1);
        ASSERT_TRUE(m->setData(m->index(0, StocktakingModel::Count), u"5.5"_s));
        EXPECT_DOUBLE_EQ(m_db->scalar(u"SELECT kcsl FROM kc WHERE clid = '102'"_s).toDouble(), 6.0);
        m_prompt.setAnswers({true});
        ASSERT_TRUE(w.save());
        m_prompt.clear();
    }

    // The stock rows at the end: 10 received, 4 issued, 0.5 short at the count.
    const Row kc = m_db->row(u"SELECT kcsl, pksl FROM kc WHERE clid = '102' AND ssgc = 1 AND ssck = 1"_s).value();
    EXPECT_DOUBLE_EQ(kc.value(u"kcsl"_s).toDouble(), 5.5);
    EXPECT_DOUBLE_EQ(kc.value(u"pksl"_s).toDouble(), -0.5);
    EXPECT_DOUBLE_EQ(m_db->scalar(u"SELECT sum(sum2) FROM materin"_s).toDouble(), 37000.0);
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM kc"_s).toInt(), 1);
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(u'|').toStdString();
}

// Pictures of the windows this month changed, for the documentation (when CLGL_SCREENSHOTS names a
// folder); each is laid out whole at its opening size.
TEST_F(WindowHabitsTest, PicturesOfTheChangedWindows)
{
    const QString dir = qEnvironmentVariable("CLGL_SCREENSHOTS");
    auto picture = [&](QWidget& w, const char* file) {
        w.show();
        QApplication::processEvents();
        EXPECT_LE(w.width(), 1366) << file;
        EXPECT_LE(w.height(), 768) << file;
        const QPixmap shot = w.grab();
        EXPECT_FALSE(shot.isNull());
        if (!dir.isEmpty()) {
            EXPECT_TRUE(shot.save(QDir(dir).filePath(QString::fromLatin1(file))));
        }
        w.hide();
    };
    PayeeDialog payee(*m_s, payee::kSupplier, PayeeMode::Add, u"添加供应商"_s);
    typeText(payee.field(u"payeename"_s), u"华东建材"_s);
    payee.adjustSize();
    picture(payee, "payee-after.png");

    HelpWindow help;
    help.find(u"盘点"_s);
    picture(help, "help-after.png");

    AccountTypeWindow types(*m_s);
    picture(types, "account-types-after.png");

    // The rental return with a long-named line taken from the outstanding list above its grid.
    m_db->exec(u"INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) VALUES ('104', '7', '热轧带肋钢筋', "
               "'HRB400E Φ12 抗震 9米定尺', '吨', 3700, 1)"_s);
    Lease l;
    l.lb = kLeaseIn;
    l.lines = {{.name = u"热轧带肋钢筋"_s,
                .spec = u"HRB400E Φ12 抗震 9米定尺"_s,
                .zlsl = u"2.5"_s,
                .dw = u"吨"_s,
                .zldw = u"红星建筑设备租赁有限公司"_s,
                .zlr = u"王五"_s,
                .zlrq = u"2026-8-1"_s,
                .ghrq = u"2026-8-20"_s,
                .jsfc = u"计头不计尾"_s,
                .cldj = u"12"_s,
                .clid = u"104"_s}};
    m_prompt.setAnswers({false});
    ASSERT_TRUE(saveLease(*m_s, l).saved());
    // As the program opens it: in the main window of a 1366×768 screen, at the size it opens at.
    WindowSizes::install(m_tdb->home());
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1366, 768);
    main.show();
    auto* ret = new RentalReturnWindow(*m_s);
    QMdiSubWindow* sub = area->addSubWindow(ret);
    ret->takeLine(0);
    type(*ret->grid(), 0, u"ghsl"_s, u"1.5"_s);
    sub->show();
    QApplication::processEvents();
    picture(*sub, "rental-return-after.png");

    Application app(m_tdb->home());
    AboutWindow about(app);
    picture(about, "about-after.png");
}

} // namespace clgl::test
