#pragma once

namespace clgl {

class OperationRegistry;

// Each subsystem adds its operations here.
void registerAllOperations(OperationRegistry& r);
void registerSystemOperations(OperationRegistry& r);

} // namespace clgl
