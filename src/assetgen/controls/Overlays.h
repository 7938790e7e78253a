#pragma once

#include <filesystem>

namespace Controls {

/// Writes the pictures of the touch overlay and of the comfort vignette.
void WriteOverlays(const std::filesystem::path& folder);

} // namespace Controls
