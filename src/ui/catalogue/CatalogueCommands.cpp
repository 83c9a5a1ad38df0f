#include "ui/session/Commands.h"

namespace clgl {

void registerCatalogueCommands(CommandRegistry&)
{
}

} // namespace clgl
