/*
 * Reads the EGL or GLX handles of the current context and packs them into the OpenXR structure
 * that a session's create info can chain to. OfCurrentContext picks the window system layer, and
 * FromEgl or FromGlx fills in the matching structure. A context must be current before the call;
 * otherwise the result is empty.
 */
#include "engine/xr/XrGlBinding.h"

#include <epoxy/egl.h>
#include <epoxy/glx.h>

#define XR_USE_GRAPHICS_API_OPENGL
#define XR_USE_PLATFORM_EGL
#define XR_USE_PLATFORM_XLIB
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>

namespace Engine {

namespace {

XrGlBinding FromEgl() {
    auto binding = std::make_shared<XrGraphicsBindingEGLMNDX>();
    binding->type = XR_TYPE_GRAPHICS_BINDING_EGL_MNDX;
    binding->getProcAddress = eglGetProcAddress;
    binding->display = eglGetCurrentDisplay();
    binding->context = eglGetCurrentContext();
    EGLint configId = 0;
    EGLint found = 0;
    // The context gives only the id of its config, so the handle has to be looked up by that id.
    // If either step fails, config ends up null.
    if (eglQueryContext(binding->display, binding->context, EGL_CONFIG_ID, &configId) == EGL_TRUE) {
        const EGLint wanted[] = {EGL_CONFIG_ID, configId, EGL_NONE};
        if (eglChooseConfig(binding->display, wanted, &binding->config, 1, &found) != EGL_TRUE || found != 1) {
            binding->config = nullptr;
        }
    }
    return {XR_MNDX_EGL_ENABLE_EXTENSION_NAME, std::move(binding)};
}

XrGlBinding FromGlx() {
    auto binding = std::make_shared<XrGraphicsBindingOpenGLXlibKHR>();
    binding->type = XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR;
    binding->xDisplay = glXGetCurrentDisplay();
    binding->glxContext = glXGetCurrentContext();
    binding->glxDrawable = glXGetCurrentDrawable();
    int configId = 0;
    if (glXQueryContext(binding->xDisplay, binding->glxContext, GLX_FBCONFIG_ID, &configId) == Success) {
        const int wanted[] = {GLX_FBCONFIG_ID, configId, 0};
        int found = 0;
        // XFree releases only the returned array; the config handle taken from it stays valid.
        if (GLXFBConfig* configs =
                glXChooseFBConfig(binding->xDisplay, DefaultScreen(binding->xDisplay), wanted, &found)) {
            binding->glxFBConfig = found > 0 ? configs[0] : nullptr;
            XFree(configs);
        }
    }
    // Without a config, or for a config that has no visual, visualid keeps the 0 that make_shared
    // gave it.
    if (XVisualInfo* visual =
            binding->glxFBConfig ? glXGetVisualFromFBConfig(binding->xDisplay, binding->glxFBConfig) : nullptr) {
        binding->visualid = static_cast<uint32_t>(visual->visualid);
        XFree(visual);
    }
    return {nullptr, std::move(binding)};
}

} // namespace

XrGlBinding XrGlBinding::OfCurrentContext() {
    // EGL, which SDL uses offscreen and on Wayland, is asked first: asking GLX would load its library.
    if (epoxy_has_egl() && eglGetCurrentContext() != EGL_NO_CONTEXT) {
        return FromEgl();
    }
    if (glXGetCurrentContext()) {
        return FromGlx();
    }
    return {};
}

} // namespace Engine
