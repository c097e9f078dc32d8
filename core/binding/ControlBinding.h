#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class QLineEdit;
class QWidget;
class Recordset;
class clsTag;

// Moving values between tagged controls and the database or the settings.
// A control's binding tag is its dynamic property "tag" (see clsTag). The
// control kinds: QLineEdit and QPlainTextEdit (text box), QComboBox (not
// editable: a list whose item data is the bound value; editable: its text),
// QDateEdit / QDateTimeEdit (date picker), QLabel, QCheckBox, QRadioButton
// (option button) and QTextEdit (rich-text box, bound as RTF with doubled
// apostrophes).
namespace Globales {

QString TagOf(const QWidget* control);
// The controls of a window in the order they were created: the window's
// "controls collection" that the routines below walk.
QList<QWidget*> ControlsOf(QWidget* window);

// Shows the current row's column in the control. decimals, when given, sets
// the decimals of a floating-point column (not a number: 2). A missing column
// or a value the control cannot take leaves the control as it was.
void SetControlFromField(QWidget* control, const QString& fieldName, const Recordset& record,
                         const QVariant& decimals = QVariant());
// Shows every control tagged "DB;<table>;..." from the current row.
void FillControlsFromRecord(const QList<QWidget*>& controls, const QString& table, const Recordset& record);

// The control's value as an SQL literal by the tag's type letter (A text,
// N number, D date, T date and time, B yes/no), followed by a blank.
QString SQLValueOfControl(const clsTag& tag, QWidget* control);
// " [field] = literal " for the SET list of an UPDATE.
QString SQLAssignment(const clsTag& tag, QWidget* control);
// "[field]", with "table.column" written as "[table].[column]".
QString SQLFieldName(const clsTag& tag, QWidget* control = nullptr);

// INSERT INTO table ([f1],[f2]) VALUES (v1 ,v2 ); over the controls tagged
// "DB;<table>;..." in their order.
QString InsertStatement(const QString& table, const QList<QWidget*>& controls);
// UPDATE table SET [f1] = v1 , [f2] = v2 WHERE ID = id; without the WHERE
// part when id is Null (the one-row firm settings).
QString UpdateStatement(const QString& table, const QList<QWidget*>& controls, const QVariant& id);

// Store and restore every control tagged "RG;section;key[;default]".
void SaveControlsToRegistry(const QList<QWidget*>& controls);
void LoadControlsFromRegistry(const QList<QWidget*>& controls);

// Puts language texts into controls whose caption, tooltip or tab text is a
// resource number.
void LocalizeControls(const QList<QWidget*>& controls);

// Replaces every "'" in the box's text by "`".
void ReplaceApostrophe(QLineEdit* box);

} // namespace Globales
