/*
 * Paints the menu pictures and saves them as PNG files below the folder given as the only
 * argument, with the flags in a subfolder under their codes. Any other number of arguments logs
 * the usage and returns 2.
 */
#include "assetgen/menus/Pictures.h"
#include "engine/core/Log.h"

int main(int argumentCount, char** arguments) {
    if (argumentCount != 2) {
        Engine::Log::Error("Usage: generate_menus OUTPUT_FOLDER");
        return 2;
    }
    const std::filesystem::path folder = arguments[1];
    for (const auto& [code, flag] : Brickvale::MenuArt::PaintFlags()) {
        Engine::SavePng(flag, folder / "flags" / (code + ".png"));
    }
    Engine::SavePng(Brickvale::MenuArt::PaintDefaultThumbnail(), folder / "thumbnail.png");
    Engine::SavePng(Brickvale::MenuArt::PaintStar(), folder / "star.png");
    Engine::SavePng(Brickvale::MenuArt::PaintCross(), folder / "cross.png");
}
