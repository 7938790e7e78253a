/*
 * Edits one buffer in place, cutting each input so that its size never exceeds mMaxSize; the
 * unsigned subtraction in SpaceLeft relies on that.
 */
#include "foundation/containers/StringReference.h"

namespace KVCommon {

void StringReference::Resize(size_t maxSize) {
    mMaxSize = maxSize;
    mBuffer.clear();
    mBuffer.reserve(maxSize);
}

void StringReference::SetText(std::string_view text, bool fillOverflow) {
    mBuffer.assign(text.substr(0, mMaxSize));
    if (fillOverflow) {
        FillOverflow('\0');
    }
}

void StringReference::Append(std::string_view text) {
    mBuffer.append(text.substr(0, SpaceLeft()));
}

void StringReference::FillOverflow(char character) {
    // Only ever lengthens: "abc" with a maximum of 8 gains five characters.
    mBuffer.resize(mMaxSize, character);
}

const std::string& StringReference::ToString() {
    FillOverflow('\0');
    return mBuffer;
}

} // namespace KVCommon
