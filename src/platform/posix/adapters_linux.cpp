/*
 * Lists the machine's network adapters from sysfs under a given root. Each entry of class/net that
 * has a device link becomes a record of three things: whether it sits on the PCI bus, whether it
 * is wired Ethernet, and its hardware address. The records are returned in interface-index order.
 * AdaptersUnder takes the root as a parameter, and ListNetworkAdapters passes it "/sys".
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/file_head.h"
#include "platform/posix/hardware_scan.h"

namespace plat {

namespace {

namespace fs = std::filesystem;

constexpr int kArpHardwareEthernet = 1;  // ARPHRD_ETHER

bool IsOnPciBus(const fs::path& adapter) {
    std::error_code error;
    // The subsystem link resolves to the bus's folder, whose last component names the bus; a
    // missing link sets error and counts as not PCI.
    const fs::path bus = fs::canonical(adapter / "device" / "subsystem", error);
    return !error && bus.filename() == "pci";
}

// Wireless adapters share the Ethernet link type on Linux; the platform that defines "physical"
// counts only wired ones.
bool IsWired(const fs::path& adapter) {
    std::error_code error;
    // Text that atoi cannot read gives 0, which is not Ethernet's link type, so an unreadable type
    // file counts as not wired.
    return std::atoi(ReadFileLine((adapter / "type").string(), 16).c_str()) ==
               kArpHardwareEthernet &&
           !fs::exists(adapter / "wireless", error) && !fs::exists(adapter / "phy80211", error);
}

// "aa:bb:cc:dd:ee:ff"; empty when the text is not such an address.
std::vector<std::uint8_t> ParseAddress(const std::string& text) {
    std::vector<std::uint8_t> address;
    std::size_t i = 0;
    // For "0a:1b", "0a" gives 10 and the colon moves i to 3, then "1b" gives 27 and leaves i at 5,
    // the text's size, so the result is {10, 27}; empty text gives an empty address.
    while (i + 2 <= text.size()) {
        char* end = nullptr;
        const std::string pair = text.substr(i, 2);
        const unsigned long value = std::strtoul(pair.c_str(), &end, 16);
        // Both characters of the pair must be hex digits: for "0g" strtoul stops after one
        // character and the whole address is refused.
        if (end != pair.c_str() + 2) {
            return {};
        }
        address.push_back(static_cast<std::uint8_t>(value));
        i += 2;
        if (i < text.size() && text[i++] != ':') {
            return {};
        }
    }
    return i == text.size() ? address : std::vector<std::uint8_t>();
}

}  // namespace

std::vector<NetworkAdapter> linux_hw::AdaptersUnder(const std::string& sysRoot) {
    std::vector<std::pair<long, NetworkAdapter>> found;
    std::error_code error;
    for (fs::directory_iterator it(sysRoot + "/class/net", error), end; !error && it != end;
         it.increment(error)) {
        const fs::directory_entry& entry = *it;
        const fs::path adapter = entry.path();
        std::error_code missing;
        // Entries without a device link, such as loopback or virtual interfaces, are left out.
        if (!fs::exists(adapter / "device", missing)) {
            continue;
        }
        NetworkAdapter record{IsOnPciBus(adapter), IsWired(adapter),
                              ParseAddress(ReadFileLine((adapter / "address").string(), 128))};
        // An unreadable ifindex gives 0, which sorts such an adapter first.
        const long index = std::atol(ReadFileLine((adapter / "ifindex").string(), 32).c_str());
        found.emplace_back(index, std::move(record));
    }
    // A stable sort keeps the directory's order among adapters with equal indices.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<NetworkAdapter> adapters;
    for (auto& item : found) {
        adapters.push_back(std::move(item.second));
    }
    return adapters;
}

std::vector<NetworkAdapter> ListNetworkAdapters() {
    return linux_hw::AdaptersUnder("/sys");
}

}  // namespace plat
