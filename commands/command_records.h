// The management commands as the host knows them: records built and
// registered at start, unregistered and released at stop. They are not in
// the alias table, so no lookup, listing or save sees them.
#pragma once

// True for "/addalias", "/delalias", "/edalias" and "/listalias" in any
// letter case of ASCII ("/ListAlias"): the host hands a command over under
// the first registered name that matches so, so no alias may bear one.
bool is_command_name(const char* name);
// True for the four names spelt exactly, letter case included.
bool is_exact_command_name(const char* name);

// Builds and registers the four records, in that order; does nothing while
// they exist.
void register_command_records();
// Unregisters and releases them, in the same order.
void unregister_command_records();
