// Resource and command ids of the frame-layer tests.
#pragma once

#define IDR_MAIN        128
#define IDR_DOC         129
#define IDR_BADVERSION  200
#define IDR_TRUNCATED   201

#define ID_CMD_ALL      32800   // handled by the view, document, both frames and the app
#define ID_CMD_DOC      32801   // by the document, both frames and the app
#define ID_CMD_FRAME    32802   // by both frames and the app
#define ID_CMD_MAIN     32803   // by the main frame only
#define ID_CMD_APP      32804   // by the app only
#define ID_CMD_NONE     32805   // by nobody
#define ID_CMD_CHECK    32806   // the view toggles a flag; its update handler shows it
