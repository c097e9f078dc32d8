/*
 * Loads the cash-payer batch, shows it in a grid and writes the row edited in the window's
 * controls back to the table. The constructor reads the records; Container then binds a grid to
 * them and FormControls names the controls that FillForm, FillNeu and the two save methods work
 * on. Grid and form share one recordset, so its current row is the one that is filled in and
 * saved. Inserts and updates do not reload the rows; Requery does that.
 */
#include "accounts/clsBarzahlerStapel.h"

#include "accounts/frmBarzahlerAusbuchen.h"
#include "core/binding/ControlBinding.h"
#include "core/binding/RecordsetModel.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/ControlTags.h"
#include "core/ui/WindowCatalog.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsTag.h"
#include "core/util/AppError.h"
#include "ledger/CashPayerRow.h"
#include "services/SqlValue.h"

#include <QLineEdit>
#include <QTableView>

namespace {
const QString kTable = QStringLiteral("BarzahlerStapel");
}

// A failed read is reported and leaves records_ null. The object stays usable, because the methods
// that need the rows test for that first.
clsBarzahlerStapel::clsBarzahlerStapel() : db_(std::make_unique<clsDatabase>()) {
    try {
        records_ = db_->GetConnection().Execute(LetzteSQL());
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

// Defined here because the header only forward-declares the database and recordset classes, and
// unique_ptr needs the complete types to delete them.
clsBarzahlerStapel::~clsBarzahlerStapel() = default;

// The inner join is bracketed because Access SQL demands it once a second join follows. The
// trailing space lets the caller append the next clause directly.
QString clsBarzahlerStapel::FromClause() {
    return QStringLiteral("FROM (BarzahlerStapel LEFT JOIN DS ON DS.ID = BarzahlerStapel.KundenID) "
                          "LEFT JOIN GS ON GS.ID = BarzahlerStapel.GeselleID ");
}

QString clsBarzahlerStapel::LetzteSQL() {
    return QStringLiteral("SELECT BarzahlerStapel.*, DS.KNR, DS.NAME1, DS.STR, DS.ORT, GS.Geselle_Nummer, "
                          "GS.Geselle_Name ") +
           FromClause() + QStringLiteral("ORDER BY DS.KNR, BarzahlerStapel.Datum;");
}

// Returns null when the batch could not be read; the constructor has already reported why. The
// change flag is reset before the window takes over the object.
QWidget* clsBarzahlerStapel::ShowDetail() {
    auto stapel = std::make_unique<clsBarzahlerStapel>();
    if (!stapel->records_)
        return nullptr;
    stapel->MoveFirst();
    stapel->Changed(false);
    auto* window = new frmBarzahlerAusbuchen(std::move(stapel));
    WindowCatalog::showChild(window);
    return window;
}

void clsBarzahlerStapel::Container(QTableView* grid) {
    grid_ = grid;
    InitContainer();
}

// The model and its columns are set up only once. A later call just hands the current recordset to
// the existing model, so the grid does not gain a second one.
void clsBarzahlerStapel::InitContainer() {
    if (!grid_ || !records_)
        return;
    if (!model_) {
        model_ = new RecordsetModel(grid_);
        model_->SetColumns({{.field = "ID", .header = "ID", .hidden = true},
                            {.field = "KundenID", .header = "KundenID", .hidden = true},
                            {.field = "KNR", .header = "KNR"},
                            {.field = "NAME1", .header = "Name"},
                            {.field = "STR", .header = "Strasse"},
                            {.field = "ORT", .header = "Ort"},
                            {.field = "Belegnr", .header = "Beleg-Nr."},
                            {.field = "Geselle_Nummer", .header = "Geselle-Nr."},
                            {.field = "Geselle_Name", .header = "Geselle"},
                            {.field = "BetragEUR",
                             .header = "Zahlbetrag EUR",
                             .alignment = Qt::AlignRight,
                             .format = "#,##0.00;-#,##0.00;0;0"},
                            {.field = "Datum", .header = "Datum", .format = "dd.mm.yyyy"}});
        // DeleteRow relies on this key: it turns a grid row into the ID to delete.
        model_->SetKeyField(QStringLiteral("ID"));
        // Alternating white and light grey rows.
        model_->SetRowColour([](const Recordset&, int row) -> QVariant {
            return row % 2 == 0 ? QColor(Qt::white) : QColor(0xF0, 0xF0, 0xF0);
        });
        model_->SetRecordset(records_.get());
        RecordsetModel::ShowIn(*grid_, *model_);
    } else {
        model_->SetRecordset(records_.get());
    }
}

void clsBarzahlerStapel::FillContainer() {
    if (model_)
        model_->Refresh();
}

void clsBarzahlerStapel::MoveFirst() {
    if (records_ && records_->RecordCount() > 0)
        records_->MoveFirst();
}

int clsBarzahlerStapel::RecordCount() const {
    return records_ ? records_->RecordCount() : 0;
}

// The search is started from the first row, so it does not matter which row was current before. A
// found row becomes the one FillForm shows and SaveFromForm updates.
bool clsBarzahlerStapel::FindID(qint64 id) {
    if (!records_ || records_->RecordCount() == 0)
        return false;
    records_->MoveFirst();
    return records_->Find(QStringLiteral("ID = ") + QString::number(id));
}

void clsBarzahlerStapel::FillForm() {
    if (!records_ || records_->Eof() || records_->Bof())
        return;
    Globales::FillControlsFromRecord(controls_, kTable, *records_);
}

// Prepares the controls for a new row by the type in their tag: N gets 0, A is emptied. Controls
// of another type, or that are not line edits, keep their content.
void clsBarzahlerStapel::FillNeu() {
    for (const auto& [control, field] : Globales::BoundFields(controls_, kTable)) {
        clsTag tag;
        tag.TagDivide(control->property("tag").toString());
        auto* box = qobject_cast<QLineEdit*>(control);
        if (!box)
            continue;
        if (tag.ControlType() == QLatin1String("N"))
            box->setText(QStringLiteral("0"));
        else if (tag.ControlType() == QLatin1String("A"))
            box->clear();
    }
}

// The number fields are checked before the statement is built from the controls. The change flag
// is set only after the insert went through, so a refused input or a database error leaves it as
// it was.
bool clsBarzahlerStapel::CreateFromForm() {
    if (!Globales::NumberFieldsAreNumbers(controls_, kTable))
        return false;
    long error = 0;
    db_->ADORecordset(Globales::InsertStatement(kTable, controls_), &error);
    if (error != 0)
        return false;
    changed_ = true;
    return true;
}

// Needs a current row, since the ID for the update comes from the recordset and not from the form.
// Calling it after the recordset has moved would write the form's values to another row.
bool clsBarzahlerStapel::SaveFromForm() {
    if (!records_ || records_->Eof() || records_->Bof())
        return false;
    if (!Globales::NumberFieldsAreNumbers(controls_, kTable))
        return false;
    long error = 0;
    db_->ADORecordset(Globales::UpdateStatement(kTable, controls_, records_->Value(QStringLiteral("ID"))), &error);
    if (error != 0)
        return false;
    changed_ = true;
    return true;
}

void clsBarzahlerStapel::DeleteRow(int gridRow) {
    if (!grid_ || !model_)
        return;
    const QVariant id = model_->KeyAt(gridRow);
    if (!id.isNull())
        db_->ADORecordset(QStringLiteral("DELETE FROM BarzahlerStapel WHERE ID = ") + SqlValue::Whole(id.toLongLong()) +
                          QLatin1Char(';'));
    // Runs even when there was no ID to delete, so the grid shows the table's present state either
    // way.
    Requery();
}

void clsBarzahlerStapel::Requery() {
    if (!records_)
        return;
    try {
        // With a grid bound, the reload goes through the model, so that the view learns of the new
        // rows.
        if (model_)
            model_->Requery();
        else
            records_->Requery();
    } catch (const AppError&) {
        // A requery that fails leaves the rows as they were shown.
    }
}

// The rows are read again only if one was added; an ID of 0 leaves the list untouched.
qint64 clsBarzahlerStapel::Add(const QString& belegnummer, long kundenId, long geselleId, const QDateTime& datum,
                               Cents betrag) {
    const qint64 id = CashPayerRow::Add(db_->GetConnection(), belegnummer, kundenId, geselleId, datum, betrag);
    if (id != 0)
        Requery();
    return id;
}
