/*
 * Checks that project-related windows fit their content when they first open. check() shows a
 * widget and requires its size to be at least minimumSizeHint in both directions. It then grabs it
 * as a pixmap and, when CLGL_SCREENSHOT_DIR is set, saves the picture there. The test fills data
 * first so each window is measured with real content: three projects across two warehouses, full
 * details for one, and three suppliers.
 */
#include "core/projects/ProjectFixture.h"
#include "parties/Payees.h"
#include "ui/parties/PartiesWindow.h"
#include "ui/projects/ProjectDetailsWindow.h"
#include "ui/projects/ProjectsWindow.h"

#include <QDir>
#include <QLineEdit>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace clgl::test {

// Every window shows all of its content at its opening size; with CLGL_SCREENSHOT_DIR set the windows
// are also written there as pictures.
class ProjectScreensTest : public ProjectTest {
protected:
    void check(QWidget& w, const QString& file)
    {
        w.show();
        // minimumSizeHint is what the layout needs to show every child; a window opened smaller
        // than this would clip content.
        const QSize need = w.minimumSizeHint();
        // The file name is streamed into the failure so the failing window can be told apart.
        EXPECT_GE(w.width(), need.width()) << qPrintable(file);
        EXPECT_GE(w.height(), need.height()) << qPrintable(file);
        const QPixmap shot = w.grab();
        EXPECT_FALSE(shot.isNull());
        const QString dir = qEnvironmentVariable("CLGL_SCREENSHOT_DIR");
        // With the variable unset, pictures are only grabbed, never written.
        if (!dir.isEmpty()) {
            EXPECT_TRUE(shot.save(QDir(dir).filePath(file)));
        }
    }
};

TEST_F(ProjectScreensTest, ProjectWindowsShowAllTheirContent)
{
    const int a = warehouse(u"一号仓库"_s);
    const int b = warehouse(u"二号仓库"_s);
    const int p1 = project(u"滨江花园一期"_s, u"BJ1"_s, a);
    // A third project in a second warehouse gives the projects tree two warehouse branches.
    project(u"滨江花园二期"_s, u"BJ2"_s, a);
    project(u"城东商业广场"_s, u"CD1"_s, b);
    {
        ProjectsWindow w(*m_s, nullptr);
        w.selectProject(p1);
        check(w, u"projects.png"_s);
    }
    {
        // The details are loaded, filled with text for several fields and saved before the window
        // opens, so it is measured with filled boxes.
        ProjectDetails d = loadProjectDetails(*m_db, p1);
        d.text[u"jsdd"_s] = u"滨江路8号"_s;
        d.text[u"sgdw"_s] = u"青杉建设集团"_s;
        d.text[u"fzr"_s] = u"王建国"_s;
        d.text[u"gclx"_s] = u"土建"_s;
        d.text[u"jglx"_s] = u"框架"_s;
        d.text[u"htje"_s] = u"12800000"_s;
        ASSERT_TRUE(updateProject(*m_s, p1, d).saved);
        // The details window reads the open project from the session, so p1 and its warehouse are
        // set as open first.
        m_s->project.ssgc = p1;
        m_s->project.ssck = a;
        ProjectDetailsWindow w(*m_s, nullptr, ProjectDetailsWindow::ProjectDetails, m_s->project.ssgc);
        check(w, u"project-details.png"_s);
    }
    {
        // Narrow literals are turned into QString with fromUtf8, because the names are UTF-8 text.
        for (const char* name : {"华东建材有限公司", "江南钢铁贸易", "城西水泥厂"}) {
            Payee p;
            p.type = payee::kSupplier;
            // nextPayeeNo is asked after each save, so every supplier gets the next number for its
            // type.
            p.payeeNo = nextPayeeNo(*m_s, p.type);
            p.data = {{u"payeename"_s, QString::fromUtf8(name)},
                      {u"tel"_s, u"0571-88886666"_s},
                      {u"address"_s, u"杭州市滨江区"_s},
                      {u"bankmc"_s, u"工商银行"_s},
                      {u"bankbh"_s, u"6222020200112233"_s}};
            ASSERT_TRUE(savePayee(*m_s, p, PayeeMode::Add));
        }
        PartiesWindow w(*m_s, payee::kSupplier);
        check(w, u"parties.png"_s);
    }
}

} // namespace clgl::test
