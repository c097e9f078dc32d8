#include "core/binding/ChangedSinceRead.h"

#include "core/base/ProcessValues.h"
#include "core/binding/ControlBinding.h"
#include "core/binding/ControlMemory.h"
#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/HeldMessages.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"

#include <QStackedWidget>
#include <QWidget>

namespace {

QString lang(const char* german, const char* italian) {
    return QString::fromUtf8(Globales::Lang(german, italian));
}

// The key of the record's current row: its ID field; invalid without one.
// Throws AppError when the row cannot be read.
QVariant rowKey(const Recordset& record) {
    const int id = record.FieldIndex(QStringLiteral("ID"));
    if (id < 0)
        return {};
    const QVariant key = record.Value(id);
    return key.isNull() ? QVariant() : key;
}

bool isNull(const QVariant& value) {
    return !value.isValid() || value.isNull();
}

bool sameValue(const QVariant& a, const QVariant& b) {
    if (isNull(a) || isNull(b))
        return isNull(a) && isNull(b);
    return a == b;
}

void remember(QWidget* control, const QVariant& key, const QVariant& value) {
    ControlMemory::Of(control).rememberAsRead(key, value);
}

// The key and value the control was filled with; null when it was filled
// from no row.
const ControlMemory* asRead(const QWidget* control) {
    const ControlMemory* memory = ControlMemory::Find(control);
    return memory && memory->rowKey.isValid() ? memory : nullptr;
}

// Whether the office sees the control in its window: not hidden for good
// (a column kept in a hidden box, a frame of another currency). A tab page
// not in front is still part of what the window shows.
bool shownToTheOffice(const QWidget* control) {
    for (const QWidget* widget = control; widget && !widget->isWindow(); widget = widget->parentWidget())
        if (widget->isHidden() && !qobject_cast<const QStackedWidget*>(widget->parentWidget()))
            return false;
    return true;
}

// The changed fields as the window names them, each once and in the
// window's order, as " (Telefon 1, PLZ/Ort)" (a shown field the window names
// nowhere by its column); nothing where none of them is shown (only columns
// the office never sees changed).
QString changedCaptions(const QList<QWidget*>& controls, const QString& table, const QStringList& fields) {
    QStringList captions;
    for (const auto& [control, field] : Globales::BoundFields(controls, table)) {
        if (!fields.contains(field) || !shownToTheOffice(control))
            continue;
        QString caption = Globales::ShownCaption(control);
        if (caption.isEmpty())
            caption = field;
        if (!captions.contains(caption))
            captions.append(caption);
    }
    return captions.isEmpty() ? QString() : QStringLiteral(" (") + captions.join(QStringLiteral(", ")) + u')';
}

} // namespace

namespace Globales {

void RememberValueAsRead(QWidget* control, const QString& fieldName, const Recordset& record) {
    if (!control)
        return;
    try {
        if (record.FieldIndex(fieldName) < 0)
            return;
        remember(control, rowKey(record), record.Value(fieldName));
    } catch (const AppError&) {
        remember(control, {}, {}); // nothing known of the row: no check
    }
}

void RememberRowAsRead(const QList<QWidget*>& controls, const QString& table, const Recordset& record) {
    for (const auto& [control, field] : BoundFields(controls, table))
        RememberValueAsRead(control, field, record);
}

QVariant RowKeyAsRead(const QList<QWidget*>& controls, const QString& table) {
    for (const auto& bound : BoundFields(controls, table))
        if (const ControlMemory* memory = asRead(bound.first))
            return memory->rowKey;
    return {};
}

RowChange RowChangeSinceRead(const QList<QWidget*>& controls, const QString& table, Recordset& record,
                             QStringList* changedFields) {
    if (record.Eof() || record.Bof())
        return RowChange::Deleted; // the row was looked up and is not there
    const QVariant key = rowKey(record);
    if (!record.ResyncCurrent())
        return RowChange::Deleted;
    QStringList changed;
    for (const auto& [control, field] : BoundFields(controls, table)) {
        const ControlMemory* memory = asRead(control);
        if (!memory || !key.isValid() || memory->rowKey != key || record.FieldIndex(field) < 0)
            continue; // filled from another row, or never from a row
        if (!sameValue(memory->valueAsRead, record.Value(field)) && !changed.contains(field))
            changed.append(field);
    }
    if (changedFields)
        *changedFields = changed;
    return changed.isEmpty() ? RowChange::None : RowChange::Changed;
}

SaveDecision DecideOnOtherChanges(const QList<QWidget*>& controls, const QString& table, Recordset& record,
                                  const std::function<void()>& reload) {
    QStringList fields;
    switch (RowChangeSinceRead(controls, table, record, &fields)) {
    case RowChange::None:
        return SaveDecision::Save;
    case RowChange::Deleted:
        ShowMessage(
            lang("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Es wurde nichts "
                 "gespeichert; Ihre Eingaben bleiben im Fenster erhalten.",
                 "Il record è stato eliminato nel frattempo su un'altra postazione. Non è stato salvato "
                 "nulla; i dati inseriti restano nella finestra."),
            MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
        return SaveDecision::Refused;
    case RowChange::Changed:
        break;
    }
    const QString named = changedCaptions(controls, table, fields);
    if (HeldMessages::Writing()) {
        // Seen again under the write lock, where nothing is asked: the next
        // save asks before its write begins.
        ShowMessage(lang("Der Datensatz wurde soeben an einem anderen Arbeitsplatz geändert%1. Es wurde "
                         "nichts gespeichert; Ihre Eingaben bleiben erhalten. Beim nächsten Speichern "
                         "können Sie wählen, ob Sie die Änderungen überschreiben.",
                         "Il record è appena stato modificato su un'altra postazione%1. Non è stato "
                         "salvato nulla; i dati inseriti restano. Al prossimo salvataggio si potrà scegliere "
                         "se sovrascrivere le modifiche.")
                        .arg(named),
                    MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
        return SaveDecision::Refused;
    }
    // The buttons are named as the message box shows them in each language.
    const int answer = ShowMessage(
        lang("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert%1.\r\n\r\n"
             "Ja: Ihre Eingaben speichern und die Änderungen des anderen Arbeitsplatzes überschreiben.\r\n"
             "Nein: den gespeicherten Datensatz neu laden; Ihre Eingaben werden verworfen.\r\n"
             "Abbrechen: nichts speichern; Ihre Eingaben bleiben erhalten.",
             "Il record è stato modificato nel frattempo su un'altra postazione%1.\r\n\r\n"
             "si: salvare i dati inseriti sovrascrivendo le modifiche dell'altra postazione.\r\n"
             "no: ricaricare il record salvato; i dati inseriti vanno persi.\r\n"
             "cancellare: non salvare nulla; i dati inseriti restano.")
            .arg(named),
        MsgStyle::YesNoCancel | MsgStyle::Exclamation | MsgStyle::DefaultButton3,
        QStringLiteral("Ruvol 7100"));
    switch (answer) {
    case MsgResult::Yes:
        // What is stored now is what the user chose to overwrite: the fields
        // the other workstation changed get what this window shows, even
        // where the user left them as they were.
        RememberRowAsRead(controls, table, record);
        for (const auto& [control, field] : BoundFields(controls, table))
            if (fields.contains(field))
                ForgetShownValue(control);
        return SaveDecision::Save;
    case MsgResult::No:
        if (reload)
            reload();
        else
            FillControlsFromRecord(controls, table, record);
        return SaveDecision::Reloaded;
    default:
        return SaveDecision::Refused;
    }
}

SaveDecision DecideOnOtherChanges(const QList<QWidget*>& controls, const QString& table,
                                  Connection& connection, qint64 id, const std::function<void()>& reload) {
    try {
        RecordsetPtr row = connection.OpenRecordset(QStringLiteral("SELECT * FROM ") + table +
                                                    QStringLiteral(" WHERE ID = ") + QString::number(id));
        return DecideOnOtherChanges(controls, table, *row, reload);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return SaveDecision::Refused;
    }
}

SaveDecision SaveOverStoredRow(clsDatabase& db, const QList<QWidget*>& controls, const QString& table,
                               Recordset& record, const std::function<void()>& reload) {
    try {
        const SaveDecision decision = DecideOnOtherChanges(controls, table, record, reload);
        if (decision != SaveDecision::Save)
            return decision;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return SaveDecision::Refused;
    }
    try {
        TransactionScope transaction(db.GetConnection());
        if (!SaveControlsToRecord(controls, table, record, false))
            return SaveDecision::Refused;
        transaction.commit();
        return SaveDecision::Save;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return SaveDecision::Refused;
    }
}

} // namespace Globales
