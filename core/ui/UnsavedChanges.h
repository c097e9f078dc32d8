#pragma once

#include <QList>
#include <QString>
#include <functional>

class QWidget;

// A window that holds typed work not yet stored asks before it throws the
// work away (Esc, closing, paging to another record): "Änderungen
// speichern?" with Ja (store it), Nein (discard it) and Abbrechen (stay).
namespace UnsavedChanges {

enum class Answer { Save, Discard, Stay };
Answer Ask();

// Whether the window may leave its work: at once when nothing changed;
// otherwise after the question, Ja only when `save` stored it (a failed save
// keeps the window where it is, so nothing typed is lost).
bool MayLeave(bool changed, const std::function<bool()>& save);

// The values the controls show (texts, choices, ticks) as one text, for
// windows whose fields hold the edits until they are saved: a text taken
// after loading or saving that differs from one taken now means changes.
QString FieldValues(const QList<QWidget*>& controls);

} // namespace UnsavedChanges
