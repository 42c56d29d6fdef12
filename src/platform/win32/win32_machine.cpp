// The fingerprint's hardware readings on Windows. Every reading here is one that a normal user's
// process can make: the installer reports without elevation and the player's runs may be
// elevated or not, and all of them must compute the same machine id. So the disks are opened
// without read or write rights (the storage descriptor and the media serial need none), and the
// readings that need an administrator (ATA identify through SMART or the SCSI miniport, which
// need a read-write handle) are not made at all: their answer would change the id with the
// elevation of the run.
#include <cpuid.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/window.h"

#include <iphlpapi.h>
#include <winioctl.h>

namespace plat {

bool ReadProcessorSignature(CpuidRegisters& out) {
    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask) ||
        processMask != systemMask || processMask == 0) {
        return false;
    }
    const DWORD_PTR first = processMask & (~processMask + 1);  // the lowest processor
    // Unpinned, the reading would carry whichever processor's APIC id the thread ran on. Only
    // this thread is pinned: the other threads of the process go on where they were.
    const HANDLE thread = GetCurrentThread();
    const DWORD_PTR previous = SetThreadAffinityMask(thread, first);
    if (previous == 0) {
        return false;
    }
    if (previous != processMask) {  // the caller had narrowed this thread itself
        SetThreadAffinityMask(thread, previous);
        return false;
    }
    Sleep(0);  // moves the thread onto the processor it is now bound to
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    const bool read = __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0;
    SetThreadAffinityMask(thread, previous);
    out = CpuidRegisters{eax, ebx, ecx, edx};
    return read;
}

namespace {

constexpr int kMostDisks = 16;

class Device {
public:
    explicit Device(int number)
        : m_handle(CreateFileW((L"\\\\.\\PhysicalDrive" + std::to_wstring(number)).c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                               nullptr)) {}
    ~Device() {
        if (m_handle != INVALID_HANDLE_VALUE) {
            CloseHandle(m_handle);
        }
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    HANDLE handle() const { return m_handle; }

private:
    HANDLE m_handle;
};

// The descriptor's text from offset to its first zero byte and the zeros after it (the decoder of
// the swapped form reads a short last group from them); empty for no offset or one outside.
std::string TextAt(const std::vector<char>& buffer, DWORD returned, DWORD offset) {
    if (offset == 0 || offset >= returned) {
        return std::string();
    }
    return std::string(buffer.data() + offset, buffer.size() - offset);
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Older systems give an ATA drive's 20 serial characters as 40 hexadecimal digits, each pair of
// characters swapped; the others give the characters themselves.
DiskSerialForm FormOf(const std::string& text) {
    const std::string serial = text.substr(0, text.find('\0'));
    return serial.size() == 40 && std::all_of(serial.begin(), serial.end(), IsHexDigit)
               ? DiskSerialForm::kFlippedHex
               : DiskSerialForm::kPlain;
}

// Removable media, and disks that files or software make, change or vanish with what is
// plugged in or mounted.
bool IsFixed(const STORAGE_DEVICE_DESCRIPTOR& descriptor) {
    switch (descriptor.BusType) {
        case BusTypeUsb:
        case BusType1394:
        case BusTypeSd:
        case BusTypeMmc:
        case BusTypeVirtual:
        case BusTypeFileBackedVirtual:
            return false;
        default:
            return descriptor.RemovableMedia == FALSE;
    }
}

enum class Disk { kNone, kRemovable, kFixed };

Disk StorageSerial(HANDLE device, DiskSerial& out) {
    std::vector<char> buffer(8192, '\0');
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    DWORD returned = 0;
    if (!DeviceIoControl(device, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query,
                         buffer.data(), static_cast<DWORD>(buffer.size()), &returned, nullptr) ||
        returned < sizeof(STORAGE_DEVICE_DESCRIPTOR)) {
        return Disk::kNone;
    }
    const auto* descriptor = reinterpret_cast<const STORAGE_DEVICE_DESCRIPTOR*>(buffer.data());
    if (!IsFixed(*descriptor)) {
        return Disk::kRemovable;
    }
    out.bytes = TextAt(buffer, returned, descriptor->SerialNumberOffset);
    out.form = FormOf(out.bytes);
    return Disk::kFixed;
}

// IOCTL_STORAGE_GET_MEDIA_SERIAL_NUMBER's answer, which the compiler's headers leave out.
struct MediaSerialNumberData {
    ULONG SerialNumberLength;
    ULONG Result;
    ULONG Reserved[2];
    UCHAR SerialNumberData[1];
};

bool MediaSerial(HANDLE device, DiskSerial& out) {
    std::vector<char> buffer(8192, '\0');
    DWORD returned = 0;
    if (!DeviceIoControl(device, IOCTL_STORAGE_GET_MEDIA_SERIAL_NUMBER, nullptr, 0,
                         buffer.data(), static_cast<DWORD>(buffer.size()), &returned, nullptr)) {
        return false;
    }
    const auto* data = reinterpret_cast<const MediaSerialNumberData*>(buffer.data());
    const DWORD offset = offsetof(MediaSerialNumberData, SerialNumberData);
    if (returned <= offset) {
        return false;
    }
    const DWORD length = std::min<DWORD>(data->SerialNumberLength, returned - offset);
    out.form = DiskSerialForm::kEveryFourthByte;
    out.bytes.assign(buffer.data() + offset, length);
    return true;
}

// Bytes 4 to 23 of the NVMe identify-controller data: the serial number in ASCII. Through the
// storage driver's protocol query, which a handle without rights may make.
bool NvmeSerial(HANDLE device, DiskSerial& out) {
    constexpr DWORD kIdentifySize = 4096;
    constexpr DWORD kHeader = offsetof(STORAGE_PROPERTY_QUERY, AdditionalParameters);
    std::vector<char> buffer(kHeader + sizeof(STORAGE_PROTOCOL_SPECIFIC_DATA) + kIdentifySize);
    auto* query = reinterpret_cast<STORAGE_PROPERTY_QUERY*>(buffer.data());
    query->PropertyId = StorageAdapterProtocolSpecificProperty;
    query->QueryType = PropertyStandardQuery;
    auto* request = reinterpret_cast<STORAGE_PROTOCOL_SPECIFIC_DATA*>(buffer.data() + kHeader);
    request->ProtocolType = ProtocolTypeNvme;
    request->DataType = NVMeDataTypeIdentify;
    request->ProtocolDataRequestValue = 1;  // the controller's data structure
    request->ProtocolDataOffset = sizeof(STORAGE_PROTOCOL_SPECIFIC_DATA);
    request->ProtocolDataLength = kIdentifySize;
    DWORD returned = 0;
    if (!DeviceIoControl(device, IOCTL_STORAGE_QUERY_PROPERTY, buffer.data(),
                         static_cast<DWORD>(buffer.size()), buffer.data(),
                         static_cast<DWORD>(buffer.size()), &returned, nullptr)) {
        return false;
    }
    const auto* answer = reinterpret_cast<const STORAGE_PROTOCOL_DATA_DESCRIPTOR*>(buffer.data());
    const std::size_t data = offsetof(STORAGE_PROTOCOL_DATA_DESCRIPTOR, ProtocolSpecificData) +
                             answer->ProtocolSpecificData.ProtocolDataOffset;
    if (answer->ProtocolSpecificData.ProtocolDataLength < 24 || data + 24 > returned) {
        return false;
    }
    out.form = DiskSerialForm::kPlain;
    out.bytes.assign(buffer.data() + data + 4, 20);
    return true;
}

}  // namespace

// Of the drives' own identify data only an NVMe drive's is read: an ATA drive's needs an
// administrator's handle (above). What the system reports of each fixed disk is the storage
// descriptor's serial, with the media serial after it.
DiskSerials ReadFixedDiskSerials() {
    DiskSerials serials;
    for (int number = 0; number < kMostDisks; ++number) {
        const Device device(number);
        if (device.handle() == INVALID_HANDLE_VALUE) {
            continue;
        }
        DiskSerial serial{};
        const Disk disk = StorageSerial(device.handle(), serial);
        if (disk == Disk::kRemovable) {
            continue;
        }
        DiskSerial own{};
        if (NvmeSerial(device.handle(), own)) {
            serials.fromDrives.push_back(own);
        }
        if (disk == Disk::kFixed && !serial.bytes.empty() && serial.bytes[0] != '\0') {
            serials.fromSystem.push_back(serial);
        }
        DiskSerial media{};
        if (MediaSerial(device.handle(), media)) {
            serials.fromSystem.push_back(media);
        }
    }
    return serials;
}

namespace {

// The device instance behind an adapter, "PCI\VEN_8086&..." for a card on the PCI bus; empty when
// the system keeps none (readable by every user).
std::wstring PnpInstanceId(const char* adapterName) {
    std::wstring name;
    for (const char* c = adapterName; *c != '\0'; ++c) {
        name += static_cast<wchar_t>(static_cast<unsigned char>(*c));  // a GUID text: ASCII
    }
    const std::wstring path =
        L"SYSTEM\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\" +
        name + L"\\Connection";
    wchar_t value[512] = {};
    DWORD size = sizeof value - sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, path.c_str(), L"PnpInstanceID", RRF_RT_REG_SZ, nullptr,
                     value, &size) != ERROR_SUCCESS) {
        return std::wstring();
    }
    return value;
}

bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
    const std::size_t length = wcslen(prefix);
    return text.size() >= length &&
           CompareStringOrdinal(text.c_str(), static_cast<int>(length), prefix,
                                static_cast<int>(length), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::vector<NetworkAdapter> ListNetworkAdapters() {
    ULONG size = 648;
    std::vector<std::uint8_t> buffer(size);
    ULONG result = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
    if (result == ERROR_BUFFER_OVERFLOW) {
        buffer.assign(size, 0);
        result = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
    }
    std::vector<NetworkAdapter> adapters;
    if (result != ERROR_SUCCESS) {
        return adapters;
    }
    for (auto* info = reinterpret_cast<const IP_ADAPTER_INFO*>(buffer.data()); info != nullptr;
         info = info->Next) {
        const std::wstring instance = PnpInstanceId(info->AdapterName);
        // Adapters that software makes (VPN taps, virtual machines' host adapters) sit under
        // ROOT or SWD, and some take a new address at every start.
        if (StartsWithNoCase(instance, L"ROOT\\") || StartsWithNoCase(instance, L"SWD\\")) {
            continue;
        }
        NetworkAdapter adapter{StartsWithNoCase(instance, L"PCI"),
                               info->Type == MIB_IF_TYPE_ETHERNET, {}};
        const UINT length = std::min<UINT>(info->AddressLength, MAX_ADAPTER_ADDRESS_LENGTH);
        adapter.address.assign(info->Address, info->Address + length);
        adapters.push_back(std::move(adapter));
    }
    return adapters;
}

}  // namespace plat
