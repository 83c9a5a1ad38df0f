/*
 * Runs a JSON script of operations through runScript and checks the result object of each step,
 * which carries ok, result and, on refusal, messages. All steps share one session, so ids made by
 * earlier steps (warehouse 1, project 1, department 1) are used by later ones. A step may carry
 * its own answers for its questions.
 */
#include "core/projects/ProjectFixture.h"
#include "script/ScriptRunner.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace clgl::test {

using ProjectOperationsTest = ProjectTest;

TEST_F(ProjectOperationsTest, AScriptBuildsAProjectWithItsPartiesAndOpensIt)
{
    const QByteArray script = R"([
        {"op": "warehouse.add", "args": {"name": "一号仓库", "note": "东区"}},
        {"op": "project.create", "args": {"xmmc": "甲工程", "ssck": 1, "djsb": "a1", "kgrq": "2026-03-01", "mbid": 1,
                                          "jsdd": "滨江路8号"}},
        {"op": "project.create", "args": {"xmmc": "甲工程", "ssck": 1, "djsb": "b1", "kgrq": "2026-03-01", "mbid": 1}},
        {"op": "department.add", "args": {"xmid": 1, "name": "材料科"}},
        {"op": "payee.add", "args": {"xmid": 1, "type": 0, "name": "张三", "bmid": 1}},
        {"op": "payee.add", "args": {"xmid": 1, "type": 2, "name": "华东建材", "tel": "0571"}},
        {"op": "project.update", "args": {"xmid": 1, "fzr": "王工", "djsb": "ZZZZ"}},
        {"op": "project.open", "args": {"xmid": 1}},
        {"op": "payee.list", "args": {"type": 0}},
        {"op": "warehouse.update", "args": {"id": 1, "name": "总仓"}},
        {"op": "project.delete", "args": {"xmid": 1}, "answers": [true, true]}
    ])";
    const QJsonArray r = runScript(*m_s, m_prompt, QJsonDocument::fromJson(script));
    // There is one result per step, including the refused ones.
    ASSERT_EQ(r.size(), 11);
    auto ok = [&](int i) { return r[i].toObject().value(u"ok"_s).toBool(); };
    auto result = [&](int i) { return r[i].toObject().value(u"result"_s); };
    EXPECT_TRUE(ok(0));
    EXPECT_TRUE(ok(1)) << QJsonDocument(r[1].toObject()).toJson().toStdString();
    EXPECT_EQ(result(1).toObject().value(u"xmid"_s).toInt(), 1);
    // A second project with the same xmmc is refused with the duplicate-name message, even though
    // its djsb b1 differs.
    EXPECT_FALSE(ok(2));
    EXPECT_EQ(r[2].toObject().value(u"messages"_s).toArray().at(0).toString(),
              u"其他工程已经存在完全相同的工程名称,请换个工程名称."_s);
    EXPECT_TRUE(ok(3));
    EXPECT_TRUE(ok(4)) << QJsonDocument(r[4].toObject()).toJson().toStdString();
    EXPECT_TRUE(ok(5));
    EXPECT_TRUE(ok(6));
    EXPECT_TRUE(ok(7));
    // The lowercase prefix a1 opens as djsb 00A1, so the update's djsb ZZZZ left it unchanged.
    // With no plans, stock or transfers, the list of reminders is empty.
    const QJsonObject opened = result(7).toObject();
    EXPECT_EQ(opened.value(u"djsb"_s).toString(), u"00A1"_s);
    EXPECT_TRUE(opened.value(u"reminders"_s).toArray().isEmpty());
    // Listing type 0 returns only the staff payee, not the type 2 one.
    const QJsonArray staff = result(8).toArray();
    ASSERT_EQ(staff.size(), 1);
    EXPECT_EQ(staff.at(0).toObject().value(u"name"_s).toString(), u"张三"_s);
    EXPECT_TRUE(ok(9));
    // the open project cannot be deleted
    EXPECT_FALSE(ok(10));
    // The payee's bmid 1 is stored as the department's name in bm. The update's fzr lands in
    // xmgcxx under bl fzr.
    EXPECT_EQ(column(u"SELECT bm FROM pay WHERE type = 0"_s), QStringList{u"材料科"_s});
    EXPECT_EQ(column(u"SELECT nr FROM xmgcxx WHERE bl = 'fzr'"_s), QStringList{u"王工"_s});
}

} // namespace clgl::test
