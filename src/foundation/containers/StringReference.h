#pragma once

#include <string>
#include <string_view>

namespace KVCommon {

/// A text of fixed capacity in bytes that is changed in place. What does not fit is cut; only `Resize` allocates.
class StringReference {
public:
    explicit StringReference(size_t maxSize) { Resize(maxSize); }

    /// Drops the text.
    void Resize(size_t maxSize);

    size_t MaxSize() const { return mMaxSize; }
    size_t StringLength() const { return mBuffer.size(); }
    size_t SpaceLeft() const { return mMaxSize - mBuffer.size(); }

    /// The characters held, in the buffer itself.
    std::string_view Text() const { return mBuffer; }

    void Clear() { mBuffer.clear(); }
    /// With `fillOverflow`, the rest of the buffer is filled with zero characters.
    void SetText(std::string_view text, bool fillOverflow = false);
    void Append(std::string_view text);
    void FillOverflow(char character);

    /// Pads the text with zero characters to `MaxSize()`, so nothing can be appended afterwards.
    const std::string& ToString();

private:
    std::string mBuffer;
    size_t mMaxSize = 0;
};

} // namespace KVCommon
