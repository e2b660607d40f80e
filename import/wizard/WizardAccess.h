#pragma once

namespace ks {

// What the user may do with a wizard control: not see it, see it, or also change it.
enum class ControlAccess { Hidden, ReadOnly, ReadWrite };

// Which wizard controls the user may see and change.
struct WizardAccess {
    bool specificationsButton = true;
    ControlAccess format = ControlAccess::ReadWrite;     // the list of source formats
    ControlAccess sourceFile = ControlAccess::ReadWrite; // the file name and its browse button
    ControlAccess textKind = ControlAccess::ReadWrite;   // delimited or fixed width
    ControlAccess fieldDelimiter = ControlAccess::ReadWrite;
    ControlAccess textQualifier = ControlAccess::ReadWrite;
    ControlAccess recordSeparator = ControlAccess::ReadWrite;
    ControlAccess firstRow = ControlAccess::ReadWrite;
    ControlAccess lastRow = ControlAccess::ReadWrite;
    ControlAccess fieldBreaks = ControlAccess::ReadWrite; // the field preview and the break editor
    ControlAccess mappings = ControlAccess::ReadWrite;
    ControlAccess preview = ControlAccess::ReadWrite;
    ControlAccess mode = ControlAccess::ReadWrite;
};

} // namespace ks
