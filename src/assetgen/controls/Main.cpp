/*
 * Checks for exactly one folder argument, then writes the overlay pictures and the clips into it.
 */
#include "assetgen/controls/Clips.h"
#include "assetgen/controls/Overlays.h"
#include "engine/core/Log.h"

int main(int argumentCount, char** arguments) {
    if (argumentCount != 2) {
        Engine::Log::Error("Usage: generate_controls <folder>");
        return 2;
    }
    Controls::WriteOverlays(arguments[1]);
    Controls::WriteClips(arguments[1]);
}
