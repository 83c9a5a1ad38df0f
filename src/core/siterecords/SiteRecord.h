#pragma once

#include "documents/DocumentFields.h"
#include "documents/DocumentList.h"
#include "documents/DocumentSave.h"
#include "documents/DocumentTypes.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace clgl {

struct Session;

// Command keys of the site record windows.
namespace keys {
inline const QString kArrivalRecord = documentKind(DocumentKind::ArrivalRecord).command.toString();
inline const QString kSteelRecord = documentKind(DocumentKind::SteelRecord).command.toString();
inline const QString kInspection = documentKind(DocumentKind::Inspection).command.toString();
inline const QString kIssueList = documentKind(DocumentKind::IssueList).command.toString();
inline const QString kMovementDetail = u"mifdtmx"_s;
} // namespace keys

// The site records whose lines are drawn from the receipt lines of one supplier and period: the arrival
// record of materials other than steel (到料记录, `dljl`), the steel arrival record (钢材到料记录,
// `dljlgc`) and the inspection (材料点验, `materdy`).
enum class RecordKind { Arrival, Steel, Inspection };

// The steel class of every template: steel records draw from it, the other arrival records never.
inline constexpr int kSteelClass = 2;

// A site record kind: its type row's names, then what the record adds.
struct RecordKindInfo {
    DocumentKind kind;
    QString table;        // dljl, dljlgc, materdy
    QString command;      // mifdljl, mifdlgc, mifdyd
    QString lineColumn;   // dlh, gch, dyh
    QString word;         // the record in questions: "到料记录单", "钢材到料记录单", "点验单据"
    QString report;       // printed form: "到料记录", "钢材到料记录", "点验单"
    QString dateColumn;   // the receipt date of a line: dhdate, or jcdate of an inspection
    QString authorColumn; // what "按操作人查询" / "按点验人查询" looks in: writer, or dyr
    QString classMissing; // "请选择材料类别", "请选择点验的材料类别"; empty for steel
};
const RecordKindInfo& recordKind(RecordKind k);

// One line of a record as its grid holds it: the receipt's values, then what the site fills in.
struct RecordLine {
    QString clmc;
    QString spec;
    QString dw;
    QString sl;   // quantity received
    QString dj;   // receipt unit price
    QString je;   // receipt amount
    QString date; // receipt date (到货日期 / 进仓日期)
    QString clid;
    QString rzje; // inspection: amount to book (入账金额)
    // acceptance texts of the non-steel record
    QString wgjy, xmysr, fbysr, sygc, sgdw;
    // acceptance texts of the steel record (with wgjy)
    QString cd, czdh, ph, zbh, fsbh, shr, fsr, sydw;
};

// The line fields of a kind in the order of its grid; the keys name the table columns and a script's
// line members.
LineFields<RecordLine> recordFields(RecordKind k);

// A record as its editor holds it.
struct SiteRecord {
    QString code; // the record opened for editing; empty for a new one (the save draws its number)
    QDate ondate; // 编制日期
    QString supp; // 供货单位
    QString gysid;
    QDate date1; // the receipt period
    QDate date2;
    QString note;
    QString flmc; // material class (non-steel and inspection)
    QString flid;
    QString dyr; // inspector (inspection)
    std::vector<RecordLine> lines;
};

// What "查询" draws from: one supplier, one class (the steel class for steel records) and a period.
struct DrawQuery {
    QString gysid;
    QString flid;
    QDate from;
    QDate to;
};

// The receipt lines of the open project and warehouse for the record (right "xs" on the kind's window):
// not voided, of the supplier and class, received in the period (both days included), by receipt date.
// Nothing after "请选择供货单位", the kind's class message or "起始日期小于截止日期".
std::optional<std::vector<RecordLine>> drawRecordLines(Session& s, RecordKind k, const DrawQuery& q);

// The classes of the project's template a kind offers: every class but steel for the arrival record,
// every class for the inspection.
struct MaterialClass {
    int id = 0;
    QString name;
};
std::vector<MaterialClass> recordClasses(Session& s, RecordKind k);

// The booked amount of an inspection line after an edit: an empty cell is 0; a value that is not a
// number is refused ("请正确输入入账金额") and stays; one above the line amount is refused ("入账金额不能大于
// 实际金额") and becomes the line amount.
struct BookedAmount {
    bool ok = true;
    QString cell; // what the cell holds afterwards
};
BookedAmount checkBookedAmount(Session& s, const QString& rzje, const QString& je);

// Saves a record as one transaction (right "new" on the kind's window): a new record under a number
// drawn inside it, an opened one in place of its old lines. Lines without a material id are left out;
// a record without any refuses when it was opened and is empty otherwise. Shows "保存成功" after commit.
SaveOutcome saveSiteRecord(Session& s, RecordKind k, SiteRecord& record);

// A live record of the open project and warehouse (right "edit"); nothing when refused or not found.
std::optional<SiteRecord> openSiteRecord(Session& s, RecordKind k, const QString& code);

// Voids (right "zf") or deletes (right "del") a live record after the kind's question; one transaction.
bool voidSiteRecord(Session& s, RecordKind k, const QString& code);
bool deleteSiteRecord(Session& s, RecordKind k, const QString& code);

// The list of records of the open project and warehouse: one row per record; `name` holds the class of
// an inspection, `author` the operator (the inspector of an inspection). At most `limit` rows, the
// newest first, when limit > 0.
std::vector<PlanSummary> siteRecords(Session& s, RecordKind k, const PlanListQuery& q, int limit = 0);
// The distinct values "按操作人查询" / "按点验人查询" offers.
QStringList siteRecordAuthors(Session& s, RecordKind k);

namespace siterecords {

// Shared by every site record: void, delete and the list.
bool voidRecord(Session& s, const QString& table, const QString& command, const QString& question, const QString& code);
bool deleteRecord(Session& s, const QString& table, const QString& command, const QString& question,
                  const QString& code);
// The list query of a site record table.
struct ListColumns {
    QString table;
    QString name;   // shown as the summary's name; empty for none
    QString author; // shown as the author
    QString czy;    // the operator who saved
    QString filter; // what the author option looks in
};
std::vector<PlanSummary> list(Session& s, const ListColumns& c, const PlanListQuery& q, int limit);
QStringList distinctValues(Session& s, const QString& table, const QString& column);
// Text of a stored number for a cell: empty for NULL.
QString cellText(const QVariant& v);
// The longest note a record keeps.
inline constexpr int kNoteLength = 100;

} // namespace siterecords
} // namespace clgl
