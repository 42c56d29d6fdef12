#include <fcntl.h>
#include <linux/hdreg.h>
#include <linux/nvme_ioctl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/file_head.h"
#include "platform/posix/hardware_scan.h"

namespace plat {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMostDisks = 16;

bool IsFixedDisk(const fs::path& block) {
    std::error_code error;
    const std::string device = fs::canonical(block, error).string();
    return !error && device.find("/devices/virtual/") == std::string::npos &&
           ReadFileLine((block / "removable").string(), 16) == "0";
}

class Device {
public:
    explicit Device(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~Device() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

bool ReadAtaIdentity(const std::string& node, linux_hw::AtaIdentity& identity) {
    const Device device(node);
    return device.fd() >= 0 && ::ioctl(device.fd(), HDIO_GET_IDENTITY, identity.data()) == 0;
}

// Bytes 4 to 23 of the NVMe identify-controller data: the serial number in ASCII.
bool NvmeIdentifySerial(int fd, DiskSerial& out) {
    alignas(4096) static thread_local std::uint8_t data[4096];
    nvme_admin_cmd command{};
    command.opcode = 0x06;  // identify
    command.addr = reinterpret_cast<std::uintptr_t>(data);
    command.data_len = sizeof data;
    command.cdw10 = 1;  // the controller's data structure
    if (::ioctl(fd, NVME_IOCTL_ADMIN_CMD, &command) != 0) {
        return false;
    }
    out.form = DiskSerialForm::kPlain;
    out.bytes.assign(reinterpret_cast<const char*>(data) + 4, 20);
    return true;
}

bool DriveSerial(const std::string& node, bool nvme, linux_hw::AtaIdentityReader readAta,
                 DiskSerial& out) {
    if (!nvme) {
        linux_hw::AtaIdentity identity{};
        if (!readAta(node, identity)) {
            return false;
        }
        out = linux_hw::SerialFromKernelIdentity(identity);
        return true;
    }
    const Device device(node);
    return device.fd() >= 0 && NvmeIdentifySerial(device.fd(), out);
}

// Digit runs compare by value and the letters after sd, hd, vd and xvd as the kernel counts
// them (sdz, then sdaa), so that disks come in the system's order and the same sixteen are asked
// on every machine with more.
struct NamePart {
    bool number;
    std::string text;   // letters, or digits without leading zeros
    std::size_t rank;   // a letter suffix's place in the kernel's counting
};

std::vector<NamePart> SplitDiskName(const std::string& name) {
    std::vector<NamePart> parts;
    for (const char* family : {"xvd", "sd", "hd", "vd"}) {
        const std::size_t n = std::strlen(family);
        if (name.size() > n && name.compare(0, n, family) == 0 &&
            std::all_of(name.begin() + static_cast<std::ptrdiff_t>(n), name.end(),
                        [](char c) { return c >= 'a' && c <= 'z'; })) {
            std::size_t rank = 0;
            for (std::size_t i = n; i < name.size() && rank < SIZE_MAX / 32; ++i) {
                rank = rank * 26 + static_cast<std::size_t>(name[i] - 'a' + 1);
            }
            return {{false, family, 0}, {true, "", rank}};
        }
    }
    for (std::size_t i = 0; i < name.size();) {
        const bool digit = std::isdigit(static_cast<unsigned char>(name[i])) != 0;
        std::size_t end = i;
        while (end < name.size() &&
               (std::isdigit(static_cast<unsigned char>(name[end])) != 0) == digit) {
            ++end;
        }
        std::string text = name.substr(i, end - i);
        if (digit) {
            text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
        }
        parts.push_back({digit, text, digit ? text.size() : 0});
        i = end;
    }
    return parts;
}

bool SystemOrder(const std::string& a, const std::string& b) {
    const std::vector<NamePart> x = SplitDiskName(a);
    const std::vector<NamePart> y = SplitDiskName(b);
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
        if (x[i].number != y[i].number) {
            return x[i].number;
        }
        // Numbers: the shorter digit run (or earlier letter suffix) first, then the text.
        if (x[i].rank != y[i].rank) {
            return x[i].rank < y[i].rank;
        }
        if (x[i].text != y[i].text) {
            return x[i].text < y[i].text;
        }
    }
    return x.size() != y.size() ? x.size() < y.size() : a < b;
}

// The serial as the kernel's drivers expose it: NVMe and some others in device/serial, virtio in
// serial, SCSI and SATA in the unit serial number page (four header bytes, then the serial).
bool SystemSerial(const fs::path& block, DiskSerial& out) {
    out.form = DiskSerialForm::kPlain;
    for (const char* file : {"device/serial", "serial"}) {
        out.bytes = ReadFileLine((block / file).string(), 256);
        if (!out.bytes.empty()) {
            return true;
        }
    }
    const std::string page = ReadFileHead((block / "device/vpd_pg80").string(), 260);
    if (page.size() <= 4) {
        return false;
    }
    const std::size_t length =
        static_cast<std::uint8_t>(page[2]) << 8 | static_cast<std::uint8_t>(page[3]);
    out.bytes = page.substr(4, length);
    return !out.bytes.empty();
}

}  // namespace

DiskSerial linux_hw::SerialFromKernelIdentity(const AtaIdentity& identity) {
    // The kernel's ATA layer hands the serial over as a string in reading order (it writes its
    // own conversion over words 10 to 19); the form wants the drive's words, high byte first, as
    // they sit in a little-endian buffer, so each pair goes back to the drive's order.
    DiskSerial serial{DiskSerialForm::kIdentifyWords, {}};
    for (std::size_t i = 20; i < 40; i += 2) {
        serial.bytes += static_cast<char>(identity[i + 1]);
        serial.bytes += static_cast<char>(identity[i]);
    }
    return serial;
}

DiskSerials linux_hw::FixedDiskSerialsUnder(const std::string& sysRoot, const std::string& devRoot,
                                            AtaIdentityReader readAta) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(sysRoot + "/block", error), end; !error && it != end;
         it.increment(error)) {
        const fs::directory_entry& entry = *it;
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end(), SystemOrder);
    DiskSerials serials;
    std::size_t disks = 0;
    for (const std::string& name : names) {
        const fs::path block = fs::path(sysRoot) / "block" / name;
        if (disks == kMostDisks || !IsFixedDisk(block)) {
            continue;
        }
        ++disks;
        DiskSerial serial{};
        if (DriveSerial(devRoot + "/" + name, name.rfind("nvme", 0) == 0, readAta, serial)) {
            serials.fromDrives.push_back(serial);
        }
        if (SystemSerial(block, serial)) {
            serials.fromSystem.push_back(serial);
        }
    }
    return serials;
}

DiskSerials ReadFixedDiskSerials() {
    return linux_hw::FixedDiskSerialsUnder("/sys", "/dev", ReadAtaIdentity);
}

}  // namespace plat
