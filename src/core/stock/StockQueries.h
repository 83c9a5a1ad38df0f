#pragma once

#include "db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace clgl {

struct Session;

// The query panel beside a document's entry grid.
struct SideListQuery {
    enum class Kind { Recent, ByDate, ByMaterial, ByParty, ByNumber };
    Kind kind = Kind::Recent;
    int count = 100; // Recent: how many rows
    QDate date;      // ByDate
    QString clid;    // ByMaterial
    int partyId = 0; // ByParty: the supplier (receipts) or the department (issues)
    QString code;    // ByNumber
};

// One row of the side list: a material of the open project and warehouse with its stock.
struct SideRow {
    QString name;
    QString dw;
    QString spec;
    double kcsl = 0;
    double price = 0; // receipts: the unit price of the receipt
    QString clid;
};

// "最近入库记录": receipts joined with their stock rows, one row per material.
std::vector<SideRow> receiptSideList(Session& s, const SideListQuery& q);
// The issue window's side list: issued materials with their stock.
std::vector<SideRow> issueSideList(Session& s, const SideListQuery& q);

// The latest receipt line of a material (by name and spec) in the open project and
// warehouse, as the receipt window takes it from the side list.
struct ReceiptSource {
    QString name, spec, dw, clid, supp;
    QString sum1;
    QString gysid;
};
std::optional<ReceiptSource> receiptSource(Session& s, const QString& name, const QString& spec);

// The latest issue line of a material (by name), as the issue window takes it from the side list.
struct IssueSource {
    QString name, spec, dw, clid, llr, llbm;
    QString bmid, ygid, cldj;
};
std::optional<IssueSource> issueSource(Session& s, const QString& name);

// The conversion unit and factor of a material in the open project's catalogue template (by id, else
// by name); both empty when the catalogue has none.
struct Conversion {
    QString hsdw;
    QString hsxs;
    bool any() const { return !hsdw.isEmpty() || !hsxs.isEmpty(); }
};
Conversion conversionOf(Session& s, const QString& clid, const QString& name);

// The values remembered for the issue window's lists: 0 building or floor, 1 construction part.
QStringList listValues(Session& s, int lb);

// The number a fresh document window shows (the save draws its own under lock).
QString shownDocNumber(Session& s, const QString& table);

// The stock rows of the open project and warehouse, by material id.
std::vector<Row> stockRows(Session& s);
// The lines of a document, in line order; the table comes from the number's kind. Empty for an
// unknown kind.
std::vector<Row> documentLines(Session& s, const QString& code);
// The line table of a document number's kind ("IN" materin …); empty when unknown.
QString documentTable(const QString& code);

} // namespace clgl
