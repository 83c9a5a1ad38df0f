#pragma once

#include "stock/Issue.h"
#include "stock/Receipt.h"
#include "support/TestDatabase.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace clgl::test {

// A project "一号工程" (id 1) with its warehouse (id 1), prefix "0A01" and template 1, open in the
// session; the administrator's account type may save receipts and issues; a few catalogue materials.
class StockTest : public DbTest {
protected:
    void SetUp() override;

    // Another project with its own warehouse, for checks that data stays in its project.
    void addProject(int xmid, int ckid, const QString& name, const QString& djsb);
    void openProject(int xmid, int ckid, const QString& djsb);
    void addMaterial(const QString& id, const QString& name, const QString& spec, const QString& unit, double price = 0,
                     const QString& pid = u"7"_s, const QString& hsdw = {}, const QString& hsxs = {});
    // A mix ratio of the open project: material mix made of components (id, quantity per unit).
    void addMix(const QString& mix, const std::vector<std::pair<QString, double>>& components);
    void grantRights(bool receipt, bool issue);

    ReceiptLine line(const QString& clid, const QString& sl, const QString& sum1 = u"1"_s);
    IssueLine issueLine(const QString& clid, const QString& sl);
    Receipt receipt(std::vector<ReceiptLine> lines);
    Issue issue(std::vector<IssueLine> lines);
    // Receives q of a material into the open project (answering No to the print question).
    void stockUp(const QString& clid, double q);

    // The stock row of a material in the open project, or an empty map.
    Row kc(const QString& clid);
    int count(const QString& table);
    // kcsl - (jcsl - ccsl + fcsl + dbrc - dbck - thsl) for every row of kc: all ~0.
    void expectBalanced();
};

} // namespace clgl::test
