/*
 * Switches the calling thread to the version 6 common controls through an activation context and
 * reports which version is in force. The caller's record carries the context and cookie from
 * activation to deactivation, and INVALID_HANDLE_VALUE in it marks that nothing is active.
 */
#include "host/common_controls.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "host/stand_in_host.h"

bool activate_common_controls_6(common_controls_record& controls) {
    std::string manifest = file_beside_program("common_controls_6.manifest");
    ACTCTXA request = {};
    request.cbSize = sizeof request;
    request.lpSource = manifest.c_str();
    HANDLE context = CreateActCtxA(&request);
    if (context == INVALID_HANDLE_VALUE) {
        return false;
    }
    ULONG_PTR cookie = 0;
    if (!ActivateActCtx(context, &cookie)) {
        ReleaseActCtx(context);
        return false;
    }
    // Written only after both calls succeed, so a failed activation leaves nothing to deactivate.
    controls.context = context;
    controls.cookie = cookie;
    return true;
}

void deactivate_common_controls(common_controls_record& controls) {
    if (controls.context == INVALID_HANDLE_VALUE) {
        return;
    }
    DeactivateActCtx(0, controls.cookie);
    ReleaseActCtx(controls.context);
    // Back to the defaults, so a second call returns early instead of releasing the context twice.
    controls = common_controls_record{};
}

int common_controls_version() {
    ACTCTX_SECTION_KEYED_DATA found = {};
    found.cbSize = sizeof found;
    // With flags 0 the search returns no context handle, so there is nothing to release.
    bool redirected = FindActCtxSectionStringA(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION,
                                               "comctl32.dll", &found);
    return redirected ? 6 : 5;
}

HMODULE common_controls_module() {
    // Kept loaded: the windows made from its classes need it.
    return LoadLibraryA("comctl32.dll");
}

int common_controls_version_asked() {
    const char* asked = std::getenv("ALIASES_COMMON_CONTROLS");
    return asked && std::strcmp(asked, "6") == 0 ? 6 : 5;
}
