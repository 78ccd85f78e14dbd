// The ids of the preferences page's dialog template and of its controls,
// shared by the resource script and the code that drives the page.
#pragma once

#define IDD_ALIAS_PAGE 9

#define IDC_ALIAS_LIST 1001
#define IDC_ADD 1002
#define IDC_REMOVE 1003
#define IDC_ALIAS 1004
#define IDC_EXPANSION 1005
#define IDC_CLEAR 1006
