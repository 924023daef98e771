#pragma once
// The navigation commands 2000..2012 shared by the frame's toolbar and the list windows and forms.
#include <QString>

namespace dorv {

enum NavigationCommand {
    CmdInsert = 2000,
    CmdChange = 2001,
    CmdDelete = 2002,
    CmdSelect = 2003,
    CmdLast = 2004,
    CmdFirst = 2005,
    CmdPageDown = 2006,
    CmdPageUp = 2007,
    CmdNext = 2008,
    CmdPrevious = 2009,
    CmdFind = 2010,
    CmdDitto = 2011,
    CmdHelp = 2012,
    // Beyond the navigation: the active list's totals, for a list that has them.
    CmdTotals = 2013,
    // The active order list's export to the bank (the frame's "&Файл" menu).
    CmdExport = 2014,
};

// Implemented by the frame: the lists set its buttons when they are refreshed or gain the focus.
class NavigationBar {
public:
    virtual ~NavigationBar() = default;
    virtual void setCommandState(int command, bool enabled, const QString& tooltip) = 0;
};

// Implemented by the contents widget of every MDI child that receives forwarded commands
// (list windows and forms). The frame drops a command when the active child is not one.
class NavigationTarget {
public:
    virtual ~NavigationTarget() = default;
    virtual void navigationCommand(int command) = 0;
};

} // namespace dorv
