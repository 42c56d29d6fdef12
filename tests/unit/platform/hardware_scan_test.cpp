/*
 * Tests the Linux disk-serial and network-adapter scans against fake sysfs trees built in a
 * temporary folder, so no real hardware or root rights are needed. AddDisk and AddAdapter lay out
 * folders and links the way the kernel does. Each test then calls FixedDiskSerialsUnder or
 * AdaptersUnder on that root and checks which devices survive and in what order. The identify
 * reader passed in decides device-node access: NoAccess plays an unprivileged player and
 * RootsIdentity a root user whose drive answers. The shared-identifier test runs both through
 * DiskSerialOf and DigestHardwareText, which must yield one machine identifier.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/posix/hardware_scan.h"
#include "stats/MachineId.h"
#include "support/TestEnvironment.h"

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using plat::linux_hw::AtaIdentity;

// A player who may not open the disk's device node: no identify answer.
bool NoAccess(const std::string&, AtaIdentity&) { return false; }

// A block device in the kernel's layout: the entry in block/ links to the device's folder.
void AddDisk(const std::string& sys, const std::string& name, const std::string& parent,
             const std::string& removable) {
    // The real folder sits under devices/<parent>, so a parent of "virtual" puts the disk in the
    // kernel's virtual tree, which the scan leaves out.
    const std::string device = sys + "/devices/" + parent + "/block/" + name;
    fs::create_directories(device + "/device");
    // "1" marks removable media such as the optical drive below; the scan keeps only disks whose
    // file reads "0".
    WriteFile(device + "/removable", removable + "\n");
    fs::create_directories(sys + "/block");
    // The block/<name> entry is a link, as in sysfs, so reading through it reaches the device
    // folder and reveals its real path.
    fs::create_directory_symlink(device, sys + "/block/" + name);
}

TEST(HardwareScan, DiskSerialsOfFixedDisksOnly) {
    TempDir root;
    const std::string sys = root.path() + "/sys";
    const std::string dev = root.path() + "/dev";
    fs::create_directories(dev);
    // Expected outcome: loop0 is dropped as virtual, sr0 as removable and vdb for having no
    // serial, while nvme0n1, sda and vda are kept in that order.
    AddDisk(sys, "loop0", "virtual", "0");
    WriteFile(sys + "/block/loop0/serial", "LOOP\n");
    AddDisk(sys, "sr0", "pci0000:00/ata2", "1");
    WriteFile(sys + "/block/sr0/device/serial", "CDROM\n");
    AddDisk(sys, "nvme0n1", "pci0000:00/nvme", "0");
    // The trailing spaces and the line break are cut, so this disk yields "S4EWNX0N".
    WriteFile(sys + "/block/nvme0n1/device/serial", "S4EWNX0N    \n");
    AddDisk(sys, "sda", "pci0000:00/ata1", "0");
    // A vital product page 0x80, whose 4-byte header ends in a big-endian length of 0x0009 = 9. So
    // "  WD-W X1" is kept with its leading spaces, and "trailing" lies past the end. The s suffix
    // keeps the NUL bytes in the string.
    WriteFile(sys + "/block/sda/device/vpd_pg80", "\x00\x80\x00\x09  WD-W X1trailing"s);
    AddDisk(sys, "vda", "pci0000:00/virtio1", "0");
    // vda's serial sits in the block entry itself rather than under device/, and it has no line
    // break; both places are read.
    WriteFile(sys + "/block/vda/serial", "overlayblk");
    AddDisk(sys, "vdb", "pci0000:00/virtio2", "0");  // answers nothing
    // Device nodes that answer no identify request, as on a machine that does not allow it.
    for (const char* node : {"nvme0n1", "sda", "vda", "vdb"}) {
        // The nodes exist, but NoAccess refuses every one, so fromDrives stays empty and every
        // serial comes from sysfs.
        WriteFile(dev + "/" + node, "");
    }

    const plat::DiskSerials serials = plat::linux_hw::FixedDiskSerialsUnder(sys, dev, NoAccess);
    EXPECT_TRUE(serials.fromDrives.empty());
    ASSERT_EQ(serials.fromSystem.size(), 3u);
    EXPECT_EQ(serials.fromSystem[0].bytes, "S4EWNX0N");
    EXPECT_EQ(serials.fromSystem[1].bytes, "  WD-W X1");
    EXPECT_EQ(serials.fromSystem[2].bytes, "overlayblk");
    for (const plat::DiskSerial& serial : serials.fromSystem) {
        EXPECT_EQ(serial.form, plat::DiskSerialForm::kPlain);
    }
}

TEST(HardwareScan, AtMostSixteenDisksAreAsked) {
    TempDir root;
    const std::string sys = root.path() + "/sys";
    for (int i = 0; i < 20; ++i) {
        // 'a' + i gives the names sda to sdt for i = 0 to 19.
        const std::string name = "sd" + std::string(1, static_cast<char>('a' + i));
        AddDisk(sys, name, "pci0000:00/ata", "0");
        WriteFile(sys + "/block/" + name + "/serial", name);
    }
    // The device folder does not exist, which does not matter with NoAccess; only the first 16
    // disks in order are read.
    const plat::DiskSerials serials =
        plat::linux_hw::FixedDiskSerialsUnder(sys, root.path() + "/none", NoAccess);
    ASSERT_EQ(serials.fromSystem.size(), 16u);
    // sdp is the 16th name, so sdq to sdt were never read.
    EXPECT_EQ(serials.fromSystem.back().bytes, "sdp");
}

TEST(HardwareScan, MissingOrBrokenFoldersGiveNothing) {
    TempDir root;
    // A sysfs root that does not exist gives empty results rather than an error, for disks and
    // adapters alike.
    EXPECT_TRUE(
        plat::linux_hw::FixedDiskSerialsUnder(root.path() + "/x", root.path(), NoAccess)
                    .fromSystem.empty());
    EXPECT_TRUE(plat::linux_hw::AdaptersUnder(root.path() + "/x").empty());
    // A vital product page shorter than its header, and one whose length runs past its end.
    AddDisk(root.path(), "sda", "pci/ata", "0");
    // Two bytes are shorter than the 4-byte header, so sda gives no serial.
    WriteFile(root.path() + "/block/sda/device/vpd_pg80", "\x00\x80"s);
    AddDisk(root.path(), "sdb", "pci/ata", "0");
    // Length 0xFFFF runs past the end; the scan keeps the two bytes present, "Z9", instead of
    // dropping the page.
    WriteFile(root.path() + "/block/sdb/device/vpd_pg80", "\x00\x80\xFF\xFFZ9"s);
    const plat::DiskSerials serials = plat::linux_hw::FixedDiskSerialsUnder(root.path(), "/x", NoAccess);
    ASSERT_EQ(serials.fromSystem.size(), 1u);
    EXPECT_EQ(serials.fromSystem[0].bytes, "Z9");
}

// The drive's serial as HDIO_GET_IDENTITY returns it: the kernel's ATA layer writes it over words
// 10 to 19 as a string in reading order, padded as the drive pads it.
const char kDriveSerial[] = "     WD-WCC4N7XJ1234";

bool RootsIdentity(const std::string& node, AtaIdentity& identity) {
    // The last path component names the disk. If the node has no '/', rfind gives npos, and npos +
    // 1 wraps to 0, so the whole string is compared.
    if (node.substr(node.rfind('/') + 1) != "sda") {
        return false;
    }
    identity.fill(0);
    // Zeroing first leaves every other identify field empty; only the 20 serial characters are
    // copied, without a terminating NUL.
    std::memcpy(identity.data() + 20, kDriveSerial, 20);
    return true;
}

// Root reads the drive, a player the system's copy of the same serial: both must make one
// machine identifier, or the install report and the player's own reports name two machines.
TEST(HardwareScan, RootAndPlayerComposeOneMachineId) {
    TempDir root;
    const std::string sys = root.path() + "/sys";
    AddDisk(sys, "sda", "pci0000:00/ata1", "0");
    // The same 20 characters, padding included, behind a page header whose length is 0x0014 = 20.
    WriteFile(sys + "/block/sda/device/vpd_pg80", "\x00\x80\x00\x14"s + kDriveSerial);
    struct Case {
        const char* who;
        plat::linux_hw::AtaIdentityReader reader;
        bool fromDrive;
    };
    const Case cases[] = {{"root", RootsIdentity, true}, {"player", NoAccess, false}};
    std::vector<std::wstring> ids;
    for (const Case& c : cases) {
        // Root gets the serial from the drive as well as from sysfs, the player only from sysfs.
        // Either way, DiskSerialOf must strip the five leading spaces to give the same text.
        const plat::DiskSerials serials = plat::linux_hw::FixedDiskSerialsUnder(sys, sys, c.reader);
        EXPECT_EQ(serials.fromDrives.size(), c.fromDrive ? 1u : 0u) << c.who;
        CMachineInfo info;
        std::wstring text;
        ASSERT_TRUE(DiskSerialOf(serials, info, text)) << c.who;
        EXPECT_EQ(text, L"WD-WCC4N7XJ1234") << c.who;
        ids.push_back(DigestHardwareText(text));
    }
    // Equal digests show the identifier does not depend on which source supplied the serial.
    EXPECT_EQ(ids[0], ids[1]);
}

TEST(HardwareScan, DisksComeInTheSystemsNumbering) {
    TempDir root;
    const std::string sys = root.path() + "/sys";
    for (const char* name :
         {"sdaa", "nvme10n1", "vda", "sdz", "nvme1n1", "sdb", "nvme2n1", "nvme1n2", "mmcblk0"}) {
        AddDisk(sys, name, "pci0000:00/dev", "0");
        WriteFile(sys + "/block/" + name + "/serial", name);
    }
    const plat::DiskSerials serials = plat::linux_hw::FixedDiskSerialsUnder(sys, sys, NoAccess);
    std::vector<std::string> order;
    for (const plat::DiskSerial& serial : serials.fromSystem) {
        order.push_back(serial.bytes);
    }
    // Disk families come in name order, and numbers compare as numbers, so nvme2n1 precedes
    // nvme10n1. sd letters compare by length first, so sdz precedes sdaa.
    EXPECT_EQ(order, (std::vector<std::string>{"mmcblk0", "nvme1n1", "nvme1n2", "nvme2n1",
                                               "nvme10n1", "sdb", "sdz", "sdaa", "vda"}));
}

// Lays out a network interface as sysfs shows it: type, ifindex and address files plus a class/net
// link to its folder. When bus is not null, a device/subsystem link names the bus folder.
void AddAdapter(const std::string& sys, const std::string& name, int index, const char* bus,
                const std::string& address) {
    const std::string folder = sys + "/devices/" + name;
    fs::create_directories(folder);
    // Type 1 is Ethernet in the kernel's hardware-type numbering; odd0 below overwrites it.
    WriteFile(folder + "/type", "1\n");
    WriteFile(folder + "/ifindex", std::to_string(index) + "\n");
    WriteFile(folder + "/address", address + "\n");
    // With a null bus there is no device folder, as for interfaces the kernel makes without
    // hardware; the scan drops those.
    if (bus != nullptr) {
        fs::create_directories(sys + "/bus/" + bus);
        fs::create_directories(folder + "/device");
        fs::create_directory_symlink(sys + "/bus/" + bus, folder + "/device/subsystem");
    }
    fs::create_directories(sys + "/class/net");
    fs::create_directory_symlink(folder, sys + "/class/net/" + name);
}

TEST(HardwareScan, AdaptersInIndexOrderWithoutVirtualOnes) {
    TempDir root;
    const std::string sys = root.path() + "/sys";
    AddAdapter(sys, "usb0", 12, "usb", "02:00:00:00:00:0c");
    AddAdapter(sys, "eth0", 4, "pci", "52:54:00:ab:cd:ef");
    // ifb0 has no bus, so it is left out although it has the lowest index.
    AddAdapter(sys, "ifb0", 2, nullptr, "da:39:f9:79:1b:71");  // made up at each start
    AddAdapter(sys, "wlan0", 3, "pci", "00:11:22:33:44:55");
    // The wireless folder makes wlan0 count as not Ethernet, even though its type is 1.
    fs::create_directories(sys + "/devices/wlan0/wireless");
    AddAdapter(sys, "odd0", 5, "pci", "zz:11");
    // A type other than 1 marks odd0 as not Ethernet. Its address "zz:11" cannot be parsed, so the
    // address comes back empty, but the adapter is still listed.
    WriteFile(sys + "/devices/odd0/type", "772\n");

    const std::vector<plat::NetworkAdapter> adapters = plat::linux_hw::AdaptersUnder(sys);
    // Adapters come sorted by ifindex: wlan0 (3), eth0 (4), odd0 (5), usb0 (12).
    ASSERT_EQ(adapters.size(), 4u);
    const std::vector<std::uint8_t> eth0 = {0x52, 0x54, 0x00, 0xAB, 0xCD, 0xEF};
    EXPECT_TRUE(adapters[0].onPciBus);  // wlan0
    EXPECT_FALSE(adapters[0].ethernet);
    EXPECT_TRUE(adapters[1].onPciBus);  // eth0
    EXPECT_TRUE(adapters[1].ethernet);
    // The colon-separated lowercase hex text is parsed into six bytes.
    EXPECT_EQ(adapters[1].address, eth0);
    EXPECT_FALSE(adapters[2].ethernet);  // odd0: not Ethernet, address unreadable
    EXPECT_TRUE(adapters[2].address.empty());
    // usb0's subsystem link points at the usb bus folder, so it is Ethernet but not on PCI.
    EXPECT_FALSE(adapters[3].onPciBus);  // usb0
    EXPECT_TRUE(adapters[3].ethernet);
}

}  // namespace
