#include "core/projects/ProjectFixture.h"
#include "parties/Payees.h"
#include "ui/parties/PartiesWindow.h"
#include "ui/projects/FrmXM.h"
#include "ui/projects/Frminf.h"

#include <QDir>
#include <QLineEdit>
#include <QPixmap>

namespace clgl::test {

// Every window shows all of its content at its opening size; with CLGL_SCREENSHOT_DIR set the windows
// are also written there as pictures.
class ProjectScreensTest : public ProjectTest {
protected:
    void check(QWidget& w, const QString& file)
    {
        w.show();
        const QSize need = w.minimumSizeHint();
        EXPECT_GE(w.width(), need.width()) << qPrintable(file);
        EXPECT_GE(w.height(), need.height()) << qPrintable(file);
        const QPixmap shot = w.grab();
        EXPECT_FALSE(shot.isNull());
        const QString dir = qEnvironmentVariable("CLGL_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            EXPECT_TRUE(shot.save(QDir(dir).filePath(file)));
        }
    }
};

TEST_F(ProjectScreensTest, ProjectWindowsShowAllTheirContent)
{
    const int a = warehouse(QStringLiteral("一号仓库"));
    const int b = warehouse(QStringLiteral("二号仓库"));
    const int p1 = project(QStringLiteral("滨江花园一期"), QStringLiteral("BJ1"), a);
    project(QStringLiteral("滨江花园二期"), QStringLiteral("BJ2"), a);
    project(QStringLiteral("城东商业广场"), QStringLiteral("CD1"), b);
    {
        FrmXM w(*m_s, nullptr);
        w.selectProject(p1);
        check(w, QStringLiteral("projects.png"));
    }
    {
        ProjectDetails d = loadProjectDetails(*m_db, p1);
        d.text[QStringLiteral("jsdd")] = QStringLiteral("滨江路8号");
        d.text[QStringLiteral("sgdw")] = QStringLiteral("青杉建设集团");
        d.text[QStringLiteral("fzr")] = QStringLiteral("王建国");
        d.text[QStringLiteral("gclx")] = QStringLiteral("土建");
        d.text[QStringLiteral("jglx")] = QStringLiteral("框架");
        d.text[QStringLiteral("htje")] = QStringLiteral("12800000");
        ASSERT_TRUE(updateProject(*m_s, p1, d).saved);
        m_s->ssgc = QString::number(p1);
        m_s->ssck = a;
        Frminf w(*m_s, nullptr, Frminf::ProjectDetails);
        check(w, QStringLiteral("project-details.png"));
    }
    {
        for (const char* name : {"华东建材有限公司", "江南钢铁贸易", "城西水泥厂"}) {
            Payee p;
            p.type = payee::kSupplier;
            p.payeeNo = nextPayeeNo(*m_s, p.type);
            p.data = {{QStringLiteral("payeename"), QString::fromUtf8(name)},
                      {QStringLiteral("tel"), QStringLiteral("0571-88886666")},
                      {QStringLiteral("address"), QStringLiteral("杭州市滨江区")},
                      {QStringLiteral("bankmc"), QStringLiteral("工商银行")},
                      {QStringLiteral("bankbh"), QStringLiteral("6222020200112233")}};
            ASSERT_TRUE(savePayee(*m_s, p, PayeeMode::Add));
        }
        PartiesWindow w(*m_s, payee::kSupplier);
        check(w, QStringLiteral("parties.png"));
    }
}

} // namespace clgl::test
