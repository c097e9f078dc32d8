#pragma once

#include "core/base/LangText.h"

#include <QList>
#include <QVariant>
#include <Qt>
#include <optional>

// What one master table adds to the shared pattern: its SQL, its grid
// columns, its bound fields and the texts of its editor. Everything else
// (filling grids and combo boxes, the editor, F3/F4/F6/F11) is shared.

// One column of the editor's grid; column 0 is always the hidden key.
struct GridColumn {
    const char* field = nullptr;
    LangText header{};
    Qt::Alignment alignment = Qt::AlignLeft;
    bool italianOnly = false; // shown only for a firm in Italy
    // What the cell shows of the field's value (a weekday number as its
    // name); null: the value as it is.
    QVariant (*shown)(const QVariant& value) = nullptr;
};

// How a bound field of the editor's detail frame is shown.
enum class FieldKind {
    Text,   // line edit
    Number, // right-aligned line edit
    Colour, // line edit showing its colour number as a swatch, with a "..." picker
    Choice, // editable drop-down whose text is stored
    Folder, // line edit with a "..." button that picks a folder
    Month,  // one-character, centred month mark; laid out in one row with its siblings
    List,   // drop-down list whose chosen item's data is stored; the table fills its items
    Date,   // date field
    Check,  // check box captioned with the label
};

// One bound field: its label, its kind, its binding tag ("DB;table;field;type").
struct FieldDef {
    const char* label = nullptr;
    FieldKind kind = FieldKind::Text;
    const char* tag = nullptr;
    int maxLength = 0;          // 0: no limit
    const char* name = nullptr; // the control's object name ("Text1" ...)
    bool italianOnly = false;
    // The values a number field may hold (both given, or no range); a save
    // refuses others.
    std::optional<double> min = std::nullopt;
    std::optional<double> max = std::nullopt;
};

using Texts = LangText;

namespace EditorOption {
enum : unsigned {
    LocksNumberField = 1, // Text1 is locked while a stored row is shown
    EnterMovesOn = 2,     // Enter moves to the next field
    SelectAllOnFocus = 4, // text boxes select their text when they get the focus
    HasModalTwin = 8,     // ShowDetail(true) opens the modal twin
    EscLast = 16,         // the toolbar's "ESC" button stands last
    ChecksFormKey = 32,   // F4 refuses with a message when the form key is not registered
    DeletesEveryRow = 64, // F6 may delete every row (no refusal when all are selected)
};
} // namespace EditorOption

struct MasterTableDefinition {
    const char* className;  // "clsBA", the instance list's entry
    const char* table;      // "BA"
    const char* keyColumn;  // "ID"
    const char* selectSql;  // the class's recordset
    const char* windowName; // "frmBA": window place keys
    const char* gridName;   // "cgBA": column width keys
    Texts caption;
    Texts newRowCaption;   // the frame's caption after F3
    const char* newButton; // toolbar text of "F3"
    int helpContext;
    const char* formKey; // report form of F4
    const char* dataset;
    const char* printSql;
    Texts refuseAll; // F6 with every row selected
    Texts askDelete; // F6 question
    Texts noForm;    // F4, form key not registered
    QList<GridColumn> columns;
    QList<FieldDef> fields;
    unsigned options;
    // The language the editor speaks (core/ui/WindowLanguage): the firm's,
    // or the one language of a table whose editor exists in it alone; its
    // texts given in both languages follow the firm there (LangText::Firm).
    int language = Globales::FirmLanguage;
};
