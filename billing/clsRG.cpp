/*
 * Runs invoice queries and shows their rows in a grid. Initialize and OpenSelection put their
 * result in records_, the one current recordset; ShowListe opens a selection before it hands this
 * object to a modal list. SetContainer sets up the grid's RecordsetModel, and FillContainer points
 * an existing model at the present recordset. The model gets a bare pointer while records_ keeps
 * ownership, so a newly opened recordset reaches the grid through one of these two calls.
 */
#include "billing/clsRG.h"

#include "core/base/LangText.h"
#include "core/binding/RecordsetModel.h"
#include "core/db/FirstRowsRecordset.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/frmListe.h"
#include "core/settings/GridFont.h"
#include "core/settings/clsFS.h"
#include "core/settings/clsOption.h"
#include "core/ui/clsErrHandler.h"

#include <QStringList>
#include <QTableView>

namespace {

// Sections in the notation of Visual Basic's Format: positive, negative, zero, null. Zero has a
// section of its own and so reads 0, not 0.00.
const QString kInvoiceListAmountFormat = QStringLiteral("#,##0.00;-#,##0.00;0;0");

// Used twice in FullListStatement, as SELECT list and as GROUP BY list, since a column beside the
// Count must be grouped. The prefixes are needed because DS is joined twice.
const char* const kInvoiceListFullColumns[] = {
    "RG.ID",          "RG.RGRechNr",   "RG.RGReihenfolge", "RG.RGGruppe",     "RG.RGRechDatum",
    "RG.RGNettoATS",  "RG.RGNettoEUR", "RG.RGMwStATS",     "RG.RGMwStEUR",    "RG.RGBruttoATS",
    "RG.RGBruttoEUR", "RG.RGRabattATS", "RG.RGRabattEUR",  "RG.RGZuschlagATS", "RG.RGZuschlagEUR",
    "RG.RGRueckGutATS", "RG.RGRueckGutEUR", "RG.RGTageNetto", "RG.RGTageSkonto", "RG.RGSkontoProzent",
    "RG.RGAusgegeben", "RG.RGBankbeleg", "RG.RGBankDatum",  "RG.RGDruckDatum", "RG.RGLetztesDruckformat",
    "RG.RGBank",      "RG.RG",         "RG.RGHauptueberpruefungAusweisen", "DSUnter.Vorname",
    "DSUnter.NAME1",  "DSUnter.NAME2", "DSUnter.NAME3",    "DSUnter.STR",     "DSUnter.PLZ",
    "DSUnter.ORT",    "DSUnter.KNR",   "DS.KNR",           "DS.Titel",        "DS.Vorname",
    "DS.NAME2",       "DS.NAME1",      "DS.NAME3",         "DS.STR",          "DS.PLZ",
    "DS.ORT",         "DS.MATCHCODE",  "DSUnter.MATCHCODE"};

const QString kInvoiceListColumns = QStringLiteral(
    "DS.KNR, DS.Vorname, DS.NAME1, DS.NAME2, DS.STR, DS.PLZ, DS.ORT, RG.RGRechNr, RG.RGRechDatum, "
    "RG.RGNettoATS, RG.RGNettoEUR, RG.RGMwStATS, RG.RGMwStEUR, RG.RGBruttoATS, RG.RGBruttoEUR, "
    "RG.RGAbrechZeitraum");

// The space stays even when a part is empty: PLZ 1010 and Ort Wien give "1010 Wien", without an
// Ort the text ends in the space.
QVariant joinedText(const Recordset& row, const char* first, const char* second) {
    return QString(row.Value(QString::fromLatin1(first)).toString() + QLatin1Char(' ') +
           row.Value(QString::fromLatin1(second)).toString());
}

struct InvoiceListHeading {
    const char* de;
    const char* it; // null: no heading in Italian
};

} // namespace

// Currency and grid font are read once here; a setting changed later shows up in the next object.
clsRG::clsRG() : db_(std::make_unique<clsDatabase>()) {
    waehrung_ = clsFS().Waehrung();
    gridFont_ = clsOption().TextBoxRegistryValue(QStringLiteral("GridSchriftart"), QStringLiteral("Tahoma;8;Normal"));
}

// Defined here, where clsDatabase is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
clsRG::~clsRG() = default;

// The LEFT JOIN keeps invoices without lines; Count over RGDetail.IDRG skips nulls, so they show
// 0. The RIGHT JOIN keeps invoices without a matching RGUnterKundenNr, while the INNER JOIN drops
// those whose RGKundenNr has no DS row.
QString clsRG::FullListStatement() {
    QStringList columns;
    for (const char* column : kInvoiceListFullColumns)
        columns << QString::fromLatin1(column);
    const QString list = columns.join(QStringLiteral(", "));
    return QStringLiteral("SELECT Count(RGDetail.IDRG) AS AnzahlRGDetail, ") + list +
           QStringLiteral(" FROM DS AS DSUnter RIGHT JOIN (DS INNER JOIN (RG LEFT JOIN RGDetail ON RG.ID = "
                          "RGDetail.IDRG) ON DS.ID = RG.RGKundenNr) ON DSUnter.ID = RG.RGUnterKundenNr GROUP BY ") +
           list + QStringLiteral(" ORDER BY RG.RGRechNr, RG.RGReihenfolge;");
}

// The lines are counted per invoice row: grouping the list by all of its
// columns (the texts compared by the program's collation) sorted every
// invoice of the firm twice before the first row could be shown.
QString clsRG::SelectionStatement(const QString& selection) {
    // The selection is pasted in as it stands, so it must be empty or start with a space: without
    // it, the join condition would run into the word as RG.RGKundenNrWHERE.
    return QStringLiteral("SELECT ") + kInvoiceListColumns +
           QStringLiteral(", (SELECT Count(RGDetail.IDRG) FROM RGDetail WHERE RGDetail.IDRG = RG.ID) AS "
                          "AnzPositionen FROM DS INNER JOIN RG ON DS.ID = RG.RGKundenNr") +
           selection + QStringLiteral(" ORDER BY RG.RGRechNr;");
}

// records_ is assigned after Execute has returned, so a failed statement leaves the previous
// recordset in place.
bool clsRG::open(const QString& sql) {
    try {
        records_ = db_->GetConnection().Execute(sql);
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

void clsRG::Initialize() {
    open(FullListStatement());
}

// The text goes into the SQL as a parsed number: " 0042 " asks for 42, while "42a" or an empty
// text returns 0 without a query. A reported database failure gives 0 too, so callers can't tell
// it from an unknown number.
long clsRG::FindeKundeRGNummer(const QString& number) {
    bool whole = false;
    const qint64 value = number.trimmed().toLongLong(&whole);
    if (!whole)
        return 0;
    try {
        const RecordsetPtr row = db_->GetConnection().Execute(
            QStringLiteral("SELECT RGKundenNr FROM RG Where RGRechNr = ") + QString::number(value));
        return row->Eof() ? 0 : long(row->Value(0).toLongLong());
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return 0;
    }
}

bool clsRG::OpenSelection(const QString& selection) {
    const QString sql = SelectionStatement(selection);
    try {
        // The callback below keeps this reference and a copy of the statement for a later full
        // read. db_ is declared before records_, so at destruction the recordset goes first.
        Connection& connection = db_->GetConnection();
        // A firm's whole invoice history is a six-figure number of rows:
        // reading all of them before the list appears would keep the user
        // waiting for rows nobody has scrolled to yet.
        records_ = std::make_unique<FirstRowsRecordset>(
            connection.OpenForwardOnly(sql), 2 * RecordsetModel::PageRows,
            [&connection, sql] { return connection.Execute(sql); });
        return true;
    } catch (const AppError& error) {
        // Unlike open(), a failure here drops the earlier recordset: the list must not show the
        // rows of another selection.
        records_.reset();
        clsErrHandler::Report(error);
        return false;
    }
}

// The result is not asked: after a reported failure the list still opens, with Records() null.
void clsRG::ShowListe(const QString& selection) {
    OpenSelection(selection);
    frmListe list;
    list.SetListeParent(this);
    list.SetZeigeWelcheListe(QStringLiteral("RECHNUNGEN"));
    list.ShowModal();
}

void clsRG::SetContainer(QTableView* grid) {
    container_ = grid;
    InitContainer();
}

void clsRG::InitContainer() {
    if (!container_)
        return;
    // The index ties this table to the columns below: entry 8 heads RGNettoATS. A column inserted
    // in one place needs its entry in the other.
    static const InvoiceListHeading headings[] = {
        {"", ""},
        {"Kunden Nr.", "codice cliente"},
        {"Kundenname", "nome cliente"},
        {"Bezeichnung", "testo"},
        {"Strasse", "via"},
        {"PLZ-Ort", "citta"},
        {"Rech. Nr.", "numero fattura"},
        {"Rech. Datum", "data fattura"},
        {"Netto ATS", nullptr},
        {"Netto EUR", "importo netto"},
        {"MwSt. ATS", nullptr},
        {"MwSt. EUR", "IVA"},
        {"Brutto ATS", nullptr},
        {"Brutto EUR", "importo brutto"},
        {"Abrechnungszeitraum", "periodo di fatturazione"},
        {"Anzahl Positionen", "numero posizioni"},
    };
    const auto heading = [](int column) {
        const InvoiceListHeading& h = headings[column];
        return QString::fromUtf8(Globales::AktuelleSprache == 1 ? (h.it ? h.it : "") : h.de);
    };
    // Two flags, not one and its opposite: 0 hides the EUR columns, 1 hides the ATS columns, and
    // another value leaves both visible.
    const bool schillings = waehrung_ == 0;
    const bool euros = waehrung_ == 1;
    const auto amount = [&](int column, const char* field, bool hidden) {
        return RecordsetColumn{.field = QString::fromLatin1(field),
                               .header = heading(column),
                               .alignment = Qt::AlignRight,
                               .format = kInvoiceListAmountFormat,
                               .hidden = hidden};
    };
    QList<RecordsetColumn> columns = {
        {.header = heading(0)},
        {.field = QStringLiteral("KNR"), .header = heading(1)},
        {.field = QStringLiteral("Name1"), .header = heading(2),
         .compute = [](const Recordset& row) { return joinedText(row, "Name1", "Vorname"); }},
        {.field = QStringLiteral("Name2"), .header = heading(3)},
        {.field = QStringLiteral("Str"), .header = heading(4)},
        {.field = QStringLiteral("PLZ"), .header = heading(5),
         .compute = [](const Recordset& row) { return joinedText(row, "PLZ", "Ort"); }},
        {.field = QStringLiteral("RGRechNr"), .header = heading(6), .alignment = Qt::AlignRight},
        {.field = QStringLiteral("RGRechDatum"), .header = heading(7), .format = QStringLiteral("dd.MM.yyyy")},
        amount(8, "RGNettoATS", euros),
        amount(9, "RGNettoEUR", schillings),
        amount(10, "RGMwStATS", euros),
        amount(11, "RGMwStEUR", schillings),
        amount(12, "RGBruttoATS", euros),
        amount(13, "RGBruttoEUR", schillings),
        {.field = QStringLiteral("RGAbrechZeitraum"), .header = heading(14)},
        {.field = QStringLiteral("AnzPositionen"), .header = heading(15), .alignment = Qt::AlignRight},
    };
    // A repeated call reuses the grid's model and just renews columns and recordset. A new one is
    // owned by the grid and attached last, when it is already filled.
    auto* model = qobject_cast<RecordsetModel*>(container_->model());
    const bool fresh = !model;
    if (fresh)
        model = new RecordsetModel(container_);
    model->SetColumns(columns);
    model->SetRecordset(records_.get());
    container_->setFont(GridFont::FromSetting(gridFont_));
    if (fresh)
        RecordsetModel::ShowIn(*container_, *model);
}

// Does nothing before SetContainer has built the model, or once the grid is destroyed, for
// container_ is a QPointer and turns null then.
void clsRG::FillContainer() {
    if (!container_)
        return;
    if (auto* model = qobject_cast<RecordsetModel*>(container_->model()))
        model->SetRecordset(records_.get());
}
