/*
 * Brackets a modeless dialog's life with a request to the host at each end.
 */
#include "prefs/page_dialogs.h"

#include "host_api/host_requests.h"

HWND add_dialog(HINSTANCE instance, int template_id, HWND parent, DLGPROC procedure) {
    HWND window = CreateDialogParamA(instance, MAKEINTRESOURCEA(template_id), parent, procedure, 0);
    dialog_record record = {sizeof(dialog_record), window};
    send_request("dialogAdd", &record);
    // Read after the request, because the host was given the record's address.
    return static_cast<HWND>(record.window);
}

void remove_dialog(HWND window) {
    dialog_record record = {sizeof(dialog_record), window};
    send_request("dialogRemove", &record);
    DestroyWindow(window);
}
