// CChildFrame: the frame of one tree window inside the MDI client.
#pragma once
#include <afxwin.h>

class CChildFrame : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CChildFrame)

protected:
    DECLARE_MESSAGE_MAP()
};
