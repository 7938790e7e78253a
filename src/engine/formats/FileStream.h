#pragma once

#include "engine/formats/Stream.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace Engine {

enum class FileMode {
    /// Reads a file that must exist.
    Open,
    /// Writes a new file, or an existing one from nothing. For a file that matters, use `ReplaceFile`.
    Create,
    /// Reads and writes a file in place, making it if it is missing.
    OpenOrCreate,
};

/// A buffered stream over a file. Every failure is a SystemError that names the file.
class FileStream final : public Stream {
public:
    FileStream(const std::filesystem::path& path, FileMode mode);

    size_t Read(std::span<uint8_t> target) override;
    void Write(ByteSpan bytes) override;
    size_t Position() const override { return mPosition; }
    void SetPosition(size_t position) override;
    size_t Length() const override { return mLength; }
    bool CanWrite() const override { return mFile && mMode != FileMode::Open; }
    bool IsFile() const override { return true; }
    void Flush() override;
    void Close() override;

    const std::filesystem::path& Path() const { return mPath; }

private:
    enum class Transfer { None, Reading, Writing };

    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    std::FILE* PrepareFor(Transfer transfer);

    std::filesystem::path mPath;
    FileMode mMode;
    std::unique_ptr<std::FILE, Closer> mFile;
    size_t mPosition = 0;
    size_t mLength = 0;
    Transfer mLastTransfer = Transfer::None;
};

} // namespace Engine
