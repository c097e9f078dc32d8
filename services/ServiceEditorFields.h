#pragma once

#include <QList>
#include <QString>
#include <memory>

class QComboBox;
class QEvent;
class QKeyEvent;
class QLineEdit;
class QObject;
class QStatusBar;
class clsBA;
class clsDLM;
class clsPL;

// What the services editors share about their fields: the name of a
// command key, the service-number box, the month boxes and the pattern list.
namespace ServiceEditorFields {

// The toolbar key a key press stands for: "ESC", "F1" … "F12" ("SHIFTF7" with
// Shift), "PGUP"/"PGDN" ("SHIFTPGUP"/"SHIFTPGDN" with Shift); empty for others.
QString KeyName(const QKeyEvent& event);

// The check of a service-number box, run when it is left and on every
// confirmation: fewer than four characters, or a number the price list
// cannot place, are refused with the hint in the status bar (false). An
// accepted number puts its price-list ID into plId; when the box is left it
// also proposes the entry's group (a confirmation keeps the group chosen).
enum class Group { Propose, Keep };
bool CheckServiceNumber(QComboBox& lnr, QLineEdit& plId, QComboBox& group, clsPL& priceList,
                        QStatusBar& status, Group groupChoice);

// Month boxes and number boxes select their text when entered; in a month
// box (object name "txtMonat") Enter moves on and the space key empties it
// and moves on. True when the event was used.
bool HandleBoxEvent(QObject* watched, QEvent* event);

// Fills the boxes of January to December with the pattern's codes; a month
// without a code empties its box.
void FillFromPattern(clsDLM& patterns, qint64 pattern, const QList<QLineEdit*>& januaryToDecember);

// The lists of a service's fields, each bound to the object that fills it:
// construction types, service patterns (none chosen) and the price list
// (empty text).
struct Lists {
    std::unique_ptr<clsBA> types;
    std::unique_ptr<clsDLM> patterns;
    std::unique_ptr<clsPL> priceList;
};
Lists FillLists(QComboBox& bauart, QComboBox& muster, QComboBox& lnr);

} // namespace ServiceEditorFields
