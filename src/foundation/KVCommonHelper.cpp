/*
 * Gathers separate helpers: GUIDs and their form as a big number, memory figures from the kernel's
 * status files, a search by node name, coloured text and a log of notes. The notes share one list
 * for the whole process, and each is stored with the call stack of its origin.
 */
#include "foundation/KVCommonHelper.h"

#include "foundation/noise/KVRandom.h"

#include <execinfo.h>

#include <array>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>

namespace KVCommon {

using namespace Engine;

namespace {

/// The figure of a line such as "MemAvailable: 1234 kB" in one of the kernel's status files.
int64_t ReadMebibytes(const char* statusFile, std::string_view label) {
    // A file that cannot be opened yields no lines and so 0, the same as a missing label. The
    // division drops the remainder: 2047 kB counts as 1.
    std::ifstream file(statusFile);
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with(label)) {
            return std::strtoll(line.c_str() + label.size(), nullptr, 10) / 1024;
        }
    }
    return 0;
}

// Shifts the time by the UTC offset, so that splitting it into days and time of day follows the
// local clock. The result must not be compared with unshifted times.
std::chrono::system_clock::time_point LocalNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    return now + std::chrono::seconds(local.tm_gmtoff);
}

// Fills from the last byte backwards and drops high bytes that do not fit: 300 in four bytes is 00
// 00 01 2C.
void WriteBigEndian(std::span<uint8_t> target, uint64_t value) {
    for (size_t index = target.size(); index-- > 0; value >>= 8) {
        target[index] = static_cast<uint8_t>(value);
    }
}

std::string StackTrace() {
    std::array<void*, 32> frames{};
    const int count = backtrace(frames.data(), static_cast<int>(frames.size()));
    // The names and their text share one allocated block, so a single free releases them all.
    const std::unique_ptr<char*, void (*)(void*)> names(backtrace_symbols(frames.data(), count), std::free);
    return names ? fmt::to_string(fmt::join(names.get(), names.get() + count, "\n")) : std::string();
}

std::vector<std::string>& Notes() {
    static std::vector<std::string> notes;
    return notes;
}

} // namespace

// Carries while a byte wraps to 0: FF 00 becomes 00 01, while FF alone, or no bytes at all, grows
// by a new top byte of 1.
BigInteger& BigInteger::operator++() {
    for (uint8_t& digit : littleEndian) {
        if (++digit != 0) {
            return *this;
        }
    }
    littleEndian.push_back(1);
    return *this;
}

namespace KVCommonHelper {

Guid GenerateComb() {
    using namespace std::chrono;
    constexpr double kMillisecondsPerTick = 3.333333;
    const auto now = LocalNow();
    const auto today = floor<days>(now);
    const double timeOfDay = duration<double, std::milli>(now - today).count();

    Guid guid = Guid::Random();
    // Days since 1900 go into bytes 10 and 11, and ticks since local midnight into the last four;
    // the rest stays random. On 1 January 2024, one second past midnight, that is day 45290 (B0
    // EA) and tick 300 (00 00 01 2C). High bytes come first, so comparing these tails byte by byte
    // follows the clock.
    WriteBigEndian(std::span(guid.bytes).subspan(10, 2), (today - sys_days(1900y / January / 1)).count());
    WriteBigEndian(std::span(guid.bytes).subspan(12, 4), static_cast<uint64_t>(timeOfDay / kMillisecondsPerTick));
    return guid;
}

Guid GenerateRandomGuid() {
    thread_local KVRandom random;
    Guid guid;
    std::ranges::generate(guid.bytes, [] { return static_cast<uint8_t>(random.Next(0, 255)); });
    return guid;
}

// Byte 0 of the GUID becomes the lowest digit; BigIntegerToGuid relies on the same order.
BigInteger GuidToBigInteger(const Guid& guid) {
    return {ToBytes(guid.bytes)};
}

Guid BigIntegerToGuid(const BigInteger& value) {
    Guid guid;
    // Surplus high bytes are accepted while they are 0. Incrementing a GUID of sixteen FF bytes
    // adds a seventeenth byte of 1, which throws here.
    for (size_t index = 0; index < value.littleEndian.size(); ++index) {
        if (index < guid.bytes.size()) {
            guid.bytes[index] = value.littleEndian[index];
        } else if (value.littleEndian[index] != 0) {
            throw std::out_of_range("BigInteger passt nicht in eine GUID.");
        }
    }
    return guid;
}

int64_t GetAvailMemory() {
    return ReadMebibytes("/proc/meminfo", "MemAvailable:");
}

int64_t GetUsedMemory() {
    return ReadMebibytes("/proc/self/status", "VmRSS:");
}

Node* RecursiveFindChild(const Node& parent, std::string_view childName) {
    return parent.FindInSubtree(Inactive::Include, [&](const Node& node) {
        // Any part of a name matches, so "Arm" finds "LeftArm", and an empty text matches the
        // first node below the parent.
        return &node != &parent && node.name.find(childName) != std::string::npos;
    });
}

std::string ColorString(std::string_view text, Color color) {
    // Alpha is left out of the tag.
    const Color32 bytes = ToColor32(color);
    return fmt::format("<color=#{:02X}{:02X}{:02X}>{}</color>", bytes.r, bytes.g, bytes.b, text);
}

void ToDo(std::string_view note) {
    Notes().push_back(fmt::format("{} : {}", note, StackTrace()));
}

std::span<const std::string> ToDoLog() {
    return Notes();
}

} // namespace KVCommonHelper

} // namespace KVCommon
