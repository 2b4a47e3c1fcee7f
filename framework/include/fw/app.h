// The application layer that afxwin.h pulls in: documents and templates,
// frames and views, the application object and its thread.
//
// Driving an application from a test (no WinMain): construct the CWinApp-derived
// object in the test (it registers itself as AfxGetApp() for its lifetime; only
// one exists at a time), optionally call AfxWinInit(GetModuleHandle(NULL), NULL,
// "<command line>", SW_SHOW), then call InitInstance() yourself. Use
// fw::PumpMessages() to dispatch what is queued (through PreTranslateMessage,
// like Run) and to run idle processing until it has nothing left to do, and
// fw::EndApplication() to finish: it closes the documents, destroys the main
// window if it still exists, drops a pending WM_QUIT and returns ExitInstance()'s
// result (which saves the recent-file list). Destroy the object afterwards.
#pragma once
#include "fw/app/doc.h"
#include "fw/app/doctempl.h"
#if __has_include("fw/frame/frame.h")
#include "fw/frame/frame.h"
#endif
#include "fw/app/winapp.h"
