// The two window-system calls of the platform that the host and the plug-in use, with the
// platform's names and C linkage: re-parenting a window and keeping a window on top.
#pragma once

#include "WindowHandles.h"

using HWND = windowing::Handle;
using BOOL = int;

inline constexpr HWND HWND_TOP = 0;
inline constexpr HWND HWND_TOPMOST = -1;
inline constexpr HWND HWND_NOTOPMOST = -2;

inline constexpr unsigned SWP_NOSIZE = 0x0001;
inline constexpr unsigned SWP_NOMOVE = 0x0002;
inline constexpr unsigned SWP_NOACTIVATE = 0x0010;
inline constexpr unsigned SWP_SHOWWINDOW = 0x0040;

extern "C" {

// Makes hWndNewParent the parent of hWndChild (0: a top-level window again) and answers the
// previous parent's handle; 0 on failure (unknown handles, or a parent inside the child).
HWND SetParent(HWND hWndChild, HWND hWndNewParent);
// Places the window: HWND_TOPMOST / HWND_NOTOPMOST switch staying on top; x, y, cx, cy in pixels
// unless SWP_NOMOVE / SWP_NOSIZE. Answers 0 for an unknown handle.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, unsigned uFlags);
BOOL IsWindow(HWND hWnd);

} // extern "C"
