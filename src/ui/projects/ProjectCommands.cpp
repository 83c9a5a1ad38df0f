#include "ui/session/Commands.h"

namespace clgl {

void registerProjectCommands(CommandRegistry&)
{
}

} // namespace clgl
