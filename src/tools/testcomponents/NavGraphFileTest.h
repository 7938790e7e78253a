#pragma once

#include "engine/core/Ref.h"
#include "engine/gui/GuiDevice.h"

#include <functional>
#include <string>

namespace Brickvale {

class NavigationMeshExt;

/// Keeps a navigation graph in its file: `Write` writes the graph that was built, and `Read` reads the file back in
/// its place. Two lines at the bottom of the screen give the graph's counts and what was done last. Main thread only.
class NavGraphFileTest final : public Engine::GuiComponent {
public:
    Engine::Ref<NavigationMeshExt> graph;
    /// How the developer writes and reads, for the first line.
    std::string keys;

    void Write();
    /// A file that is refused leaves the graph as it was; the line says why.
    void Read();
    /// What was done last.
    const std::string& Status() const { return mStatus; }

protected:
    void OnStart() override;
    void OnGui() override;

private:
    /// Reports `done`, or `failed` with the reason should `step` throw.
    void Attempt(const std::function<void()>& step, std::string done, const std::string& failed);
    void Report(std::string what);

    std::string mCounts;
    std::string mStatus;
};

} // namespace Brickvale
