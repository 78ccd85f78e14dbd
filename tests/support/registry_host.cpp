/*
 * Plays the host for natively built code: the plug-in's requests arrive at one function through
 * host_callback, and all that it learns is kept in the global registry_host. Faults are noted and
 * the request is carried on with, so a test reads them afterwards unless on_fault stops the run.
 * Call install_registry_host before each use to start from an empty state.
 */
#include "tests/support/registry_host.h"

#include <cstring>

#include "host_api/host_requests.h"

registry_host_record registry_host;

static void note_fault(const std::string& fault) {
    // The fault is stored before the callback runs, since the callback may not return.
    registry_host.faults.push_back(fault);
    if (registry_host.on_fault) {
        registry_host.on_fault(fault.c_str());
    }
}

int HOST_CALL registry_host_request(const char* guid, const char* request, void* record) {
    if (!guid || std::strcmp(guid, plugin_guid_text) != 0) {
        note_fault("a request without the plug-in's GUID");
    }
    if (!record) {
        note_fault(std::string("a request without a record: ") + (request ? request : "(null)"));
    }
    recorded_request_record entry{request ? request : "", record, "", ""};
    auto* alias = static_cast<const alias_record*>(record);
    bool registers = entry.request == "editAliasRegister";
    if (alias && (registers || entry.request == "editAliasUnregister")) {
        entry.name = alias->name;
        entry.expansion = alias->expansion;
        if (registers) {
            if (!registry_host.registered.add(alias)) {
                note_fault("registered twice: " + entry.name);
            }
        } else if (!registry_host.registered.remove(alias)) {
            note_fault("unregistered unknown: " + entry.name);
        }
    }
    // The request is recorded before the callback, which may come back into the plug-in and cause
    // further requests; the list so keeps the order in which they began.
    registry_host.requests.push_back(entry);
    if (alias && registry_host.inside_registration && (registers || entry.request == "editAliasUnregister")) {
        registry_host.inside_registration(entry.request.c_str(), alias);
    }
    return 1;
}

void install_registry_host() {
    auto on_fault = registry_host.on_fault;
    registry_host = registry_host_record{};
    registry_host.on_fault = on_fault;
    host_callback = &registry_host_request;
}
