/*
 * Builds the Network node under the hub. One KVKcpTransport carries everything: the local search
 * and the punch-through front end hold it directly, while the manager gets whatever GameTransport
 * returns, which may be a Cloakwire round it. The player and spawnable templates are wrapped
 * first, so that their networked copies gain voice or shared physics. The remote view's camera
 * comes last and copies its settings from the rig's eye camera, so VRManager and that camera must
 * exist by then.
 */
#include "content/scenes/NetworkScene.h"

#include "content/blocks/BlockCatalogue.h"
#include "content/scenes/PlayerTemplate.h"
#include "engine/core/Deployment.h"
#include "engine/network/LanDiscovery.h"
#include "engine/network/NetworkTransform.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/voice/VoiceComms.h"
#include "engine/voice/VoicePlayer.h"
#include "input/vr/VRManager.h"
#include "net/BrickvaleNetManager.h"
#include "net/KVNatPunchHUD.h"
#include "net/NetworkRigidBody.h"
#include "net/VoiceChatLogic.h"
#include "net/screens/SendScreenShot.h"
#include "net/transport/Cloakwire.h"
#include "net/transport/KVKcpTransport.h"
#include "presentation/NoShadowCam.h"
#include "session/GameLogic.h"
#include "ui/FollowSmooth.h"
#include "ui/UiLayer.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr int kMaxConnections = 16;

Template Extended(const Template& source, const NodeBuilder& extra) {
    // The lambda keeps its own copy of the source's builder and runs extra after it, so extra
    // finds the components that the source has added.
    return {source.name, [build = source.build, extra](Node& node) {
                build(node);
                extra(node);
            }};
}

void ShareBody(Node& node) {
    // Runs as the extra step of Extended, hence after the template's own builder; any earlier, it
    // would find no body and add nothing. Spawnables without a rigid body are left as they were.
    if (node.GetComponent<RigidBody>()) {
        node.AddComponent<NetworkRigidBody>();
        node.AddComponent<NetworkTransform>();
    }
}

/// The hub gives it its target and points it at the eyes.
void AddRemoteViewCamera(GameLogic& hub) {
    const Camera& eyes = *VRManager::Instance()->centerEyeCam;
    Node& node = hub.GetNode().AddChild("FollowCam");
    auto& follower = node.AddComponent<FollowSmooth>();
    follower.offsetVec = Vector3::Zero();
    follower.adaptionSpeed = follower.rotAdaptionSpeed = FollowSmooth::kRigid;

    auto& camera = node.AddComponent<Camera>();
    // The camera starts disabled. The settings below are copied once, so a later change to the eye
    // camera does not reach this one.
    camera.SetEnabled(false);
    camera.cullingMask = eyes.cullingMask & ~MaskOf(kUiLayer);
    camera.fieldOfView = eyes.fieldOfView;
    camera.nearClip = eyes.nearClip;
    camera.farClip = eyes.farClip;
    node.AddComponent<SendScreenShot>();
    // A shadow map of its own for so small a picture would cost the host more than it shows.
    node.AddComponent<NoShadowCam>();
    NoShadowCam::disableShadows = true;
    hub.followCam = camera;
}

} // namespace

/// The punch and the local search still go through the inner transport.
Ref<Transport> GameTransport(Node& node, KVKcpTransport& kcp, const Deployment& deployment) {
    if (deployment.netKey.empty()) {
        return kcp;
    }
    auto& cloak = node.AddComponent<Cloakwire>();
    cloak.communicationTransport = kcp;
    cloak.key = deployment.netKey;
    return cloak;
}

void BuildNetwork(GameLogic& hub, const Deployment& deployment) {
    Node& node = hub.GetNode().AddChild("Network");
    auto& transport = node.AddComponent<KVKcpTransport>();
    transport.port = deployment.port;
    transport.supportNATPunch = true;

    auto& discovery = node.AddComponent<LanDiscovery>();
    discovery.transport = transport;
    discovery.broadcastAddress = IpAddress::Resolve(deployment.lanAddress);

    auto& manager = node.AddComponent<BrickvaleNetManager>();
    // With a key, the manager talks to the cipher. The port and the punch flag are set on the
    // inner transport above, because the cipher is reached through the plain Transport type.
    manager.transport = GameTransport(node, transport, deployment);
    manager.discovery = discovery;
    manager.maxConnections = kMaxConnections;
    manager.playerPrefab = Extended(PlayerTemplate(), [](Node& player) { player.AddComponent<VoicePlayer>(); });
    for (const Template& spawnable : SpawnableTemplates()) {
        manager.spawnPrefabs.push_back(Extended(spawnable, ShareBody));
    }

    hub.natPunch = node.AddComponent<KVNatPunchHUD>();
    hub.natPunch->kcp = transport;
    hub.natPunch->masterServer = deployment.master.host;
    hub.natPunch->port = deployment.master.port;

    node.AddComponent<VoiceComms>();
    node.AddComponent<VoiceChatLogic>();
    AddRemoteViewCamera(hub);
}

} // namespace Brickvale
