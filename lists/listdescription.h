#pragma once
// A list window as tables: its columns, its sort orders with their locators, its controls. One
// ListWindow shows any register from such a description; the register adds only its own handlers.
#include <vector>

#include "base/windowdescription.h"
#include "data/fileaccess.h"
#include "lists/listpager.h"

namespace dorv {

struct ListColumn {
    int width = 0; // dialog units; the user may drag the right border
    const char* header = "";
    Align cellAlign = Align::Left;
    int cellIndent = 2; // dialog units
    Align headerAlign = Align::Left;
    int headerIndent = 1;
    const char* picture = ""; // "@n_4", "@s120", "@D18B"
    int field = 0;            // the record's field, numbered as Record::fieldText numbers them
    bool amount = false;      // a text holding a sum of money: the filter compares it as one
};

// How a locator text sets its key: read by the number or date picture, taken as a text prefix, or
// not shown at all (Backspace and Space then only go to the first record).
enum class LocatorKind { Number, Date, Text, None };

template <typename Record>
struct ListSortOrder {
    const char* tab = "";
    KeyId key = KeyId::DTF_KEYCUST_ID;
    LocatorKind locator = LocatorKind::None;
    const char* locatorPicture = ""; // the picture the locator text is read with
    int locatorField = 0;            // the key's first field, which the locator sets
    const char* locatorControl = ""; // the entry that shows the locator text; "" for none
    ThumbMapping<Record> thumb;
};

// What a control of a list window is for. The standard buttons act through the list's own flow;
// Own buttons call the register's handler of the same name.
enum class ListRole { Sheet, Prompt, Locator, List, Filter, Insert, Change, Delete, Panel, Select, Close, Own };

struct ListControl {
    ListRole role = ListRole::Prompt;
    const char* name = "";   // object name: handlers and tests find the control by it
    const char* text = "";   // caption or prompt, "&" before its Alt letter
    UnitRect at;
    Resize resize = Resize::KeepPlace;
    int tab = -1;            // shown only while this tab is current; -1: on every tab
    bool visible = true;     // false: never shown (it still acts, e.g. through the popup menu)
    bool enabled = true;     // false: disabled for good
    bool rightAligned = false;
    const char* status = ""; // status text, carried but not shown (the frame has no status bar)
    const char* icon = "";   // resource of an icon left of the caption
    const char* buddy = "";  // a prompt's control, which its Alt letter focuses
};

template <typename Record>
struct ListDescription {
    WindowFrame frame;
    FileId file = FileId::DataFile;
    std::vector<ListColumn> columns;
    std::vector<ListSortOrder<Record>> orders; // the first is shown at opening
    std::vector<ListControl> controls;         // in tab order
};

} // namespace dorv
