/*
 * Registers the five site-record commands, each of which needs an open project. The arrival, steel
 * and inspection commands each build a SiteRecordWindow of their kind; the issue list command
 * builds an IssueListWindow, and the movement detail command a MovementDetailWindow. Only the
 * movement detail entry passes false as its last flag.
 */
#include "ui/shell/Application.h"
#include "ui/shell/Commands.h"
#include "ui/siterecords/IssueListWindow.h"
#include "ui/siterecords/MovementDetailWindow.h"
#include "ui/siterecords/SiteRecordWindow.h"

using namespace Qt::StringLiterals;

namespace clgl {

void registerSiteRecordCommands(CommandRegistry& r)
{
    r.addWindow(
        u"mifdljl"_s, Needs::Project,
        {u"FrmDLJL"_s, [](Application&, Session& s) { return new SiteRecordWindow(s, RecordKind::Arrival); }, true});
    r.addWindow(
        u"mifdlgc"_s, Needs::Project,
        {u"FrmDLGC"_s, [](Application&, Session& s) { return new SiteRecordWindow(s, RecordKind::Steel); }, true});
    r.addWindow(
        u"mifdyd"_s, Needs::Project,
        {u"FrmDYD"_s, [](Application&, Session& s) { return new SiteRecordWindow(s, RecordKind::Inspection); }, true});
    r.addWindow(u"mifflqd"_s, Needs::Project,
                {u"FrmFLQD"_s, [](Application&, Session& s) { return new IssueListWindow(s); }, true});
    r.addWindow(u"mifdtmx"_s, Needs::Project,
                {u"FrmDTMX"_s, [](Application&, Session& s) { return new MovementDetailWindow(s); }, false});
}

} // namespace clgl
