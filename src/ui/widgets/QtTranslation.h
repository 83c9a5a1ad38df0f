#pragma once

namespace clgl {

// Loads Qt's own Chinese texts (standard buttons, dialogs) into the running application. False when
// the catalogue is not installed; Qt's texts then stay as they are.
bool installQtTranslation();

} // namespace clgl
