// The Windows version our headers are written for, read before any system header: Windows 7
// or later (the namespace tree control's second interface). A program that sets _WIN32_WINNT
// itself keeps its own value; one that sets nothing gets Windows 7.
#pragma once
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#if _WIN32_WINNT < 0x0601
#error "Sylvanet needs Windows 7 or later: define _WIN32_WINNT as 0x0601 (_WIN32_WINNT_WIN7) or higher"
#endif
#if defined(NTDDI_VERSION) && NTDDI_VERSION < 0x06010000
#error "Sylvanet needs Windows 7 or later: define NTDDI_VERSION as 0x06010000 (NTDDI_WIN7) or higher"
#endif
