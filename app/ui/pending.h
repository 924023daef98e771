#pragma once
// Temporary: which windows of other branches are wired in yet (1 once they have landed on main).
#define DORV_HAVE_SPLASH 0
#define DORV_HAVE_ABOUT 0
#define DORV_HAVE_PAYER_WINDOW 0
#define DORV_HAVE_HELP 0
#define DORV_HAVE_PLACEMENT 0
#define DORV_HAVE_KEY_ALIASES 0
#define DORV_HAVE_MESSAGE_BOXES 0
#define DORV_HAVE_ERROR_MANAGER 0
#define DORV_HAVE_FILE_ACCESS 0
#define DORV_HAVE_PAYER_DETAILS 0
#define DORV_HAVE_FILTER_INDEX 0
#define DORV_HAVE_INI 0
