// What the Windows build does not offer yet. Each call fails the way the interface allows for a
// missing file or an unreadable device, so the client starts and runs without them: no settings
// are read or kept, the fingerprint has no hardware parts, no other programs are seen.
#include "platform/machine.h"
#include "platform/processes.h"
#include "platform/profile.h"

namespace plat {

std::wstring ProfileGetString(const std::wstring&, const std::wstring&, const std::wstring& def,
                              const std::wstring&) {
    return def;
}

int ProfileGetInt(const std::wstring&, const std::wstring&, int def, const std::wstring&) {
    return def;
}

bool ProfileWriteString(const std::wstring&, const std::wstring&, const std::wstring&,
                        const std::wstring&, const std::wstring&) {
    return false;
}

bool ReadProcessorSignature(CpuidRegisters&) { return false; }
DiskSerials ReadFixedDiskSerials() { return {}; }
std::vector<NetworkAdapter> ListNetworkAdapters() { return {}; }

std::vector<std::wstring> RunningProgramNames() { return {}; }

}  // namespace plat
