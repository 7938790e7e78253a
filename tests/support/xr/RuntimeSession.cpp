/*
 * Runs the session side of the test runtime: its life cycle, spaces, views, swapchains and frame
 * loop, all driven by the shared State() instead of a device. Creating a session queues IDLE and
 * READY, beginning it gives SYNCHRONIZED, and the first completed frame takes it on to VISIBLE and
 * FOCUSED, each step going through SetSessionState. A frame must be waited for, begun and ended in
 * turn, and a swapchain image acquired, waited for and released, with flags and a queue rejecting
 * calls out of order. EndFrame reads the released images back from OpenGL into
 * State().lastSubmitted, where a test can inspect them. Spaces resolve through WhereIs into one
 * common space, so any two can be compared.
 */
#include "support/xr/RuntimeTables.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace Testing::XrTestRuntime {

namespace {

/// A field of view of 90 degrees each way.
constexpr float kHalfAngle = 0.7853982f;
// Also the number of images that can be held acquired at once.
constexpr uint32_t kImagesPerSwapchain = 3;

Instance* FindInstance() {
    return State().instance.get();
}

// Null without an instance or session, or when the handle is not the current session's address;
// the handle itself is never followed.
Session* Find(XrSession handle) {
    Instance* instance = FindInstance();
    Session* session = instance ? instance->session.get() : nullptr;
    return session && reinterpret_cast<Session*>(handle) == session ? session : nullptr;
}

/// What a call asks of the session it names, each step including the one before.
enum class Needs { Known, Usable, Running };

/// The first error that a call meets on `session`, in the order that the interface checks them.
XrResult Check(const Session* session, Needs needs) {
    // Comes first because the later tests read the session. Callers rely on it too, and use the
    // pointer once Check has succeeded.
    if (!session) {
        return XR_ERROR_HANDLE_INVALID;
    }
    // The comparison relies on the enumerators' order. A session that is both lost and stopped
    // reports the loss, even when Running is asked for.
    if (needs >= Needs::Usable && session->lost) {
        return XR_ERROR_SESSION_LOST;
    }
    if (needs >= Needs::Running && !session->running) {
        return XR_ERROR_SESSION_NOT_RUNNING;
    }
    return XR_SUCCESS;
}

// The items are owned by unique_ptr, so a raw handle is matched by scanning addresses. Nothing is
// dereferenced, and an unknown handle gives null.
template <class Item>
Item* FindIn(const std::set<std::unique_ptr<Item>>& items, uint64_t handle) {
    for (const auto& item : items) {
        if (reinterpret_cast<uint64_t>(item.get()) == handle) {
            return item.get();
        }
    }
    return nullptr;
}

Space* FindSpace(Session& session, XrSpace handle) {
    return FindIn(session.spaces, reinterpret_cast<uint64_t>(handle));
}

// These strings end up in State().states, the record of every state that SetSessionState has set.
const char* NameOf(XrSessionState state) {
    switch (state) {
    case XR_SESSION_STATE_IDLE:
        return "IDLE";
    case XR_SESSION_STATE_READY:
        return "READY";
    case XR_SESSION_STATE_SYNCHRONIZED:
        return "SYNCHRONIZED";
    case XR_SESSION_STATE_VISIBLE:
        return "VISIBLE";
    case XR_SESSION_STATE_FOCUSED:
        return "FOCUSED";
    case XR_SESSION_STATE_STOPPING:
        return "STOPPING";
    case XR_SESSION_STATE_LOSS_PENDING:
        return "LOSS_PENDING";
    case XR_SESSION_STATE_EXITING:
        return "EXITING";
    default:
        return "UNKNOWN";
    }
}

// Must agree with EnumerateReferenceSpaces: the stage is accepted exactly when it is listed there.
bool IsKnownReferenceSpace(XrReferenceSpaceType type) {
    return type == XR_REFERENCE_SPACE_TYPE_VIEW || type == XR_REFERENCE_SPACE_TYPE_LOCAL ||
           (type == XR_REFERENCE_SPACE_TYPE_STAGE && State().settings.offersStage);
}

/// Empty without a binding that this runtime takes.
std::string GraphicsBindingOf(const XrSessionCreateInfo& info) {
    // Structures of other types in the chain are passed over, and the first binding recognised
    // decides the name.
    for (auto* next = static_cast<const XrBaseInStructure*>(info.next); next; next = next->next) {
        if (next->type == XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR) {
            return "GLX";
        }
        if (next->type == XR_TYPE_GRAPHICS_BINDING_EGL_MNDX) {
            return "EGL";
        }
    }
    return {};
}

XrResult XRAPI_CALL CreateSession(XrInstance handle, const XrSessionCreateInfo* info, XrSession* session) {
    Instance* instance = FindInstance();
    if (!instance || reinterpret_cast<Instance*>(handle) != instance) {
        return XR_ERROR_HANDLE_INVALID;
    }
    if (info->systemId != kSystemId) {
        return XR_ERROR_SYSTEM_INVALID;
    }
    const std::string binding = GraphicsBindingOf(*info);
    if (binding.empty()) {
        return XR_ERROR_GRAPHICS_DEVICE_INVALID;
    }
    // An instance holds one session at a time; the old one must be destroyed before another can be
    // made.
    if (instance->session) {
        return XR_ERROR_LIMIT_REACHED;
    }
    instance->session = std::make_unique<Session>();
    // Fixes the local space's height for the session's whole life: if the head starts at 1.6 and
    // later rises to 1.7, the local origin stays at 1.6.
    instance->session->localHeight = State().script.head.position.y;
    State().graphicsBinding = binding;
    *session = reinterpret_cast<XrSession>(instance->session.get());
    // The session must already be stored in the instance, because SetSessionState reaches it from
    // there. Both states are queued as separate events, so a client that polls sees IDLE before
    // READY.
    SetSessionState(*instance, XR_SESSION_STATE_IDLE);
    SetSessionState(*instance, XR_SESSION_STATE_READY);
    return XR_SUCCESS;
}

XrResult XRAPI_CALL DestroySession(XrSession handle) {
    Session* session = Find(handle);
    if (!session) {
        return XR_ERROR_HANDLE_INVALID;
    }
    // A Swapchain holds plain texture names that its destruction does not free, so they are
    // deleted here while the lists still exist. This needs the OpenGL context to be current.
    for (const auto& swapchain : session->swapchains) {
        glDeleteTextures(static_cast<GLsizei>(swapchain->images.size()), swapchain->images.data());
    }
    // The trackers are owned by the instance and would outlive the session, while LocateHandJoints
    // counts on having a session for any tracker it finds.
    FindInstance()->handTrackers.clear();
    FindInstance()->session.reset();
    return XR_SUCCESS;
}

XrResult XRAPI_CALL BeginSession(XrSession handle, const XrSessionBeginInfo* info) {
    Session* session = Find(handle);
    if (const XrResult error = Check(session, Needs::Usable); error != XR_SUCCESS) {
        return error;
    }
    if (info->primaryViewConfigurationType != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO) {
        return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    }
    // Tested before the state, since a running session has left READY and would otherwise be
    // reported as not ready.
    if (session->running) {
        return XR_ERROR_SESSION_RUNNING;
    }
    if (session->state != XR_SESSION_STATE_READY) {
        return XR_ERROR_SESSION_NOT_READY;
    }
    session->running = true;
    // Lets the first frame of each run raise the session to VISIBLE and FOCUSED again, also after
    // an earlier run has ended.
    session->shownFirstFrame = false;
    SetSessionState(*FindInstance(), XR_SESSION_STATE_SYNCHRONIZED);
    return XR_SUCCESS;
}

XrResult XRAPI_CALL EndSession(XrSession handle) {
    Session* session = Find(handle);
    if (const XrResult error = Check(session, Needs::Running); error != XR_SUCCESS) {
        return error;
    }
    // The application cannot end the session at will: the runtime must have moved it to STOPPING
    // first.
    if (session->state != XR_SESSION_STATE_STOPPING) {
        return XR_ERROR_SESSION_NOT_STOPPING;
    }
    session->running = false;
    // Drops a frame left half done, so that the next run must start with a wait of its own.
    session->frameWaited = session->frameBegun = false;
    SetSessionState(*FindInstance(), XR_SESSION_STATE_IDLE);
    // After a requested exit the client sees IDLE and then EXITING; otherwise the session rests in
    // IDLE.
    if (session->exitRequested) {
        SetSessionState(*FindInstance(), XR_SESSION_STATE_EXITING);
    }
    return XR_SUCCESS;
}

XrResult XRAPI_CALL RequestExitSession(XrSession handle) {
    Session* session = Find(handle);
    if (const XrResult error = Check(session, Needs::Running); error != XR_SUCCESS) {
        return error;
    }
    // RequestExit takes no session, so the handle has to be checked before this call.
    RequestExit();
    return XR_SUCCESS;
}

XrResult XRAPI_CALL EnumerateReferenceSpaces(XrSession handle, uint32_t capacity, uint32_t* count,
                                             XrReferenceSpaceType* types) {
    if (!Find(handle)) {
        return XR_ERROR_HANDLE_INVALID;
    }
    // The stage stands last, so that a count of 2 leaves out just that one.
    static constexpr XrReferenceSpaceType kTypes[] = {XR_REFERENCE_SPACE_TYPE_VIEW, XR_REFERENCE_SPACE_TYPE_LOCAL,
                                                      XR_REFERENCE_SPACE_TYPE_STAGE};
    *count = State().settings.offersStage ? 3 : 2;
    // The usual two-call pattern: a capacity of 0 asks for the count alone, which is written
    // before this test and also when the array proves too small.
    if (capacity == 0) {
        return XR_SUCCESS;
    }
    if (capacity < *count) {
        return XR_ERROR_SIZE_INSUFFICIENT;
    }
    std::memcpy(types, kTypes, sizeof(XrReferenceSpaceType) * *count);
    return XR_SUCCESS;
}

XrResult XRAPI_CALL CreateReferenceSpace(XrSession handle, const XrReferenceSpaceCreateInfo* info, XrSpace* space) {
    Session* session = Find(handle);
    if (!session) {
        return XR_ERROR_HANDLE_INVALID;
    }
    if (!IsKnownReferenceSpace(info->referenceSpaceType)) {
        return XR_ERROR_REFERENCE_SPACE_UNSUPPORTED;
    }
    // The action stays null, which is how WhereIs tells a reference space from an action space.
    auto made = std::make_unique<Space>();
    made->referenceType = info->referenceSpaceType;
    made->offset = info->poseInReferenceSpace;
    *space = reinterpret_cast<XrSpace>(made.get());
    session->spaces.insert(std::move(made));
    return XR_SUCCESS;
}

XrResult XRAPI_CALL GetReferenceSpaceBoundsRect(XrSession handle, XrReferenceSpaceType, XrExtent2Df* bounds) {
    if (!Find(handle)) {
        return XR_ERROR_HANDLE_INVALID;
    }
    *bounds = {0, 0};
    // This is a success code, not an error: the call worked, but there is no area to report, hence
    // the zero extent.
    return XR_SPACE_BOUNDS_UNAVAILABLE;
}

XrResult XRAPI_CALL CreateActionSpace(XrSession handle, const XrActionSpaceCreateInfo* info, XrSpace* space) {
    Session* session = Find(handle);
    if (!session) {
        return XR_ERROR_HANDLE_INVALID;
    }
    auto* action = reinterpret_cast<Action*>(info->action);
    if (!action || action->type != XR_ACTION_TYPE_POSE_INPUT) {
        return XR_ERROR_ACTION_TYPE_MISMATCH;
    }
    // The reference type keeps its default and has no effect, because WhereIs looks at the action
    // first. The space merely points to the action, which its action set owns.
    auto made = std::make_unique<Space>();
    made->action = action;
    made->subaction = info->subactionPath;
    made->offset = info->poseInActionSpace;
    *space = reinterpret_cast<XrSpace>(made.get());
    session->spaces.insert(std::move(made));
    return XR_SUCCESS;
}

XrResult XRAPI_CALL DestroySpace(XrSpace handle) {
    // The call names no session, so the space is sought in the instance's only one.
    Session* session = FindInstance() ? FindInstance()->session.get() : nullptr;
    Space* space = session ? FindSpace(*session, handle) : nullptr;
    if (!space) {
        return XR_ERROR_HANDLE_INVALID;
    }
    std::erase_if(session->spaces, [&](const auto& item) { return item.get() == space; });
    return XR_SUCCESS;
}

// The requested time is ignored: the answer reflects the script as it stands at the moment of the
// call.
XrResult XRAPI_CALL LocateSpace(XrSpace spaceHandle, XrSpace baseHandle, XrTime, XrSpaceLocation* location) {
    Instance* instance = FindInstance();
    Session* session = instance ? instance->session.get() : nullptr;
    Space* space = session ? FindSpace(*session, spaceHandle) : nullptr;
    Space* base = session ? FindSpace(*session, baseHandle) : nullptr;
    if (!space || !base) {
        return XR_ERROR_HANDLE_INVALID;
    }
    if (session->lost) {
        return XR_ERROR_SESSION_LOST;
    }
    const std::optional<XrPosef> where = WhereIs(*instance, *session, *space);
    const std::optional<XrPosef> origin = WhereIs(*instance, *session, *base);
    // An action space without a pose is no error. The call succeeds with no flags set, and the
    // identity pose keeps the rotation a valid quaternion.
    if (!where || !origin) {
        location->locationFlags = 0;
        location->pose = {{0, 0, 0, 1}, {0, 0, 0}};
        return XR_SUCCESS;
    }
    // Both poses are in the common space, which cancels out here. With no offsets or rotation, a
    // view space at height 1.7 located in a local space at 1.6 gives y 0.1.
    location->pose = Compose(Inverse(*origin), *where);
    location->locationFlags = XR_SPACE_LOCATION_ORIENTATION_VALID_BIT | XR_SPACE_LOCATION_POSITION_VALID_BIT |
                              XR_SPACE_LOCATION_ORIENTATION_TRACKED_BIT | XR_SPACE_LOCATION_POSITION_TRACKED_BIT;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL LocateViews(XrSession handle, const XrViewLocateInfo* info, XrViewState* state, uint32_t capacity,
                                uint32_t* count, XrView* views) {
    Session* session = Find(handle);
    Space* base = session ? FindSpace(*session, info->space) : nullptr;
    if (!base) {
        return XR_ERROR_HANDLE_INVALID;
    }
    if (session->lost) {
        return XR_ERROR_SESSION_LOST;
    }
    if (info->viewConfigurationType != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO) {
        return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    }
    *count = 2;
    if (capacity == 0) {
        return XR_SUCCESS;
    }
    if (capacity < 2) {
        return XR_ERROR_SIZE_INSUFFICIENT;
    }
    const Script& script = State().script;
    const XrPosef toBase = Inverse(*WhereIs(*FindInstance(), *session, *base));
    for (int eye = 0; eye < 2; ++eye) {
        // Each eye sits half the separation from the head's centre, the left one first: 0.064
        // gives x -0.032 and +0.032.
        const float side = eye == 0 ? -0.5f : 0.5f;
        const XrPosef inHead{{0, 0, 0, 1}, {side * script.eyeSeparation, 0, 0}};
        // Eye to head, head to the common space, then into the caller's space.
        views[eye].pose = Compose(toBase, Compose(script.head, inHead));
        // In the order left, right, up, down, where left and down are negative angles.
        views[eye].fov = {-kHalfAngle, kHalfAngle, kHalfAngle, -kHalfAngle};
    }
    state->viewStateFlags = XR_VIEW_STATE_ORIENTATION_VALID_BIT | XR_VIEW_STATE_POSITION_VALID_BIT |
                            XR_VIEW_STATE_ORIENTATION_TRACKED_BIT | XR_VIEW_STATE_POSITION_TRACKED_BIT;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL EnumerateSwapchainFormats(XrSession handle, uint32_t capacity, uint32_t* count, int64_t* formats) {
    if (!Find(handle)) {
        return XR_ERROR_HANDLE_INVALID;
    }
    *count = 2;
    if (capacity == 0) {
        return XR_SUCCESS;
    }
    if (capacity < 2) {
        return XR_ERROR_SIZE_INSUFFICIENT;
    }
    // The sRGB format comes first, as runtimes list formats by preference. CreateSwapchain accepts
    // these same two, so a change here must be made there as well.
    formats[0] = GL_SRGB8_ALPHA8;
    formats[1] = GL_RGBA8;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL CreateSwapchain(XrSession handle, const XrSwapchainCreateInfo* info, XrSwapchain* swapchain) {
    Session* session = Find(handle);
    if (const XrResult error = Check(session, Needs::Usable); error != XR_SUCCESS) {
        return error;
    }
    if (info->format != GL_SRGB8_ALPHA8 && info->format != GL_RGBA8) {
        return XR_ERROR_SWAPCHAIN_FORMAT_UNSUPPORTED;
    }
    // Each side may be 1 to 4096. One face, layer and mip level is all that ReadBack handles, as
    // it copies level 0 as a flat picture.
    if (info->width == 0 || info->height == 0 || info->width > 4096 || info->height > 4096 || info->faceCount != 1 ||
        info->arraySize != 1 || info->mipCount != 1) {
        return XR_ERROR_VALIDATION_FAILURE;
    }
    auto made = std::make_unique<Swapchain>();
    made->width = static_cast<int>(info->width);
    made->height = static_cast<int>(info->height);
    made->format = info->format;
    made->images.resize(kImagesPerSwapchain);
    // The direct state access calls create and size the textures without binding them, so the
    // application's own texture bindings are left undisturbed.
    glCreateTextures(GL_TEXTURE_2D, kImagesPerSwapchain, made->images.data());
    for (const GLuint image : made->images) {
        glTextureStorage2D(image, 1, static_cast<GLenum>(info->format), made->width, made->height);
    }
    *swapchain = reinterpret_cast<XrSwapchain>(made.get());
    session->swapchains.insert(std::move(made));
    return XR_SUCCESS;
}

// Swapchain calls carry no session handle, so the lookup goes through the instance's one session
// and gives null without it.
Swapchain* FindSwapchain(XrSwapchain handle) {
    Session* session = FindInstance() ? FindInstance()->session.get() : nullptr;
    return session ? FindIn(session->swapchains, reinterpret_cast<uint64_t>(handle)) : nullptr;
}

XrResult XRAPI_CALL DestroySwapchain(XrSwapchain handle) {
    Swapchain* swapchain = FindSwapchain(handle);
    if (!swapchain) {
        return XR_ERROR_HANDLE_INVALID;
    }
    // Has to precede the erase, which destroys the list of texture names.
    glDeleteTextures(static_cast<GLsizei>(swapchain->images.size()), swapchain->images.data());
    std::erase_if(FindInstance()->session->swapchains, [&](const auto& item) { return item.get() == swapchain; });
    return XR_SUCCESS;
}

XrResult XRAPI_CALL EnumerateSwapchainImages(XrSwapchain handle, uint32_t capacity, uint32_t* count,
                                             XrSwapchainImageBaseHeader* images) {
    Swapchain* swapchain = FindSwapchain(handle);
    if (!swapchain) {
        return XR_ERROR_HANDLE_INVALID;
    }
    *count = static_cast<uint32_t>(swapchain->images.size());
    if (capacity == 0) {
        return XR_SUCCESS;
    }
    if (capacity < *count) {
        return XR_ERROR_SIZE_INSUFFICIENT;
    }
    auto* glImages = reinterpret_cast<XrSwapchainImageOpenGLKHR*>(images);
    for (uint32_t i = 0; i < *count; ++i) {
        // The caller must set the type of every element before the call. Entries ahead of a
        // mismatched one have already been filled in when the error returns.
        if (glImages[i].type != XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR) {
            return XR_ERROR_VALIDATION_FAILURE;
        }
        glImages[i].image = swapchain->images[i];
    }
    return XR_SUCCESS;
}

XrResult XRAPI_CALL AcquireSwapchainImage(XrSwapchain handle, const XrSwapchainImageAcquireInfo*, uint32_t* index) {
    Swapchain* swapchain = FindSwapchain(handle);
    if (!swapchain) {
        return XR_ERROR_HANDLE_INVALID;
    }
    // With every image held there is none to hand out. Thanks to this limit the same index is
    // never in the queue twice.
    if (swapchain->acquired.size() == swapchain->images.size()) {
        return XR_ERROR_CALL_ORDER_INVALID;
    }
    *index = swapchain->next;
    swapchain->acquired.push_back(swapchain->next);
    // Goes round the images in order: 0, 1, 2, then 0 again.
    swapchain->next = (swapchain->next + 1) % swapchain->images.size();
    return XR_SUCCESS;
}

XrResult XRAPI_CALL WaitSwapchainImage(XrSwapchain handle, const XrSwapchainImageWaitInfo*) {
    Swapchain* swapchain = FindSwapchain(handle);
    if (!swapchain) {
        return XR_ERROR_HANDLE_INVALID;
    }
    // A wait applies to the oldest acquired image, and a second one is refused until that image
    // has been released.
    if (swapchain->acquired.empty() || swapchain->waited) {
        return XR_ERROR_CALL_ORDER_INVALID;
    }
    swapchain->waited = true;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL ReleaseSwapchainImage(XrSwapchain handle, const XrSwapchainImageReleaseInfo*) {
    Swapchain* swapchain = FindSwapchain(handle);
    if (!swapchain) {
        return XR_ERROR_HANDLE_INVALID;
    }
    // The flag is set only while an image is acquired, so it also guarantees that the queue has a
    // front to take.
    if (!swapchain->waited) {
        return XR_ERROR_CALL_ORDER_INVALID;
    }
    // Images leave in the order they were acquired: with 0 and 1 held, this releases 0 and leaves
    // 1 needing its own wait. The index is kept because Submit reads the most recently released
    // image.
    swapchain->released = swapchain->acquired.front();
    swapchain->acquired.pop_front();
    swapchain->waited = false;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL WaitFrame(XrSession handle, const XrFrameWaitInfo*, XrFrameState* state) {
    Session* session = Find(handle);
    if (const XrResult error = Check(session, Needs::Running); error != XR_SUCCESS) {
        return error;
    }
    // Time is simulated, and nothing blocks. Starting from 0, two waits report 11,111,111 and then
    // 22,222,222 nanoseconds, a rate of about 90 frames a second.
    session->time += kFramePeriod;
    session->frameWaited = true;
    state->predictedDisplayTime = session->time;
    state->predictedDisplayPeriod = kFramePeriod;
    // False while merely SYNCHRONIZED, so the application is told not to draw its first frame but
    // must still end it to become visible.
    state->shouldRender = session->state == XR_SESSION_STATE_VISIBLE || session->state == XR_SESSION_STATE_FOCUSED;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL BeginFrame(XrSession handle, const XrFrameBeginInfo*) {
    Session* session = Find(handle);
    if (const XrResult error = Check(session, Needs::Running); error != XR_SUCCESS) {
        return error;
    }
    // Uses up the wait, so each begin needs a fresh one.
    if (!std::exchange(session->frameWaited, false)) {
        return XR_ERROR_CALL_ORDER_INVALID;
    }
    // Beginning again before the last frame was ended drops that frame. XR_FRAME_DISCARDED is a
    // success code, and the new frame is open and must be ended as usual.
    const bool discarded = std::exchange(session->frameBegun, true);
    return discarded ? XR_FRAME_DISCARDED : XR_SUCCESS;
}

// Copies the pixels out at once, since the application may draw into the same image again later.
Picture ReadBack(const Swapchain& swapchain, uint32_t index) {
    Picture picture;
    picture.width = swapchain.width;
    picture.height = swapchain.height;
    // Four bytes a pixel, so 1024 by 1024 takes 4,194,304 bytes. Rows are always a multiple of
    // four bytes long, so OpenGL's default packing adds no padding.
    picture.rgba.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4);
    glGetTextureImage(swapchain.images[index], 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(picture.rgba.size()),
                      picture.rgba.data());
    return picture;
}

XrResult Submit(const XrCompositionLayerProjection& layer, XrEnvironmentBlendMode blendMode) {
    if (layer.viewCount != 2) {
        return XR_ERROR_VALIDATION_FAILURE;
    }
    SubmittedFrame frame;
    // EndFrame raises the counter after this, so the first frame is number 0.
    frame.number = State().framesEnded;
    frame.blendMode = blendMode;
    for (uint32_t eye = 0; eye < 2; ++eye) {
        const XrCompositionLayerProjectionView& view = layer.views[eye];
        const Swapchain* swapchain = FindSwapchain(view.subImage.swapchain);
        // A swapchain from which no image was ever released has nothing to show.
        if (!swapchain || !swapchain->released) {
            return XR_ERROR_LAYER_INVALID;
        }
        frame.eyes[eye] = ReadBack(*swapchain, *swapchain->released);
        frame.eyePoses[eye] = view.pose;
        frame.fieldsOfView[eye] = view.fov;
    }
    // Stored only once both eyes have succeeded, so a refused layer leaves the previous frame in
    // place.
    State().lastSubmitted = std::move(frame);
    return XR_SUCCESS;
}

XrResult XRAPI_CALL EndFrame(XrSession handle, const XrFrameEndInfo* info) {
    Session* session = Find(handle);
    if (const XrResult error = Check(session, Needs::Usable); error != XR_SUCCESS) {
        return error;
    }
    // The frame is closed even if a later check refuses it, so after an error the application has
    // to wait and begin again.
    if (!std::exchange(session->frameBegun, false)) {
        return XR_ERROR_CALL_ORDER_INVALID;
    }
    const XrEnvironmentBlendMode mode = info->environmentBlendMode;
    // Alpha blending is accepted only when the settings offer passthrough; opaque always is.
    if (mode != XR_ENVIRONMENT_BLEND_MODE_OPAQUE &&
        !(mode == XR_ENVIRONMENT_BLEND_MODE_ALPHA_BLEND && State().settings.offersPassthrough)) {
        return XR_ERROR_ENVIRONMENT_BLEND_MODE_UNSUPPORTED;
    }
    for (uint32_t i = 0; i < info->layerCount; ++i) {
        // Layers of other types are skipped without an error. With several projection layers, the
        // last one is what lastSubmitted keeps.
        if (info->layers[i]->type == XR_TYPE_COMPOSITION_LAYER_PROJECTION) {
            const XrResult result =
                Submit(*reinterpret_cast<const XrCompositionLayerProjection*>(info->layers[i]), mode);
            // Returns before the frame is counted, and leaves shownFirstFrame unset, so a refused
            // first frame does not make the session visible.
            if (XR_FAILED(result)) {
                return result;
            }
        }
    }
    ++State().framesEnded;
    // The exchange runs first, so the flag is set whatever the state is, and the promotion can
    // happen at most once per run. The state test keeps a session that has already moved on, say
    // to STOPPING, from being pulled back to FOCUSED.
    if (!std::exchange(session->shownFirstFrame, true) && session->state == XR_SESSION_STATE_SYNCHRONIZED) {
        SetSessionState(*FindInstance(), XR_SESSION_STATE_VISIBLE);
        SetSessionState(*FindInstance(), XR_SESSION_STATE_FOCUSED);
    }
    return XR_SUCCESS;
}

} // namespace

// Gives the pose of a space in the common space that the script's head and wrists use. The result
// is empty only for an action space that has no pose.
std::optional<XrPosef> WhereIs(const Instance& instance, const Session& session, const Space& space) {
    if (space.action) {
        const std::optional<XrPosef> pose = LocateAction(instance, session, space);
        return pose ? std::optional(Compose(*pose, space.offset)) : std::nullopt;
    }
    // The stage keeps this identity, so its origin is that of the common space.
    XrPosef base{{0, 0, 0, 1}, {0, 0, 0}};
    if (space.referenceType == XR_REFERENCE_SPACE_TYPE_VIEW) {
        base = State().script.head;
    } else if (space.referenceType == XR_REFERENCE_SPACE_TYPE_LOCAL) {
        // Only the height differs from the stage; the head's sideways position and rotation at the
        // start are not taken over.
        base.position.y = session.localHeight;
    }
    // The offset is applied within the space, so it turns and moves with the base: a view space
    // offset by -1 in z stays a metre ahead of the head.
    return Compose(base, space.offset);
}

// The instance must have a session. Every change is recorded three ways: in the session itself, as
// an event for the client to poll, and by name for the tests.
void SetSessionState(Instance& instance, XrSessionState state) {
    Session& session = *instance.session;
    session.state = state;
    XrEventDataSessionStateChanged event{XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED};
    event.session = reinterpret_cast<XrSession>(&session);
    event.state = state;
    event.time = session.time;
    XrEventDataBuffer buffer{XR_TYPE_EVENT_DATA_BUFFER};
    // The copy also replaces the buffer's type with that of the event, which is how a reader knows
    // what the buffer holds.
    std::memcpy(&buffer, &event, sizeof(event));
    instance.events.push_back(buffer);
    State().states.emplace_back(NameOf(state));
}

// A new entry point has to be listed here under its exact OpenXR name, as the functions above
// cannot be seen from other source files.
void AddSessionFunctions(FunctionTable& table) {
    table.insert({
        {"xrCreateSession", Cast(&CreateSession)},
        {"xrDestroySession", Cast(&DestroySession)},
        {"xrBeginSession", Cast(&BeginSession)},
        {"xrEndSession", Cast(&EndSession)},
        {"xrRequestExitSession", Cast(&RequestExitSession)},
        {"xrEnumerateReferenceSpaces", Cast(&EnumerateReferenceSpaces)},
        {"xrCreateReferenceSpace", Cast(&CreateReferenceSpace)},
        {"xrGetReferenceSpaceBoundsRect", Cast(&GetReferenceSpaceBoundsRect)},
        {"xrCreateActionSpace", Cast(&CreateActionSpace)},
        {"xrDestroySpace", Cast(&DestroySpace)},
        {"xrLocateSpace", Cast(&LocateSpace)},
        {"xrLocateViews", Cast(&LocateViews)},
        {"xrEnumerateSwapchainFormats", Cast(&EnumerateSwapchainFormats)},
        {"xrCreateSwapchain", Cast(&CreateSwapchain)},
        {"xrDestroySwapchain", Cast(&DestroySwapchain)},
        {"xrEnumerateSwapchainImages", Cast(&EnumerateSwapchainImages)},
        {"xrAcquireSwapchainImage", Cast(&AcquireSwapchainImage)},
        {"xrWaitSwapchainImage", Cast(&WaitSwapchainImage)},
        {"xrReleaseSwapchainImage", Cast(&ReleaseSwapchainImage)},
        {"xrWaitFrame", Cast(&WaitFrame)},
        {"xrBeginFrame", Cast(&BeginFrame)},
        {"xrEndFrame", Cast(&EndFrame)},
    });
}

} // namespace Testing::XrTestRuntime
