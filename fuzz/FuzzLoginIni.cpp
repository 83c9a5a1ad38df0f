// login.ini as an edited or damaged file: read without a crash, and a token is taken only in its one
// valid form (64 hex digits).
#include "FuzzSupport.h"
#include "session/LoginFile.h"

using namespace clgl;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const RememberedLogin r = readLoginFile(fuzz::withFile(u"login.ini"_s, data, size));
    fuzz::require(r.token.isEmpty() || r.token.size() == 64);
    return 0;
}
