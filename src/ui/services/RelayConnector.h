#pragma once

namespace clgl {

class Application;

// C/S mode: after the sign-in the program connects to the relay (the host of reg.ini's field 7, else the
// database server; "host:port" accepted), shows the waiting strip while a query waits for its answer and
// the relay's notices in the notice window. The query windows' reads go through it while it is on.
class RelayConnector {
public:
    static void start(Application& app);
};

} // namespace clgl
