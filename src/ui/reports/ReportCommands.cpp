#include "ui/session/Commands.h"

namespace clgl {

void registerReportCommands(CommandRegistry&) {}

} // namespace clgl
