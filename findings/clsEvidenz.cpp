/*
 * Moves the register entries of one customer between the Evidenz table and the window's bound
 * controls. The caller sets the customer and the controls and calls Initialize; the recordset rs_
 * then marks the current entry, which the other methods show, store, delete or leave for its
 * neighbour. Controls on a page out of view may be filled late: FillForm parks their values in
 * waiting_, and ShowWaiting brings them in before the controls are read or changed. Past the first
 * or last entry, ChangeKunde asks the owner for another customer.
 */
#include "findings/clsEvidenz.h"

#include "core/binding/ChangedSinceRead.h"
#include "core/binding/ControlBinding.h"
#include "core/db/clsDatabase.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DateInput.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsTag.h"
#include "core/util/AppError.h"
#include "core/util/InstanceList.h"
#include "findings/frmEvidenz.h"
#include "installations/EvidenzstammReader.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSet>

namespace {

const QString kRegisterTable = QStringLiteral("Evidenz");

// The slot number of a slot field ("BefDat3" gives 3 for the prefix
// "BefDat"); 0 for any other field.
int slotOf(const QString& field, const QString& prefix) {
    if (!field.startsWith(prefix, Qt::CaseInsensitive))
        return 0;
    // BefDat3 with the prefix BefDat leaves "3". BefDatVorl3 leaves "Vorl3", which is no number
    // and gives 0; that is why isSlotDate asks for both prefixes. A number outside 1 to kSlots
    // gives 0 as well.
    bool ok = false;
    const int slot = field.mid(prefix.size()).toInt(&ok);
    return ok && slot >= 1 && slot <= frmEvidenz::kSlots ? slot : 0;
}

bool isSlotDate(const QString& field) {
    return slotOf(field, QStringLiteral("BefDatVorl")) > 0 || slotOf(field, QStringLiteral("BefDat")) > 0;
}

} // namespace

clsEvidenz::clsEvidenz() : registration_(std::make_unique<InstanceRegistration>(QStringLiteral("clsEvidenz"))) {}

clsEvidenz::~clsEvidenz() = default;

bool clsEvidenz::Initialize() {
    rs_.reset();
    try {
        if (!db_)
            db_ = std::make_unique<clsDatabase>();
        // Entries with the same installation number keep the order they
        // were entered in.
        rs_ = db_->GetConnection().Execute(QStringLiteral("SELECT * FROM Evidenz WHERE KundenID = ") +
                                           QString::number(kundenId_) + QStringLiteral(" ORDER BY lfdNr, ID"));
        // rs_ stays open when the customer has no entries, so CreateFromForm can add the first
        // one; after an error it is null and CreateFromForm refuses.
        if (rs_->RecordCount() == 0)
            return false;
        rs_->MoveFirst();
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        rs_.reset();
        return false;
    }
}

bool clsEvidenz::FieldsStorable() {
    // The check reads the controls, and one still waiting would hold the value of an earlier
    // entry.
    ShowWaiting();
    return Globales::FieldsCanBeStored(controls_, kRegisterTable, rs_.get());
}

bool clsEvidenz::HasCurrentEntry() const {
    return rs_ && rs_->IsOpen() && !rs_->Eof() && !rs_->Bof();
}

int clsEvidenz::EntryCount() const {
    return rs_ && rs_->IsOpen() ? rs_->RecordCount() : 0;
}

int clsEvidenz::CurrentIndex() const {
    // AbsolutePosition counts from 1, the index from 0; moveTo adds the 1 again.
    return HasCurrentEntry() ? rs_->AbsolutePosition() - 1 : -1;
}

bool clsEvidenz::IsLastEntry() const {
    return HasCurrentEntry() && CurrentIndex() == EntryCount() - 1;
}

QVariant clsEvidenz::CurrentValue(const QString& field) const {
    if (!HasCurrentEntry())
        return {};
    try {
        return rs_->Value(field);
    } catch (const AppError&) {
        return {};
    }
}

void clsEvidenz::ShowWaiting() {
    waiting_.ShowAll();
}

void clsEvidenz::FillForm() {
    if (!HasCurrentEntry())
        return;
    // What still waits is of the entry shown before: this one replaces it.
    waiting_.Clear();
    // A code the list no longer has shows as no choice, not as the choice
    // of the entry shown before; it stays stored as it is.
    for (QWidget* control : controls_)
        if (auto* list = qobject_cast<QComboBox*>(control); list && !list->isEditable())
            list->setCurrentIndex(-1);
    if (waits_)
        Globales::FillControlsFromRecord(controls_, kRegisterTable, *rs_, waits_, waiting_);
    else
        Globales::FillControlsFromRecord(controls_, kRegisterTable, *rs_);
}

// Values still waiting have to reach their controls before the blanking starts; shown later, they
// would overwrite the new entry's input.
void clsEvidenz::FillNeu() {
    // Lists, check boxes and measurement dates keep what the entry shown
    // before showed.
    ShowWaiting();
    EvidenzstammReader kinds; // read now: the kinds as they stand
    clsTag tag;
    for (QWidget* control : controls_) {
        tag.TagDivide(Globales::TagOf(control));
        if (tag.Location() != QLatin1String("DB") || tag.DBTable().compare(kRegisterTable, Qt::CaseInsensitive) != 0)
            continue;
        const QString field = tag.DBField();
        const QString type = tag.ControlType().left(1).toUpper();
        if (auto* date = qobject_cast<DateInput*>(control)) {
            // A new installation has had no finding yet: it must not take
            // over the due dates of the entry shown before.
            if (isSlotDate(field))
                date->setDate(QDate());
            continue;
        }
        auto* box = qobject_cast<QLineEdit*>(control);
        if (!box)
            continue; // lists keep their choice, check boxes their state
        if (type == QLatin1String("N"))
            box->setText(QStringLiteral("0"));
        else if (type == QLatin1String("A"))
            box->clear();
        // The texts set below replace the "0" or blank from just above. The reader counts kinds
        // from 0, so PrfArt1 gets Name(0) and IntMon6 gets Intervall(5). Slots 7 and 8 match
        // neither test and keep what they have.
        constexpr int kPrefilledSlots = 6;
        if (const int slot = slotOf(field, QStringLiteral("PrfArt")); slot > 0 && slot <= kPrefilledSlots)
            box->setText(kinds.Name(slot - 1));
        else if (const int slot = slotOf(field, QStringLiteral("IntMon")); slot > 0 && slot <= kPrefilledSlots)
            box->setText(QString::number(kinds.Intervall(slot - 1)));
    }
}

bool clsEvidenz::CreateFromForm() {
    if (!rs_ || controls_.isEmpty())
        return false;
    ShowWaiting();
    if (!Globales::SaveControlsToRecord(controls_, kRegisterTable, *rs_, true))
        return false;
    qint64 id = 0;
    try {
        // The ID is taken while rs_ still stands on the added row; Requery sorts by lfdNr, so the
        // row may then be anywhere.
        id = rs_->Value(QStringLiteral("ID")).toLongLong();
        rs_->Requery();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return true; // stored; only the showing failed
    }
    // The entry just stored is shown, whatever its installation number.
    if (!moveToKey(id) && EntryCount() > 0)
        rs_->MoveLast();
    FillForm();
    return true;
}

bool clsEvidenz::SaveFromForm() {
    if (!HasCurrentEntry() || controls_.isEmpty())
        return false;
    ShowWaiting();
    // The lambda lets the save routine show the entry again; a decision other than Save counts as
    // not stored.
    return Globales::SaveOverStoredRow(*db_, controls_, kRegisterTable, *rs_, [this] { FillForm(); }) ==
           Globales::SaveDecision::Save;
}

bool clsEvidenz::Loeschen() {
    if (!HasCurrentEntry())
        return false;
    const int index = CurrentIndex();
    try {
        rs_->Delete();
        rs_->Requery();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    // Deleting index 1 of three entries leaves two, and index 1 is now the one that followed.
    // Deleting index 2 gives min(2, 1) = 1, the new last one. After the sole entry it is -1, which
    // moveTo refuses. The controls are not refilled here.
    moveTo(qMin(index, EntryCount() - 1));
    return true;
}

bool clsEvidenz::moveTo(int index) {
    if (!rs_ || index < 0 || index >= EntryCount())
        return false;
    try {
        rs_->SetAbsolutePosition(index + 1);
        return true;
    } catch (const AppError&) {
        return false;
    }
}

bool clsEvidenz::moveToKey(qint64 id) {
    if (!rs_ || EntryCount() == 0)
        return false;
    try {
        rs_->MoveFirst();
        return rs_->Find(QStringLiteral("ID = ") + QString::number(id)) && !rs_->Eof();
    } catch (const AppError&) {
        return false;
    }
}

bool clsEvidenz::Naechster(bool fillForm) {
    // With entries but no current one, CurrentIndex is -1, so the step leads to index 0, the first
    // entry.
    if (EntryCount() > 0 && (!HasCurrentEntry() || !IsLastEntry())) {
        moveTo(CurrentIndex() + 1);
        if (fillForm)
            FillForm();
        return true;
    }
    if (EntryCount() > 0)
        moveTo(EntryCount() - 1);
    Q_EMIT ChangeKunde(0); // may replace the entries: nothing of them is used after it
    return false;
}

bool clsEvidenz::Vorheriger(bool fillForm) {
    if (HasCurrentEntry() && CurrentIndex() > 0) {
        moveTo(CurrentIndex() - 1);
        if (fillForm)
            FillForm();
        return true;
    }
    if (EntryCount() > 0)
        moveTo(0);
    // The receiver may call Initialize and replace rs_, so the position is set before the signal
    // and nothing touches the entries after it.
    Q_EMIT ChangeKunde(1);
    return false;
}

void clsEvidenz::FillComboPruefarten(QComboBox& combo) {
    QStringList names;
    try {
        if (!db_)
            db_ = std::make_unique<clsDatabase>();
        // Value(slot) below goes by position, so the SELECT has to name one PrfArt column for each
        // of the kSlots slots. rs_ and its current entry are left untouched.
        RecordsetPtr rows = db_->GetConnection().OpenForwardOnly(
            QStringLiteral("SELECT Evidenz.PrfArt1, Evidenz.PrfArt2, Evidenz.PrfArt3, Evidenz.PrfArt4, "
                           "Evidenz.PrfArt5, Evidenz.PrfArt6, Evidenz.PrfArt7, Evidenz.PrfArt8 From Evidenz "
                           "GROUP BY Evidenz.PrfArt1, Evidenz.PrfArt2, Evidenz.PrfArt3, Evidenz.PrfArt4, "
                           "Evidenz.PrfArt5, Evidenz.PrfArt6, Evidenz.PrfArt7, Evidenz.PrfArt8;"));
        QSet<QString> seen;
        for (; !rows->Eof(); rows->MoveNext())
            for (int slot = 0; slot < frmEvidenz::kSlots; ++slot) {
                const QString name = rows->Value(slot).toString();
                // The folded names are compared, so "Gas" and "GAS" give one item.
                if (name.isEmpty() || seen.contains(name.toCaseFolded()))
                    continue;
                seen.insert(name.toCaseFolded());
                names.append(name);
            }
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    // After a database error the names gathered so far are still offered.
    combo.clear();
    for (int i = 0; i < names.size(); ++i)
        combo.addItem(names[i], i);
    if (combo.count() > 0)
        combo.setCurrentIndex(0);
}
