#pragma once
// Temporary: which windows of other branches are wired in yet (1 once they have landed on main).
#define DORV_HAVE_SPLASH 1
#define DORV_HAVE_ABOUT 0
#define DORV_HAVE_PAYER_WINDOW 0
#define DORV_HAVE_HELP 1
#define DORV_HAVE_PLACEMENT 1
#define DORV_HAVE_KEY_ALIASES 1
#define DORV_HAVE_MESSAGE_BOXES 1
#define DORV_HAVE_ERROR_MANAGER 1
#define DORV_HAVE_FILE_ACCESS 1
#define DORV_HAVE_PAYER_DETAILS 1
#define DORV_HAVE_FILTER_INDEX 1
#define DORV_HAVE_INI 1
