/*
 * Puts the web client, the world gallery and the image cache together on one Online node under the
 * hub, with the service's address and the request timeout taken from the game setup.
 */
#include "content/scenes/OnlineScene.h"

#include "content/scenes/GameScene.h"
#include "engine/render/Texture.h"
#include "online/gallery/ImageCache.h"
#include "online/gallery/WorldGallery.h"
#include "online/protocol/KVWebInterface.h"
#include "session/GameLogic.h"

using namespace Engine;

namespace Brickvale {

void BuildOnline(GameLogic& hub, const GameSetup& setup) {
    hub.GetNode().AddChild("Online", [&](Node& node) {
        auto& web = node.AddComponent<KVWebInterface>();
        web.activePlatform = KVWebInterface::Platform::Kelvaris;
        web.mainURL = setup.deployment.webUrl;
        web.requestTimeout = setup.webTimeout;

        auto& gallery = node.AddComponent<WorldGallery>();
        // The gallery is handed the web client made just above, so that one has to be added first.
        gallery.webInterface = web;
        gallery.fileVersion = WorldGallery::WorldVersion::Brickvale2;
        gallery.noTexturePlaceholder = Texture::Load("menus/thumbnail.png");
        node.AddComponent<ImageCache>();
    });
}

} // namespace Brickvale
