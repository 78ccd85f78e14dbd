// A stand-in host for the store and the commands built natively (the unit
// tests and the fuzz targets): it records every request, keeps the records
// registered with it in order, and notes each breach of the host's rules.
#pragma once

#include <string>
#include <vector>

#include "host/command_registry.h"
#include "host_api/host_interface.h"

struct recorded_request_record {
    std::string request;
    const void* record;
    std::string name;       // of an alias_record
    std::string expansion;  // of an alias_record
};

struct registry_host_record {
    std::vector<recorded_request_record> requests;
    command_registry<const alias_record*> registered;  // in order of registration
    // Another GUID than the plug-in's, a request without a record, a record
    // registered twice or unregistered without registration.
    std::vector<std::string> faults;
    // Called with each fault as it is noted, when set (the fuzz targets stop there).
    void (*on_fault)(const char* fault) = nullptr;
    // Called inside each "editAliasRegister" and "editAliasUnregister", once
    // the host holds or has let go of the record, when set: a host that
    // handles its window messages there, which may draw the page or carry
    // out a change the user asked for, and so come back into the plug-in.
    void (*inside_registration)(const char* request, const alias_record* record) = nullptr;
};

extern registry_host_record registry_host;

// The host's function: records the request and answers 1.
int HOST_CALL registry_host_request(const char* guid, const char* request, void* record);
// Forgets everything and becomes host_callback; on_fault is kept.
void install_registry_host();
