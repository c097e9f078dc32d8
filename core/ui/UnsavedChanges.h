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

// One editor's watch over its typed work: what the editor showed when it
// last loaded, began or stored a record, held against what it shows now.
// The editor names what it shows (its bound fields, and where it has them
// its lines) and how it stores; it remembers after every load and store,
// and asks MayLeave on Esc and on closing.
class Watch {
public:
    using Shown = std::function<QString()>;
    Watch(Shown shown, std::function<bool()> save);

    // The values of these controls: the list is read when asked, so an
    // editor may hand over its bound fields before it has made them.
    static Shown FieldsOf(const QList<QWidget*>& controls);

    // What is shown now is no change.
    void Remember();
    bool Changed() const;
    // Whether the editor may throw its work away: see MayLeave above. An
    // editor that holds no record to change (nothing loaded, read-only)
    // passes `watching` false and leaves at once.
    bool MayLeave(bool watching = true) const;

private:
    Shown shown_;
    std::function<bool()> save_;
    QString remembered_;
};

} // namespace UnsavedChanges
