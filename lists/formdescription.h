#pragma once
// A form as a table of controls bound to the fields of its record. One builder makes the window;
// FormRun holds the decisions of a pass.
#include <functional>
#include <string>
#include <vector>

#include "base/windowdescription.h"
#include "data/fileaccess.h"

namespace dorv {

enum class FormControlKind {
    Sheet,          // the tab sheet behind the fields; text is its tabs, "Платеж|Бюджетный платеж"
    Prompt,         // a label; its Alt letter focuses `buddy`
    NumberEntry,    // one line read and shown by a number picture
    TextEntry,      // one line, "@sN" (N characters)
    MultiLineText,  // wrapped text with a vertical scroll bar; as long as the field
    DateEntry,      // one line read and shown by a date picture
    DateSpin,       // a date picture with arrows stepping by `step` days
    DropList,       // a fixed list of `items`; choosing one stores its text (editable: its first word)
    RecordDropList, // made by the register's factory of the same name (an entry over another file)
    Button,         // a register's own button: its handler of the same name runs
    GroupBox,       // a framed group; controls inside it name it as `group`
    Ok,             // the default button that saves
    Cancel,         // closes with "cancelled", asking first when something was changed
};

// The record's fields as texts (Windows-1251), numbered as Record::fieldText numbers them.
using FieldTexts = std::function<std::string(int field)>;

struct FormControl {
    FormControlKind kind = FormControlKind::Prompt;
    const char* name = "";  // object name: handlers, factories and tests find the control by it
    const char* text = "";  // caption, prompt or tab, "&" before its Alt letter
    UnitRect at;            // width 0: as wide as the text
    Resize resize = Resize::KeepPlace;
    int field = -1;         // the record's field it edits, numbered as Record::fieldText numbers them
    const char* picture = "";
    const char* tip = "";   // status text
    bool tipIsTooltip = false; // the tip is also the tooltip
    bool enabled = true;    // false: shows its field, never edited
    bool rightAligned = false;
    int history = -1;       // the field the history key restores here; -1: not in the history map
    const char* items = ""; // DropList: "Электронно|Почтой|", one item per part between the bars
    // DropList: the user may type a value of his own; an item "01 — налогоплательщик" then stands for
    // its first word, the value, and the rest says what it means.
    bool editable = false;
    int tab = -1;           // shown only while this tab of the sheet is current; -1: on every tab
    int step = 1;           // DateSpin
    int rows = 5;           // drop lists: rows shown when dropped down
    const char* buddy = ""; // Prompt
    const char* group = ""; // the group box the control lies in
    const char* icon = "";  // Button: resource of an icon shown instead of (or left of) the text
    // What the value looks wrong by, in a few words of UTF-8, or "" when it looks right. Shown beside
    // the field and asked about at OK; never a refusal.
    std::string (*warning)(const FieldTexts& fields) = nullptr;
};

struct FormDescription {
    WindowFrame frame;
    FileId file = FileId::DataFile;
    std::vector<FormControl> controls; // in tab order
    const char* firstFocus = "";       // the control that has the focus when the form opens
};

} // namespace dorv
