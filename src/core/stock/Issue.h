#pragma once

#include "documents/DocumentFields.h"
#include "documents/DocumentSave.h"

#include <QDate>
#include <QString>

#include <vector>

namespace clgl {

struct Session;

// The header of an issue: each field names the `materout` column it fills.
struct IssueHeader {
    QString code; // the number shown; the save draws the number it uses under lock
    QDate ondate; // 领料日期
    QString llr;  // 领料人
    QString llbm; // 所属部门
    QString ygid; // staff id of the receiver
    QString bmid; // department id
    QString dlh;  // 栋/楼号 (list 0 of `xl`)
    QString sgbw; // 施工部位 (list 1 of `xl`)
};

// One entry line, as cell texts.
struct IssueLine {
    QString name;
    QString spec;
    QString sl; // quantity issued
    QString dw;
    QString hsdw;
    QString hsxs;
    QString hssl; // converted quantity (empty = 0)
    QString note;
    QString clid;
    QString cldj; // the material's unit price
};

// The line fields in the order of the entry grid; the keys name the `materout` columns and a script's line members.
LineFields<IssueLine> issueFields();

struct Issue {
    IssueHeader header;
    std::vector<IssueLine> lines;
};

// Saves an issue as one transaction (right "mifckd"/"new"; the receiver; every line and every
// component of every mix material checked against stock, asking "变为零" where a line empties a
// stock row; the document number; the list values; the lines; the stock rows), then asks
// "是否打印本单". A refused or declined save writes nothing.
SaveOutcome saveIssue(Session& s, const Issue& issue);

// The texts of a mix component that stops an issue.
QString mixNoStockText(const QString& name, const QString& component);
QString mixShortText(const QString& name, const QString& component, double kcsl);

} // namespace clgl
