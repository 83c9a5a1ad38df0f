#include "ui/session/Commands.h"

namespace clgl {

void registerStockCommands(CommandRegistry&)
{
}

} // namespace clgl
