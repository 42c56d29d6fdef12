// The machine's readings for its fingerprint, not ported yet: each fails as an unreadable device
// would, so the fingerprint has no hardware parts.
#include "platform/machine.h"

namespace plat {

bool ReadProcessorSignature(CpuidRegisters&) { return false; }
DiskSerials ReadFixedDiskSerials() { return {}; }
std::vector<NetworkAdapter> ListNetworkAdapters() { return {}; }

}  // namespace plat
