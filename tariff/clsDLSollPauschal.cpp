/*
 * Writes, clears and reads the rows of DLSollPauschal. Writing throws on an error, while reading
 * tries again and then reports. Two read paths exist: Initialize collects a customer's rows into
 * groups_, which FillContainer then totals and shows in the grid, and the value calls turn rows
 * into one gross amount through WertAus. That amount depends on the firm's VAT settings, which are
 * read once when the object is made. Initialize has to run before FillContainer, and EinzelPreis
 * belongs to the latest value call.
 */
#include "tariff/clsDLSollPauschal.h"

#include "core/base/ProcessValues.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "services/SqlValue.h"

#include <QStandardItemModel>

namespace {

// Reads of the store wait for other workstations within the busy timeout;
// a failed read is tried again this often before it is reported.
constexpr int kReadAttempts = 3;

const QString kCount = QStringLiteral("#,##0");
const QString kPercent = QStringLiteral("#,##0.00;-#,##0.00; ; ");
// By the usual order of such patterns (positive; negative; zero; null), a zero amount shows as 0,
// while the percent pattern above shows a blank for it.
const QString kAmount = QStringLiteral("#,##0.00;-#,##0.00;0;0");

} // namespace

// db_ can be taken from ownDb_ here because ownDb_ is declared before it in the class and so is
// initialised first. Swapping the two members would read an empty pointer.
clsDLSollPauschal::clsDLSollPauschal() : ownDb_(std::make_unique<clsDatabase>()), db_(ownDb_.get()) {
    readFirm();
}

clsDLSollPauschal::clsDLSollPauschal(clsDatabase& callersDatabase) : db_(&callersDatabase) {
    readFirm();
}

// Defined here and not in the header, because the unique_ptr members need the full types of
// clsDatabase and BoundStatement to delete them. Members are destroyed in reverse order, so the
// prepared statement goes before the owned database.
clsDLSollPauschal::~clsDLSollPauschal() = default;

// Settings changed later are not seen by an object that already exists. A missing or null
// Code_BruttoNetto counts as gross prices, so no VAT is added.
void clsDLSollPauschal::readFirm() {
    clsFS fs(*db_);
    mehrwertsteuer_ = fs.Mehrwertsteuer();
    const std::optional<Field> code = fs.FeldByName(QStringLiteral("Code_BruttoNetto"));
    netto_ = code && !code->Value.isNull() && code->Value.toInt() == 1;
}

// The values are joined in the order of the column list, which differs from the order in Zeile:
// Zuschlag comes before Rabatt and Jahr before Monat. A new column has to be put at the same place
// in both halves of the statement. There is no second attempt here; an error goes straight to the
// caller.
void clsDLSollPauschal::Add(const Zeile& z) {
    db_->GetConnection().Execute(
        QStringLiteral("INSERT INTO DLSollPauschal (DLSoll_ID, PL_ID, KundenNr, Gruppe, LNR, lfdNr, Bauart, "
                       "Menge, Zuschlag, Rabatt, Anzahl, Preis, Betrag, Jahr, Monat, Hauptgebuehr, Geselle) "
                       "VALUES (") +
        SqlValue::Whole(z.DLSoll_ID) + QLatin1Char(',') + SqlValue::Whole(z.PL_ID) + QLatin1Char(',') +
        SqlValue::Whole(z.KundenNr) + QLatin1Char(',') + SqlValue::Whole(z.Gruppe) + QLatin1Char(',') +
        SqlValue::Text(z.LNR) + QLatin1Char(',') + SqlValue::Whole(z.lfdNr) + QLatin1Char(',') +
        SqlValue::Whole(z.Bauart) + QLatin1Char(',') + SqlValue::Number(z.Menge) + QLatin1Char(',') +
        SqlValue::Amount(z.Zuschlag) + QLatin1Char(',') + SqlValue::Amount(z.Rabatt) + QLatin1Char(',') +
        SqlValue::Number(z.Anzahl) + QLatin1Char(',') + SqlValue::Amount(z.Preis) + QLatin1Char(',') +
        SqlValue::Amount(z.Betrag) + QLatin1Char(',') + SqlValue::Whole(z.Jahr) + QLatin1Char(',') +
        SqlValue::Whole(z.Monat) + QLatin1Char(',') + SqlValue::Amount(z.Hauptgebuehr) + QLatin1Char(',') +
        SqlValue::Whole(z.Geselle) + QStringLiteral(");"));
}

void clsDLSollPauschal::DeleteAllKundenNr(qint64 kundenNr) {
    db_->GetConnection().Execute(QStringLiteral("DELETE FROM DLSollPauschal WHERE KundenNr = ") +
                                 SqlValue::Whole(kundenNr) + QLatin1Char(';'));
}

// --- Grouped lines ---------------------------------------------------------------

double clsDLSollPauschal::Gruppe::DurchschnittPreis() const {
    // Twelve rows with a Preis of 10.00 and an Anzahl of 1 give 120.00 / 12 = 10.00. A group whose
    // Anzahl sums to zero gives 0 instead of a division by zero.
    return SummeAnzahl == 0 ? 0 : SummePreis.toDouble() / SummeAnzahl;
}

bool clsDLSollPauschal::Initialize(qint64 kundenId, int code) {
    // Cleared before the read, so after an error Count is 0 and no groups of an earlier customer
    // remain.
    groups_.clear();
    // The left joins keep a line whose construction type or price entry no longer exists; its
    // texts are then empty. The values below are fetched by position, so a change in the column
    // list means changing the indexes too.
    const QString sql =
        QStringLiteral(
            "SELECT P.Gruppe, P.LNR, P.lfdNr, P.Bauart, P.Geselle, P.Menge, P.Anzahl, P.Rabatt, "
            "P.Zuschlag, P.Preis, P.Betrag, P.Hauptgebuehr, BA.BAText, BA.BAText2, PL.Bezeichnung, "
            "PL.Tariftext, PL.Einheit FROM (DLSollPauschal AS P LEFT JOIN BA ON BA.ID = P.Bauart) "
            "LEFT JOIN PL ON PL.ID = P.PL_ID WHERE P.KundenNr = ") +
        SqlValue::Whole(kundenId) +
        (code == 59 ? QStringLiteral(" AND ((P.LNR BETWEEN '1000' AND '2999') OR P.LNR = '9998')")
                    : QString()) +
        QStringLiteral(" ORDER BY P.Gruppe, P.LNR, P.lfdNr;");
    RecordsetPtr rows = read(sql);
    if (!rows)
        return false;
    for (; !rows->Eof(); rows->MoveNext()) {
        const int gruppe = rows->Value(0).toInt();
        const QString lnr = rows->Value(1).toString();
        const int lfdNr = rows->Value(2).toInt();
        const qint64 bauart = rows->Value(3).toLongLong();
        const qint64 geselle = rows->Value(4).toLongLong();
        const QString bezeichnung = rows->Value(14).toString();
        // Bauart, Geselle and Bezeichnung are part of the key but not of the sort order, so rows
        // of one group need not follow each other. That is why all groups are searched and not
        // just the last one.
        auto same = [&](const Gruppe& g) {
            return g.Gruppe == gruppe && g.LNR == lnr && g.lfdNr == lfdNr && g.Bauart == bauart &&
                   g.Geselle == geselle && g.Bezeichnung == bezeichnung;
        };
        auto found = std::find_if(groups_.begin(), groups_.end(), same);
        if (found == groups_.end()) {
            // Z1Menge keeps the quantity of the group's first row. The sums start at zero, because
            // the additions below run for this first row as well.
            groups_.append({.Gruppe = gruppe,
                            .LNR = lnr,
                            .lfdNr = lfdNr,
                            .Bauart = bauart,
                            .Geselle = geselle,
                            .BAText = rows->Value(12).toString(),
                            .BAText2 = rows->Value(13).toString(),
                            .Bezeichnung = bezeichnung,
                            .Tariftext = rows->Value(15).toString(),
                            .Einheit = rows->Value(16).toString(),
                            .Z1Menge = rows->Value(5).toDouble()});
            // Appending can move the list's storage, so the iterator is taken anew.
            found = groups_.end() - 1;
        }
        found->SummeMenge += rows->Value(5).toDouble();
        found->SummeAnzahl += rows->Value(6).toDouble();
        // Null amounts count as zero, so one empty field does not spoil a group's sum.
        found->SummeRabatt += Cents::fromValueOrZero(rows->Value(7));
        found->SummeZuschlag += Cents::fromValueOrZero(rows->Value(8));
        found->SummePreis += Cents::fromValueOrZero(rows->Value(9));
        found->SummeBetrag += Cents::fromValueOrZero(rows->Value(10));
        found->SummeHauptgebuehr += Cents::fromValueOrZero(rows->Value(11));
    }
    return true;
}

void clsDLSollPauschal::FillContainer() {
    // The totals are made before the model is looked at, so Summe and Hauptgebuehr can be used
    // without a grid. container_ is a QPointer and turns null by itself when the model is
    // destroyed.
    summe_ = Cents();
    hauptgebuehr_ = Cents();
    for (const Gruppe& g : std::as_const(groups_)) {
        summe_ += g.SummeBetrag;
        hauptgebuehr_ += g.SummeHauptgebuehr;
    }
    if (!container_)
        return;
    QStandardItemModel& model = *container_;
    // clear also removes the header items and the column count, so headings set earlier are lost
    // and the ten columns are set again.
    model.clear();
    model.setColumnCount(10);
    for (const Gruppe& g : std::as_const(groups_)) {
        const double preis = g.DurchschnittPreis();
        QStringList cells{QString::number(g.Gruppe), g.LNR, QString::number(g.lfdNr),
                          Globales::AktuelleSprache == 1 ? g.BAText2 : g.BAText};
        // Every month of the same quantity: the quantity and the number of
        // months; otherwise only the total quantity.
        const bool even = g.SummeAnzahl != 0 && g.Z1Menge == g.SummeMenge / g.SummeAnzahl;
        cells << (even ? Globales::Format(g.Z1Menge, kCount) : QString())
              << Globales::Format(even ? g.SummeAnzahl : g.SummeMenge, kCount);
        const double zuschlag = g.SummeZuschlag.toDouble();
        const double rabatt = g.SummeRabatt.toDouble();
        const bool priced = preis != 0 && g.SummeMenge != 0;
        // The summed surcharge is brought back to one unit and set against the price: 12.00 over a
        // quantity of 12 at a price of 10.00 is 10 percent. Without a price or quantity the cell
        // stays empty, which also avoids dividing by zero.
        cells << (priced ? Globales::Format(zuschlag / preis * 100 / g.SummeMenge, kPercent) : QString());
        // The discount is measured against the price including its surcharge. With the price 10.00
        // and 1.00 surcharge per unit the base is 11.00, and a discount of 13.20 over 12 units is
        // 10 percent.
        const double base = g.SummeMenge == 0 ? 0 : preis + zuschlag / g.SummeMenge;
        cells << (base != 0 ? Globales::Format(rabatt / base * 100 / g.SummeMenge, kPercent) : QString());
        // The average price is rounded to cents only for display; the percentages above use the
        // unrounded value.
        cells << Globales::Format(Cents::fromAmount(preis).toDouble(), kAmount)
              << Globales::Format(g.SummeBetrag.toDouble(), kAmount);
        QList<QStandardItem*> items;
        for (const QString& cell : std::as_const(cells)) {
            auto* item = new QStandardItem(cell);
            item->setEditable(false);
            items.append(item);
        }
        // The model takes ownership of the items, so they are not deleted here. The cells built
        // above add up to the ten columns set before.
        model.appendRow(items);
    }
}

// --- Gross values ---------------------------------------------------------------

// Null after an error, which was reported.
RecordsetPtr clsDLSollPauschal::read(const QString& sql) {
    for (int attempt = 1;; ++attempt) {
        try {
            return db_->GetConnection().Execute(sql);
        } catch (const AppError& error) {
            // The first two failures are dropped without a message; only the third is reported and
            // ends the loop. Other exception types are not caught and reach the caller.
            if (attempt == kReadAttempts) {
                clsErrHandler::Report(error);
                return nullptr;
            }
        }
    }
}

std::optional<Cents> clsDLSollPauschal::value(const QString& sql) {
    // Reset before the read, so a failed call leaves zero and not the unit price of an earlier
    // one. A read that finds no rows is no error: WertAus then gives zero, and nullopt stays
    // reserved for failures. The statements passed in must select Betrag, Hauptgebuehr and Menge
    // in that order.
    einzelPreis_ = Cents();
    RecordsetPtr rows = read(sql);
    if (!rows)
        return std::nullopt;
    QList<Wertzeile> zeilen;
    for (; !rows->Eof(); rows->MoveNext())
        zeilen.append({.Betrag = rows->Value(0).toDouble(),
                       .Hauptgebuehr = rows->Value(1).toDouble(),
                       .Menge = rows->Value(2).toDouble()});
    return WertAus(zeilen);
}

Cents clsDLSollPauschal::WertAus(const QList<Wertzeile>& zeilen) {
    Cents sum;
    double menge = 0;
    for (const Wertzeile& zeile : zeilen) {
        // Each line is rounded to cents before it is added, while VAT is put on the finished sum.
        // Two lines of 10.00 plus a fee of 2.00 make 24.00, and with net prices and 20 percent VAT
        // 28.80. If the last line has a quantity of 2, the unit price is 14.40.
        sum += Cents::fromAmount(zeile.Betrag + zeile.Hauptgebuehr);
        menge = zeile.Menge;
    }
    const Cents result = netto_ ? sum.times(1.0 + mehrwertsteuer_ / 100.0) : sum;
    einzelPreis_ = result.dividedBy(menge == 0 ? 1 : menge);
    return result;
}

std::optional<QList<clsDLSollPauschal::Wertzeile>> clsDLSollPauschal::WertzeilenDesKunden(qint64 kundenNr) {
    // A print reads the lines of one customer after another: the statement
    // is prepared once.
    for (int attempt = 1;; ++attempt) {
        try {
            // Prepared inside the try block, so a failure to prepare is tried again like a failed
            // read. The customer is bound twice: AbhaengigVon holds a KNR, and the inner select
            // finds the KNR that belongs to the ID.
            if (!customerLines_)
                customerLines_ = std::make_unique<BoundStatement>(
                    db_->GetConnection(),
                    QStringLiteral("SELECT DLSoll_ID, KundenNr, Monat, Betrag, Hauptgebuehr, Menge FROM DLSollPauschal "
                                   "WHERE KundenNr IN (SELECT ID FROM DS WHERE ID = ? OR AbhaengigVon IN (SELECT KNR "
                                   "FROM DS WHERE ID = ?));"));
            // Made anew at each attempt, so rows read before an error are not counted twice.
            QList<Wertzeile> zeilen;
            for (customerLines_->query(kundenNr, kundenNr); customerLines_->next();)
                zeilen.append({.DLSoll_ID = customerLines_->value(0).toLongLong(),
                               .KundenNr = customerLines_->value(1).toLongLong(),
                               .Monat = customerLines_->value(2).toInt(),
                               .Betrag = customerLines_->value(3).toDouble(),
                               .Hauptgebuehr = customerLines_->value(4).toDouble(),
                               .Menge = customerLines_->value(5).toDouble()});
            return zeilen;
        } catch (const AppError& error) {
            customerLines_.reset(); // prepared anew at the next attempt
            if (attempt == kReadAttempts) {
                clsErrHandler::Report(error);
                return std::nullopt;
            }
        }
    }
}

std::optional<Cents> clsDLSollPauschal::LeistungWertBrutto(qint64 dlSollId, int monat, int /*jahr*/) {
    return value(QStringLiteral("SELECT Betrag, Hauptgebuehr, Menge FROM DLSollPauschal WHERE DLSoll_ID = ") +
                 SqlValue::Whole(dlSollId) + QStringLiteral(" AND Monat = ") + SqlValue::Whole(monat) +
                 QLatin1Char(';'));
}

// Counts the rows stored under this customer alone; unlike WertzeilenDesKunden it leaves dependent
// customers out.
std::optional<Cents> clsDLSollPauschal::LeistungMonatBrutto(qint64 kundenNr, int monat) {
    return value(QStringLiteral("SELECT Betrag, Hauptgebuehr, Menge FROM DLSollPauschal WHERE KundenNr = ") +
                 SqlValue::Whole(kundenNr) + QStringLiteral(" AND Monat = ") + SqlValue::Whole(monat) +
                 QLatin1Char(';'));
}

std::optional<Cents> clsDLSollPauschal::LeistungWertBruttoNurDLSOLL(qint64 dlSollId, int /*jahr*/) {
    return value(
        QStringLiteral("SELECT TOP 1 Betrag, Hauptgebuehr, Menge FROM DLSollPauschal WHERE DLSoll_ID = ") +
        SqlValue::Whole(dlSollId) + QLatin1Char(';'));
}
