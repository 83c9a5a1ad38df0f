#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace clgl {

using namespace Qt::StringLiterals;

class Database;
struct Session;

// Payee types: staff and suppliers are the ones the windows create.
namespace payee {
constexpr int kStaff = 0;
constexpr int kSubcontractor = 1;
constexpr int kSupplier = 2;
} // namespace payee

// "LY-", "FB-", "GY-" … by type; empty for an unknown type.
QString payeePrefix(int type);
// The data columns of a payee (lower case), the same in `pay` and in the directory `paylist`.
const QStringList& payeeDataColumns();

struct Payee {
    int id = 0; // pay.id; 0 for a payee not stored yet
    int type = payee::kStaff;
    QString payeeNo;
    QVariantMap data; // payeeDataColumns(): texts, bmid an integer
    QString name() const { return data.value(u"payeename"_s).toString(); }
};

// One line of the maintenance list.
struct PayeeLine {
    int id = 0;
    QString payeeNo, name, tel, address, bankmc, bankbh;
};

// The payees of one type of the open project, by number.
std::vector<PayeeLine> listPayees(Session& s, int type);
// The next payee number of a type over all projects: prefix + four digits (on the local database kind
// followed by "(" + project + ")").
QString nextPayeeNo(Session& s, int type);
std::optional<Payee> findPayee(Session& s, int id);

// Directory search: every entry of the type whose name contains the text (all when empty), by number.
struct DirectoryLine {
    QString payeeNo, name;
    QString display() const { return payeeNo + u'|' + name; }
};
std::vector<DirectoryLine> searchDirectory(Database& db, int type, const QString& text);
std::optional<Payee> directoryEntry(Database& db, const QString& payeeNo);

enum class PayeeMode { Add, Modify };
// The payee dialog's "确定": the checks with their messages, then the project's row (added, or in modify
// mode updated) and the directory entry when the number is new, in one transaction. True when stored.
bool savePayee(Session& s, const Payee& p, PayeeMode mode);
// Deletes the payee's number everywhere (every project's row and the directory entry) after the question.
bool deletePayee(Session& s, int id);

// Supplier picker: the suppliers of the open project.
struct PartyNode {
    int id = 0;
    QString name;
};
std::vector<PartyNode> projectSuppliers(Session& s);
// Staff picker: the staff of one department of the open project.
std::vector<PartyNode> departmentStaff(Session& s, int bmid);

struct StaffChoice {
    QString name;
    QString department;
    int id = 0;
    int bmid = 0;
};
std::optional<StaffChoice> staffMember(Session& s, int id);

} // namespace clgl
