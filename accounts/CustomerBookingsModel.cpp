/*
 * Shows a list of bookings as a flat, read-only table. SetBookings copies the list and resets the
 * attached views; data and headerData then answer from that copy, so later changes to the caller's
 * list appear only after another SetBookings.
 */
#include "accounts/CustomerBookingsModel.h"

#include "core/base/LangText.h"
#include "core/util/Format.h"

#include <QColor>

namespace {

// The order must match the column cases in data(), and the number of entries must equal kColumns.
const LangText kHeaders[] = {
    {"Key", "Key"},
    {"Art", "tipo"},
    {"Belegdatum", "data ricevuta"},
    {"Bank", "banca"},
    {"Belegnr.", "numero ricevuta"},
    {"Kundennr.", "codice cliente"},
    {"Kundenname", "nome cliente"},
    {"Betrag", "somma"},
    {"Währung", ""},
};
constexpr int kColumns = 9;
// Equals 0xF0F0F0, a light grey.
constexpr QRgb kAlternate = 15790320; // the grid's second background colour

} // namespace

void CustomerBookingsModel::SetBookings(const QList<clsKundenbuchung>& bookings) {
    // Views drop their indexes between the two reset calls, so the list must be replaced inside
    // them.
    beginResetModel();
    bookings_ = bookings;
    endResetModel();
}

int CustomerBookingsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : int(bookings_.size());
}

int CustomerBookingsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant CustomerBookingsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= bookings_.size())
        return {};
    if (role == Qt::BackgroundRole)
        return index.row() % 2 ? QColor::fromRgb(kAlternate) : QColor(Qt::white);
    if (role != Qt::DisplayRole)
        return {};
    const clsKundenbuchung& booking = bookings_.at(index.row());
    switch (index.column()) {
    case 0:
        return booking.Key;
    case 1:
        return booking.Belegart;
    case 2:
        return booking.Belegdatum.toString(QStringLiteral("dd.MM.yyyy"));
    case 3:
        return booking.BankKurz;
    case 4:
        return booking.BelegNr;
    case 5:
        return booking.KundenKNR;
    case 6:
        return booking.KundenName;
    case 7:
        // BelegEUR selects the amount here and the code in the next column; both must follow the
        // same flag.
        return Globales::Format((booking.BelegEUR ? booking.BetragEUR : booking.BetragATS).toDouble(),
                                QStringLiteral("#,##0.00"));
    case 8:
        return booking.BelegEUR ? QStringLiteral("EUR") : QStringLiteral("ATS");
    default:
        return {};
    }
}

QVariant CustomerBookingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
        return {};
    return kHeaders[section].text();
}
