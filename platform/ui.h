#pragma once

// The user interface layer: dialogs, tool windows, menus, message boxes, file dialogs,
// printing and help, written once against the headers gathered here, one per service as the
// backends implement them. Two backends implement it:
//  - win32/: real dialogs from the compiled resource script, GDI printing, HTML Help.
//  - posix/ (Linux and the tests): a control model per dialog, driven by the script named by
//    $CALVENTO_UI_SCRIPT and recording every observable act in $CALVENTO_UI_TRANSCRIPT
//    (formats in platform/UI_SCRIPTS.md).
// Everything runs on the one GUI thread. No OS header is included here.

#include "platform/ui_boxes.h"
#include "platform/ui_controls.h"
#include "platform/ui_dialogs.h"
#include "platform/ui_file_dialogs.h"
#include "platform/ui_help.h"
#include "platform/ui_long_jobs.h"
#include "platform/ui_loop.h"
#include "platform/ui_menus.h"
#include "platform/ui_messages.h"
#include "platform/ui_print.h"
#include "platform/ui_templates.h"
#include "platform/ui_windows.h"
