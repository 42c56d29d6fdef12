// The Linux hardware readings over a given /sys and /dev, so that tests can lay out a machine of
// their own in a folder.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace plat::linux_hw {

// The 512 bytes HDIO_GET_IDENTITY fills, as the kernel lays them out.
using AtaIdentity = std::array<std::uint8_t, 512>;
// Asks the drive at a device node for its identity; false when it cannot be asked (no access, no
// ATA drive).
using AtaIdentityReader = bool (*)(const std::string& node, AtaIdentity& identity);

DiskSerial SerialFromKernelIdentity(const AtaIdentity& identity);

// Disks in the system's numbering (nvme1n1 before nvme10n1, sdz before sdaa).
DiskSerials FixedDiskSerialsUnder(const std::string& sysRoot, const std::string& devRoot,
                                  AtaIdentityReader readAta);
std::vector<NetworkAdapter> AdaptersUnder(const std::string& sysRoot);

}  // namespace plat::linux_hw
