#include "ui/session/Commands.h"

namespace clgl {

void registerShellCommands(CommandRegistry&)
{
}

} // namespace clgl
