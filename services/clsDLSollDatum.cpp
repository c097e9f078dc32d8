/*
 * Reads one customer's planned month and date pairs into a recordset and lists them in a tree
 * widget. KundenID has to be set before Initialize, which builds the query from it, and Container
 * before FillContainer. Filling and searching share the recordset and move its current row.
 */
#include "services/clsDLSollDatum.h"

#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "services/SqlValue.h"

#include <QTreeWidget>

namespace {

// Twips of the original list's columns, in pixels at 96 dpi.
constexpr int kMonthWidth = 800 / 15;
constexpr int kDateWidth = 1600 / 15;

} // namespace

clsDLSollDatum::clsDLSollDatum() : db_(std::make_unique<clsDatabase>()) {}

// Defined here because the header only declares clsDatabase, and the unique_ptr needs the full
// type to delete it.
clsDLSollDatum::~clsDLSollDatum() = default;

bool clsDLSollDatum::Initialize() {
    // GROUP BY without an aggregate folds equal pairs into one row.
    letzteSql_ = QStringLiteral("SELECT Monat, Datum FROM DLSoll INNER JOIN DLSollDetail ON DLSoll.ID = "
                                "DLSollDetail.ID_DLSoll WHERE Monat <> 0 AND KundenNr = ") +
                 SqlValue::Whole(kundenId_) + QStringLiteral(" GROUP BY Monat, Datum ORDER BY Monat, Datum;");
    // Dropped before the query runs, so a failure does not leave the previous customer's rows
    // behind.
    rows_.reset();
    try {
        rows_ = db_->GetConnection().Execute(letzteSql_);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    return !rows_->Eof();
}

void clsDLSollDatum::Container(QTreeWidget* list) {
    list_ = list;
    if (!list)
        return;
    list->clear();
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("Monat"), QStringLiteral("Datum")});
    list->setColumnWidth(0, kMonthWidth);
    list->setColumnWidth(1, kDateWidth);
}

QString clsDLSollDatum::DateText(const QVariant& datum) {
    const QDateTime moment = SqlValue::MomentOf(datum);
    if (!moment.isValid())
        return QStringLiteral("-");
    // Midnight counts as "no time of day", so an appointment at 00:00 shows the date alone.
    if (moment.time() == QTime(0, 0))
        return moment.toString(QStringLiteral("dd.MM.yyyy"));
    return moment.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

void clsDLSollDatum::FillContainer() {
    // The QPointer also turns null when the widget has been destroyed in the meantime.
    if (!list_)
        return;
    list_->clear();
    if (!rows_ || rows_->RecordCount() == 0)
        return;
    try {
        // Starts from the first row because Find may have left the recordset elsewhere.
        for (rows_->MoveFirst(); !rows_->Eof(); rows_->MoveNext()) {
            auto* item = new QTreeWidgetItem(list_);
            item->setText(0, QStringLiteral("%1").arg(rows_->Value(0).toInt(), 2, 10, QLatin1Char('0')));
            item->setText(1, DateText(rows_->Value(1)));
        }
    } catch (const AppError&) {
        // The lines read so far stay listed.
    }
}

void clsDLSollDatum::MoveFirst() {
    if (rows_ && rows_->RecordCount() > 0)
        rows_->MoveFirst();
}

bool clsDLSollDatum::Find(const QString& criteria) {
    if (!rows_ || rows_->RecordCount() == 0)
        return false;
    rows_->MoveFirst();
    return rows_->Find(criteria);
}

void clsDLSollDatum::Requery() {
    try {
        // The SQL text is not rebuilt here; a changed KundenID takes effect only through
        // Initialize.
        if (rows_)
            rows_->Requery();
    } catch (const AppError&) {
        // The rows read before stay.
    }
}
