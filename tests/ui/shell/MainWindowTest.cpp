// The main window: project opening, report menu, print preview, help commands; and the screenshots.
#include "ShellTestSupport.h"

#include "operators/AccountTypeService.h"
#include "session/MenuLayout.h"
#include "session/MenuSet.h"
#include "session/PrintCommand.h"
#include "support/ModalDialogs.h"
#include "ui/help/HelpWindow.h"
#include "ui/shell/AboutWindow.h"
#include "ui/shell/LoginWindow.h"
#include "ui/shell/MainWindow.h"
#include "util/Version.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

// Main window tests on the fixture's application, with a helper that signs the administrator in.
class MainWindowTest : public ShellFixture {
protected:
    // Signs in through the login window and then clears the prompts, so later checks see only the
    // test's own messages.
    void signInAdmin()
    {
        LoginWindow* w = m_app->createLoginWindow();
        w->nameBox()->setText(kAdminName);
        w->passwordBox()->setText(kAdminPassword);
        ASSERT_EQ(w->logn(), 1);
        delete w;
        // Messages from the sign-in would otherwise show up in the prompt checks.
        m_prompt.clear();
    }
};

TEST_F(MainWindowTest, LayoutKeysIdsAndCaptions)
{
    // Checked before any sign-in: names, captions and order come from the menu layout.
    MainWindow* mw = m_app->mainWindow();
    EXPECT_EQ(mw->objectName(), u"MDIfrm"_s);
    QStringList menus;
    for (QAction* a : mw->menuBar()->actions())
        menus << a->objectName() + u'=' + a->text();
    EXPECT_EQ(menus.join(u' '), u"mnufile=文件 mnufile9=材料计划管理 mnufile2=单据操作 mnufile7=材料租借管理 "
                                "mnufile3=库存操作 mnufile10=财务处理 munview=报表输出 mnufile4=数据维护 "
                                "mnufile5=其他设置 mnufile6=管理员功能 mnufile8=帮助"_s);
    QStringList pop2;
    for (QAction* a : mw->band(u"pop2"_s)->actions())
        pop2 << (a->isSeparator() ? u"—"_s + a->property("toolId").toString() : a->objectName());
    EXPECT_EQ(pop2.join(u' '), u"mifrkd mifckd miffkd —89 mifdb mifth —46 mifdyd mifflqd mifdlgc mifdljl "
                               "mifdtmx —139 mifcd"_s);
    QStringList buttons;
    for (QAction* a : mw->toolBar()->actions()) {
        if (!a->isSeparator())
            buttons << a->text();
    }
    // Separators are left out; only the button captions are compared, in order.
    EXPECT_EQ(buttons.join(u' '), u"打开工程 入库单 领料单 返库单 查单据 查库存 打印预览 在线客服 退出"_s);
    EXPECT_EQ(mw->tool(u"Tolpri"_s)->property("toolId").toInt(), 86);
    // The startup state shows only the file menu, open and exit, and a caption saying that no
    // project is open.
    mw->startupState();
    EXPECT_EQ(mw->windowTitle(), u"青杉工程项目材料管理  当前工程:(当前未打开工程)"_s);
    EXPECT_EQ(mw->visibleKeys(), QStringList({u"mnufile"_s, u"mifopen"_s, u"mifexit"_s}));
}

TEST_F(MainWindowTest, ProjectOpenedAppliesForm2ReportMenuAndCaption)
{
    signInAdmin();
    Session& s = *m_app->session();
    // A new account type with every right stands in for the signed-in account type before
    // projectOpened() is called.
    const int lb = addAccountType(s, u"仓管员"_s, 1);
    ensureRights(s, lb);
    // Answers yes to a question that setAllRights may ask.
    m_prompt.setAnswers({true});
    ASSERT_TRUE(setAllRights(s, lb, true));
    s.qslb = lb;
    s.project.ssgc = 3;
    s.project.name = u"一号楼"_s;
    // projectOpened() rebuilds the menus from the session's account type for the second form and
    // sets the caption.
    m_app->projectOpened();
    MainWindow* mw = m_app->mainWindow();
    EXPECT_EQ(mw->visibleKeys(), withCommands(visibleKeysFor(*m_app->database(), lb, 2), true));
    // Tool-bar keys carry the "tolbar:" prefix in visibleKeys.
    EXPECT_TRUE(mw->visibleKeys().contains(u"tolbar:Tolpri"_s));
    EXPECT_EQ(mw->windowTitle(), u"青杉工程项目材料管理 当前工程:(一号楼)"_s);
    QStringList reports;
    for (QAction* a : mw->band(reportMenuBand())->actions())
        reports << a->objectName();
    QStringList expected;
    for (const ReportMenuItem& r : reportMenu(*m_app->database()))
        expected << r.key;
    // The report menu shows the database's report list, in the same order.
    EXPECT_EQ(reports, expected);
    s.qslb = 0;
}

TEST_F(MainWindowTest, PrintPreviewWithoutAPrintableWindow)
{
    signInAdmin();
    // With no print source at all, print preview shows its message.
    m_app->dispatch(u"Tolpri"_s);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"没有发现可用于打印的单据!"_s});
    // A window that offered its row and has gone counts as none.
    m_prompt.clear();
    {
        QObject window;
        // The source is tied to the lifetime of window; the test expects this source to print
        // nothing and show no message.
        m_app->setPrintSource(kPrintStockQuery, &window, [] { return PrintSource{true, {}, {}, {}}; });
        m_app->session()->printTarget = kPrintStockQuery;
        m_app->dispatch(u"Tolpri"_s); // empty grid: nothing
        EXPECT_TRUE(m_prompt.texts().isEmpty());
    }
    // window was destroyed at the closing brace, so its source counts as gone and the message
    // comes back.
    m_app->dispatch(u"Tolpri"_s);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"没有发现可用于打印的单据!"_s});
}

TEST_F(MainWindowTest, HelpAndTutorialFiles)
{
    signInAdmin();
    // Without a help file of the site's own, "软件使用帮助" opens the user guide shipped with the program:
    // its contents, the text and a search that finds.
    bool shown = false;
    // The handler runs when the help window opens as a modal; accept() closes it so that dispatch
    // returns.
    onModal<HelpWindow>([&](HelpWindow& h) {
        shown = true;
        EXPECT_EQ(h.windowTitle(), u"软件使用帮助"_s);
        EXPECT_GE(h.contents()->topLevelItemCount(), 1);
        EXPECT_FALSE(h.browser()->toPlainText().isEmpty());
        EXPECT_TRUE(h.find(u"材料入库单"_s));
        EXPECT_FALSE(h.find(u"不存在的文字ZZZ"_s));
        // A failed search writes the searched text, in quotes, into the result label.
        EXPECT_EQ(h.searchResult()->text(), u"没有找到\u201C不存在的文字ZZZ\u201D"_s);
        h.accept();
    });
    m_app->dispatch(u"mifhelp"_s);
    EXPECT_TRUE(shown);
    m_app->dispatch(u"tolsp2"_s);
    // Without a tutorial file, tolsp2 shows a message and opens nothing.
    EXPECT_EQ(m_prompt.texts(), QStringList({u"没有找到教程文件!"_s}));
    EXPECT_TRUE(m_opened.isEmpty());
    // Empty files are enough: once they exist, both commands hand the files to the URL opener.
    for (const char* name : {"help.chm", "vcd2.exe"}) {
        QFile f(QDir(m_tdb->home()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    m_prompt.clear();
    m_app->dispatch(u"mifhelp"_s);
    m_app->dispatch(u"tolsp2"_s);
    EXPECT_TRUE(m_prompt.texts().isEmpty());
    // Help is opened first, then the tutorial, each once, with no message.
    ASSERT_EQ(m_opened.size(), 2);
    EXPECT_EQ(m_opened[0], QUrl::fromLocalFile(QDir(m_tdb->home()).filePath(u"help.chm"_s)));
    EXPECT_EQ(m_opened[1].fileName(), u"vcd2.exe"_s);
}

TEST_F(MainWindowTest, AboutShowsTheProgramVersion)
{
    AboutWindow about(*m_app);
    auto* form = about.findChild<QFormLayout*>();
    ASSERT_TRUE(form);
    // Row 0 of the form layout holds the version caption and its value.
    auto* caption = qobject_cast<QLabel*>(form->itemAt(0, QFormLayout::LabelRole)->widget());
    auto* value = qobject_cast<QLabel*>(form->itemAt(0, QFormLayout::FieldRole)->widget());
    ASSERT_TRUE(caption && value);
    EXPECT_EQ(caption->text(), u"版本:"_s);
    EXPECT_EQ(value->text(), versionNumber());
    EXPECT_FALSE(value->text().isEmpty());
    // The build date and every text of reg.ini; a text reg.ini leaves out says so instead of a blank.
    EXPECT_FALSE(about.findChild<QLabel*>(u"buildDate"_s)->text().isEmpty());
    // Each of these labels must show some text even when reg.ini leaves its line out.
    for (const char* name : {"homePage", "phone", "address", "serviceUrl"})
        EXPECT_FALSE(about.findChild<QLabel*>(QString::fromLatin1(name))->text().isEmpty()) << name;
}

} // namespace
} // namespace clgl::test
