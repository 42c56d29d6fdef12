/*
 * Builds the statistics machine identifier from up to three hardware readings. GetCpuSignature
 * formats the processor registers and keeps the text in a mutex-guarded cache, so later calls skip
 * the read. GetDiskSerial fills a CMachineInfo table from drive serials, falling back to the
 * system's reports, and hands out the first slot. GetMacAddress picks one adapter's address.
 * ComposeHardwareText joins whichever readings succeed, in processor, disk, adapter order, and
 * DigestHardwareText hashes the result. GetMachineId does this only when the stored identifier it
 * is given is empty.
 */
#include "stats/MachineId.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "stats/Md5.h"
#include "stats/SerialText.h"

// The cached signature is copied only once Set has run; before that, signature is left untouched
// and false comes back.
bool CpuSignatureCache::Get(std::wstring& signature) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_bCached) {
        signature = m_strSignature;
    }
    return m_bCached;
}

// Called only after a successful read, and nothing clears the flag, so a cached value lasts as
// long as the cache does.
void CpuSignatureCache::Set(const std::wstring& signature) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_strSignature = signature;
    m_bCached = true;
}

// A function-local static, built on first use, so every caller relying on the default arguments
// shares this one cache.
CpuSignatureCache& ProcessCpuSignatureCache() {
    static CpuSignatureCache cache;
    return cache;
}

// Returns 1 on a cache hit or a fresh read and 0 when the processor reading fails; a failed read
// is not cached, so the next call tries again.
int GetCpuSignature(CpuSignatureCache& cache, std::wstring& out) {
    if (cache.Get(out)) {
        return 1;
    }
    plat::CpuidRegisters registers{};
    if (!plat::ReadProcessorSignature(registers)) {
        return 0;
    }
    // Four 8-digit fields and three dashes make 35 characters, and the terminator fills the 36th.
    wchar_t buffer[36];
    std::swprintf(buffer, 36, L"%08X-%08X-%08X-%08X", registers.eax, registers.ebx, registers.ecx,
                  registers.edx);
    out = buffer;
    cache.Set(out);
    return 1;
}

namespace {

// Turns one serial's raw bytes into text according to its form; kPlain, like any form not listed,
// falls through to SerialBytesToText.
std::wstring SerialText(const plat::DiskSerial& serial) {
    switch (serial.form) {
        case plat::DiskSerialForm::kIdentifyWords: {
            // Packs up to 20 bytes into 10 little-endian words. For example, bytes 0x41 and 0x42
            // at positions 0 and 1 make word 0 equal 0x4241. Words past the end of a shorter
            // vector stay zero.
            std::uint16_t words[10] = {};
            for (std::size_t i = 0; i < 20 && i < serial.bytes.size(); ++i) {
                words[i / 2] |= static_cast<std::uint16_t>(
                    static_cast<std::uint8_t>(serial.bytes[i]) << (i % 2 == 0 ? 0 : 8));
            }
            return IdentifyWordsToText(words);
        }
        case plat::DiskSerialForm::kFlippedHex:
            return DecodeFlippedHexSerial(serial.bytes);
        case plat::DiskSerialForm::kEveryFourthByte:
            return TakeEveryFourthByte(serial.bytes);
        case plat::DiskSerialForm::kPlain:
            break;
    }
    return SerialBytesToText(serial.bytes);
}

// Only the ASCII ranges count, so letters from other scripts fail.
bool IsAsciiLetterOrDigit(wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// A drive's identify data counts even when its serial is blank; the other sources only with a
// serial that starts like one.
bool Acceptable(const plat::DiskSerial& serial, const std::wstring& text) {
    return serial.form == plat::DiskSerialForm::kIdentifyWords ||
           (!text.empty() && IsAsciiLetterOrDigit(text.front()));
}

// Each acceptable serial goes into the next free slot, cut to kSerialLength characters, until all
// kSlots are full. The result is true when this call appended at least one.
bool TakeSerials(CMachineInfo& info, const std::vector<plat::DiskSerial>& serials) {
    bool taken = false;
    for (const plat::DiskSerial& serial : serials) {
        if (info.m_nSlotCount >= CMachineInfo::kSlots) {
            break;
        }
        std::wstring text = SerialText(serial);
        if (Acceptable(serial, text)) {
            text.resize(std::min(text.size(), CMachineInfo::kSerialLength));
            info.m_strSerials[info.m_nSlotCount++] = std::move(text);
            taken = true;
        }
    }
    return taken;
}

}  // namespace

// Reads the fixed disks' serials through the platform layer and hands them to DiskSerialOf.
bool GetDiskSerial(CMachineInfo& info, std::wstring& out) {
    return DiskSerialOf(plat::ReadFixedDiskSerials(), info, out);
}

// The system's reports are consulted only when no serial from the drives' own data was accepted.
bool DiskSerialOf(const plat::DiskSerials& serials, CMachineInfo& info, std::wstring& out) {
    info.m_nReadIndex = 0;
    if (!TakeSerials(info, serials.fromDrives)) {
        TakeSerials(info, serials.fromSystem);
    }
    // With m_nReadIndex reset to 0, this fails only when no slot has been filled.
    if (info.m_nReadIndex >= info.m_nSlotCount) {
        return false;
    }
    // Slot 0 holds the earliest serial taken.
    out = info.m_strSerials[0];
    ++info.m_nReadIndex;
    return true;
}

// Both flags must hold: an Ethernet adapter off the PCI bus does not count, and neither does a PCI
// adapter of another kind.
bool IsPhysicalAdapter(const plat::NetworkAdapter& adapter) {
    return adapter.onPciBus && adapter.ethernet;
}

namespace {

// True when the address has at least six bytes and not all of the first six are zero; any later
// bytes are ignored.
bool HasHardwareAddress(const plat::NetworkAdapter& adapter) {
    if (adapter.address.size() < 6) {
        return false;
    }
    for (std::size_t i = 0; i < 6; ++i) {
        if (adapter.address[i] != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The first physical adapter with an address ends the search at once. Until one turns up, the
// first adapter of any kind with an address is held as the fallback. For example, [virtual with
// address, physical with address] picks the physical one, while [virtual with address, physical
// all zero] picks the virtual one.
bool GetMacAddress(std::wstring& out) {
    const std::vector<plat::NetworkAdapter> adapters = plat::ListNetworkAdapters();
    const plat::NetworkAdapter* chosen = nullptr;
    for (const plat::NetworkAdapter& adapter : adapters) {
        if (IsPhysicalAdapter(adapter) && HasHardwareAddress(adapter)) {
            chosen = &adapter;
            break;
        }
        if (chosen == nullptr && HasHardwareAddress(adapter)) {
            chosen = &adapter;
        }
    }
    if (chosen == nullptr) {
        return false;
    }
    const std::vector<std::uint8_t>& a = chosen->address;
    wchar_t buffer[16];
    // Six two-digit fields fill 12 of the 16 characters.
    std::swprintf(buffer, 16, L"%02X%02X%02X%02X%02X%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
    out = buffer;
    return true;
}

// A failed reading is simply skipped and no separator is added, so a part's position in the text
// depends on which earlier readings succeeded. Each call uses a fresh CMachineInfo.
std::wstring ComposeHardwareText(CpuSignatureCache& cache) {
    std::wstring text;
    std::wstring processor;
    if (GetCpuSignature(cache, processor) == 1) {
        text += processor;
    }
    CMachineInfo info;
    std::wstring disk;
    if (GetDiskSerial(info, disk)) {
        text += disk;
    }
    std::wstring mac;
    if (GetMacAddress(mac)) {
        text += mac;
    }
    return text;
}

// Each non-ASCII character maps to a single '?', so a text of n characters gives exactly n bytes
// to hash.
std::wstring DigestHardwareText(const std::wstring& hardwareText) {
    std::string bytes;
    bytes.reserve(hardwareText.size());
    for (wchar_t c : hardwareText) {
        // wchar_t is signed on Linux and unsigned on Windows; the unsigned view covers both.
        bytes += static_cast<std::uint32_t>(c) < 0x80 ? static_cast<char>(c) : '?';
    }
    Md5Context context;
    Md5Init(context);
    Md5Update(context, bytes.data(), bytes.size());
    const std::array<std::uint8_t, 16> digest = Md5Final(context);
    return ToLowerHex(digest.data(), digest.size());
}

// A non-empty stored value is returned unchanged, and no hardware is read.
std::wstring GetMachineId(const std::wstring& stored, CpuSignatureCache& cache) {
    return stored.empty() ? DigestHardwareText(ComposeHardwareText(cache)) : stored;
}
