#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace Engine {

/// Records mono sound from the system's default input for as long as it lives. Main thread only.
class Microphone {
public:
    static bool IsAvailable();
    /// Null, with a warning in the log, if there is none or it cannot be opened.
    static std::unique_ptr<Microphone> Open(int sampleRate);

    Microphone(const Microphone&) = delete;
    ~Microphone();

    /// The number of samples that have been recorded and not yet read. They pile up until they are read or dropped.
    size_t Available() const;
    /// Takes the oldest samples if there are enough to fill `samples`, and otherwise none.
    bool Read(std::span<int16_t> samples);
    void DropRecorded();

private:
    explicit Microphone(uint32_t device) : mDevice(device) {}

    uint32_t mDevice;
};

} // namespace Engine
