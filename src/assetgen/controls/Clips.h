#pragma once

#include <filesystem>

namespace Controls {

/// Writes the tutorial's videos, one for each control.
void WriteClips(const std::filesystem::path& folder);

} // namespace Controls
