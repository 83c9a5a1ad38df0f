#pragma once

#include "documents/DocumentSave.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace clgl {

struct Session;

// The header of a transfer: where the material goes. The sending side is the open project and
// warehouse.
struct TransferHeader {
    QString code;   // the number shown; the save draws the number it uses under lock
    int drck = 0;   // target warehouse id (0 = none chosen)
    QString drckmc; // target warehouse name
    int drgc = 0;   // target project id (0 = none chosen)
    QString drgcmc; // target project name
};

// One entry line, as cell texts.
struct TransferLine {
    QString name;
    QString spec;
    QString sl; // 拨出数量
    QString dw;
    QString note;
    QString ondate; // 调拨日期
    QString clid;
};

struct Transfer {
    TransferHeader header;
    std::vector<TransferLine> lines;
};

// The confirmation state of a transfer line (`materall.zt`).
enum class TransferState { Unconfirmed = 0, Confirmed = 1, Rejected = 2 };

inline const QString kTemplateDiffersText = u"调入工程使用的材料模板与本工程使用的材料库模板不同,不能实现调拨"_s;
inline const QString kTransferSentText = u"调拨单已成功发送,等待对方确认,继续操作吗?"_s;
inline const QString kConfirmTransferQuestion = u"确认本单吗?"_s;
inline const QString kRejectTransferQuestion = u"提醒:拒绝确认的单据将会重新发回调出方!\n\n真的拒绝确认本单?"_s;
// Told when a transfer was confirmed, rejected or voided by someone else before this seat decided.
inline const QString kTransferNotWaitingText = u"该调拨单已不在未确认状态,不能确认或拒绝确认."_s;

// Saves a transfer as one transaction (right "mifdb"/"new"; target warehouse and project; every
// quantity and date; the target project's catalogue template; every line against the sending stock,
// asking "变为零" where a line empties a stock row; the document number; the lines, unconfirmed). No
// stock moves until the receiving side confirms. Then asks "是否打印本单". A refused save writes
// nothing.
SaveOutcome saveTransfer(Session& s, const Transfer& transfer);

// A transfer line addressed to the open project and warehouse, with its sending side's names.
struct IncomingTransfer {
    QDate ondate;
    QString fromWarehouse; // 拨出仓库
    QString fromProject;   // 拨出工程
    QString name;
    QString spec;
    double sl = 0;
    QString dw;
    QString note;
    QString code; // 拨出单号
    QString clid;
    int ssgc = 0;
    int ssck = 0;
    int drgc = 0;
    int drck = 0;
    TransferState state = TransferState::Unconfirmed;
};

// The valid lines addressed to the open project and warehouse in one state, newest documents first.
std::vector<IncomingTransfer> incomingTransfers(Session& s, TransferState state);
// The valid unconfirmed lines of one document addressed to the open project and warehouse, in line
// order: what the confirmation dialog shows.
std::vector<IncomingTransfer> transferToConfirm(Session& s, const QString& code);

// Confirms a transfer addressed to the open project and warehouse after asking "确认本单吗?", as one
// transaction: only its valid unconfirmed lines, read under lock, become confirmed, and stock moves
// for those lines alone (out of the sending row, into the receiving row, created when missing). Two
// seats confirming the same document move stock once: the second is told it no longer waits.
// `lines` of the outcome is the number of lines confirmed.
SaveOutcome confirmTransfer(Session& s, const QString& code);
// Rejects it after the reminder question: its valid unconfirmed lines become rejected; no stock moves.
SaveOutcome rejectTransfer(Session& s, const QString& code);

// The choices of the sending editor's lists.
struct NamedId {
    int id = 0;
    QString name;
};
// Every warehouse.
std::vector<NamedId> transferWarehouses(Session& s);
// The projects other than the open one: those with a warehouse (usage row) when `inUseOnly`, else all.
std::vector<NamedId> transferProjects(Session& s, bool inUseOnly);
// The warehouse a project's settings name, if it exists.
std::optional<NamedId> projectWarehouse(Session& s, int xmid);

} // namespace clgl
