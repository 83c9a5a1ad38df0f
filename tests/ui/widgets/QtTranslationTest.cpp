// Qt's own texts are Chinese: the message boxes' standard buttons and the buttons of the windows the
// commands open carry no English word.
#include "../shell/ShellTestSupport.h"

#include "ui/widgets/MessageBoxPrompter.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

// Runs one prompter call and returns the buttons of the message box it showed (closed by Escape or
// its first button).
QStringList boxButtons(const std::function<void()>& call)
{
    QStringList seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton* b : box->buttons())
            seen << b->text().remove(u'&');
        box->buttons().first()->click();
    });
    call();
    return seen;
}

TEST(QtTranslation, StandardButtonsOfMessageBoxesAreChinese)
{
    MessageBoxPrompter boxes(nullptr, u"青杉工程项目材料管理"_s);
    struct Case {
        const char* what;
        std::function<void()> call;
        QStringList starts;
    };
    const Case cases[] = {
        {"question", [&] { boxes.ask(u"确定要退出本系统吗?"_s); }, {u"是"_s, u"否"_s}},
        // Every question the same pair, also one once asked with "确定"/"取消".
        {"question asked as ok/cancel", [&] { boxes.ask(u"确定要删除吗?"_s, {}, true); }, {u"是"_s, u"否"_s}},
        {"information", [&] { boxes.info(u"保存成功"_s); }, {u"确定"_s}},
        {"warning", [&] { boxes.warn(u"库存不足"_s); }, {u"确定"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList texts = boxButtons(c.call);
        ASSERT_EQ(texts.size(), c.starts.size()) << texts.join(u',').toStdString();
        for (const QString& start : c.starts) {
            const bool found =
                std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.startsWith(start); });
            EXPECT_TRUE(found) << start.toStdString() << " in " << texts.join(u',').toStdString();
        }
        EXPECT_EQ(englishWords(texts), QStringList());
    }
}

} // namespace
} // namespace clgl::test
