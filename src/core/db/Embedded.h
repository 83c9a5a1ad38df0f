#pragma once

namespace clgl {

class Database;

// The one-seat embedded database: a window may list a whole kind at once there.
bool isEmbedded(const Database& db);

} // namespace clgl
