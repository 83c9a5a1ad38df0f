/*
 * Fills one registry from every subsystem; a later registration of the same key replaces the
 * earlier one.
 */
#include "ui/session/Commands.h"

namespace clgl {

void registerAllCommands(CommandRegistry& r)
{
    registerShellCommands(r);
    registerProjectCommands(r);
    registerCatalogueCommands(r);
    registerStockCommands(r);
    registerReportCommands(r);
    registerRentalCommands(r);
}

} // namespace clgl
