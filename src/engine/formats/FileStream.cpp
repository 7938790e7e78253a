/*
 * Puts a stream on top of a C library FILE and keeps the position and length itself. `SetPosition`
 * only records a number; the next transfer goes through `PrepareFor`, which seeks if the position
 * was set or the direction changed. The length is taken once at opening and then grows only
 * through `Write`, so changes made to the file elsewhere do not show.
 */
#include "engine/formats/FileStream.h"

#include "engine/formats/FileError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace Engine {
namespace {

std::FILE* OpenFile(const std::filesystem::path& path, FileMode mode) {
    constexpr mode_t kEveryoneLessUmask = 0666;
    const bool reading = mode == FileMode::Open;
    const int flags = reading ? O_RDONLY : O_RDWR | O_CREAT | (mode == FileMode::Create ? O_TRUNC : 0);
    const int descriptor = open(path.c_str(), flags | O_CLOEXEC, kEveryoneLessUmask);
    if (descriptor < 0) {
        throw FileError("open", path);
    }
    // Creating and truncating were settled by open(), so "r+b" serves both writing modes.
    std::FILE* file = fdopen(descriptor, reading ? "rb" : "r+b");
    if (!file) {
        // Built before close(), which may overwrite errno.
        const FileError error("open", path);
        close(descriptor);
        throw error;
    }
    return file;
}

} // namespace

FileStream::FileStream(const std::filesystem::path& path, FileMode mode)
    : mPath(path), mMode(mode), mFile(OpenFile(path, mode)) {
    struct stat status {};
    if (fstat(fileno(mFile.get()), &status) != 0) {
        throw FileError("open", mPath);
    }
    // The system lets a folder be opened for reading, so it has to be turned away here.
    if (S_ISDIR(status.st_mode)) {
        throw FileError("open", mPath, EISDIR);
    }
    mLength = static_cast<size_t>(status.st_size);
}

size_t FileStream::Read(std::span<uint8_t> target) {
    if (target.empty()) {
        return 0;
    }
    std::FILE* file = PrepareFor(Transfer::Reading);
    const size_t count = std::fread(target.data(), 1, target.size(), file);
    if (std::ferror(file)) {
        throw FileError("read", mPath);
    }
    mPosition += count;
    return count;
}

void FileStream::Write(ByteSpan bytes) {
    if (bytes.empty()) {
        return;
    }
    // A full count may only mean that the bytes reached the buffer; a failure to store them can
    // surface as late as `Flush` or `Close`.
    if (std::fwrite(bytes.data(), 1, bytes.size(), PrepareFor(Transfer::Writing)) != bytes.size()) {
        throw FileError("write", mPath);
    }
    mPosition += bytes.size();
    // Writing 4 bytes at position 8 of a 10-byte file makes it 12 long; writing them at position 2
    // leaves it at 10.
    mLength = std::max(mLength, mPosition);
}

void FileStream::SetPosition(size_t position) {
    mPosition = position;
    // `None` matches neither direction, which forces the next transfer to seek.
    mLastTransfer = Transfer::None;
}

void FileStream::Flush() {
    // `CanWrite` is false once the file is closed, so flushing then does nothing.
    if (CanWrite() && std::fflush(mFile.get()) != 0) {
        throw FileError("write", mPath);
    }
}

void FileStream::Close() {
    // The pointer is given up before fclose runs, so the file is closed once even if that fails,
    // and a second `Close` does nothing. The destructor ignores the result of fclose; only this
    // method reports it.
    if (mFile && std::fclose(mFile.release()) != 0) {
        throw FileError("write", mPath);
    }
}

/// The C library demands a seek between reading and writing, so seeking is put off until a transfer needs it.
std::FILE* FileStream::PrepareFor(Transfer transfer) {
    if (!mFile) {
        throw FileError("use", mPath, EBADF);
    }
    if (transfer != mLastTransfer && fseeko(mFile.get(), static_cast<off_t>(mPosition), SEEK_SET) != 0) {
        throw FileError("seek in", mPath);
    }
    mLastTransfer = transfer;
    return mFile.get();
}

} // namespace Engine
