/*
 * Fills the tables of one journeyman's database with the rows the export has read. Most methods
 * map a row, by position or column name, to the columns of a table and hand it to a cached Upsert,
 * so a repeated export updates rows instead of doubling them; register lines and text modules are
 * deleted and inserted anew. The connection, the year, the last month, the firm's data and the
 * export mark are shared by the methods of one ExportWriters object. None of the writing methods
 * asks IstErledigt or opens a transaction, so the caller has to see to both.
 */
#include "handheld/ExportWriters.h"

#include "core/base/Clock.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/util/TextHelpers.h"

#include <QFile>
#include <QUuid>

namespace {

// A missing letter becomes "-" so that the others keep their places: A, nothing, C, nothing,
// nothing gives "A-C--".
QString fiveLetters(const ExportCustomer& customer) {
    QString code;
    for (const char* column : {"CODE2a", "CODE2b", "CODE2c", "CODE2d", "CODE2e"}) {
        const QString letter = customer.text(QLatin1String(column));
        code += letter.isEmpty() ? QStringLiteral("-") : letter;
    }
    return code;
}

// A Jet date value 0, which the handheld shows as "no date".
QDate dateZero() {
    return QDate(1899, 12, 30);
}

} // namespace

// --- The customer row ---------------------------------------------------------------

QVariant ExportCustomer::value(const QString& column) const {
    if (!columns_)
        return {};
    // Names are compared without regard to case, because the spelling varies between the tables.
    // If values_ is shorter than the column list, value(i) gives an invalid QVariant instead of
    // reading past the end.
    for (qsizetype i = 0; i < columns_->size(); ++i)
        if (columns_->at(i).compare(column, Qt::CaseInsensitive) == 0)
            return values_.value(i);
    return {};
}

bool ExportCustomer::has(const QString& column) const {
    return columns_ && columns_->contains(column, Qt::CaseInsensitive);
}

// With bruttoTarif the amount already includes the tax and is only converted. Otherwise the tax is
// added before the conversion to cents: 100.00 at a rate of 20 gives 120.00.
Cents ExportFirm::brutto(double betrag) const {
    if (bruttoTarif)
        return Cents::fromAmount(betrag);
    return Cents::fromAmount(betrag * (1.0 + mehrwertsteuer / 100.0));
}

// --- Find by key, update or add ----------------------------------------------------------

// One table's writer: an UPDATE of the columns by the key, and when it
// touched no row an INSERT of the columns (and of those only a new row
// gets). Texts are cut to their journeyman column's width.
class ExportWriters::Upsert {
public:
    // Builds both statements once for the table. The UPDATE numbers its question marks columns
    // first, then keys; the INSERT takes the insert-only columns first, then the others. write()
    // has to bind in exactly these orders.
    Upsert(Connection& connection, const QString& table, const QStringList& columns, const QStringList& keys,
           const QStringList& insertOnly)
        : widths_(connection, table), columns_(columns), insertOnly_(insertOnly) {
        QStringList sets;
        for (const QString& column : columns)
            sets << column + QStringLiteral(" = ?");
        QStringList where;
        for (const QString& key : keys)
            where << key + QStringLiteral(" = ?");
        update_ = std::make_unique<BoundStatement>(
            connection, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
                            QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
        const QStringList inserted = insertOnly + columns;
        insert_ = std::make_unique<BoundStatement>(
            connection, QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                            inserted.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                            QStringList(inserted.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                            QLatin1Char(')'));
    }

    // values: one per column; keys: one per key column; newOnly: one per
    // column a new row alone gets.
    void write(const QVariantList& values, const QVariantList& keys, const QVariantList& newOnly = {}) {
        // The index runs on from the columns into the keys. Keys are bound as they are, without
        // being cut to the column's width, so a key text longer than its column would not find its
        // row again.
        int index = 0;
        for (int c = 0; c < columns_.size(); ++c)
            update_->bind(index++, fitted(columns_.at(c), values.value(c)));
        for (const QVariant& key : keys)
            update_->bind(index++, key);
        // The number of rows touched decides: above zero the row existed and is now updated,
        // otherwise it has to be added.
        if (update_->execute() > 0)
            return;
        // Numbering starts again because the INSERT is a statement of its own. A key that is not
        // among the columns has to be in insertOnly, or the new row would not be found by it next
        // time.
        index = 0;
        for (int c = 0; c < insertOnly_.size(); ++c)
            insert_->bind(index++, fitted(insertOnly_.at(c), newOnly.value(c)));
        for (int c = 0; c < columns_.size(); ++c)
            insert_->bind(index++, fitted(columns_.at(c), values.value(c)));
        insert_->execute();
    }

    QVariant fitted(const QString& column, const QVariant& value) const { return widths_.fit(column, value); }

private:
    StagingColumns widths_;
    QStringList columns_;
    QStringList insertOnly_;
    std::unique_ptr<BoundStatement> update_;
    std::unique_ptr<BoundStatement> insert_;
};

ExportWriters::ExportWriters(Connection& journeyman, qint64 geselleId, int jahr, int monatBis,
                             const ExportFirm& firm)
    : journeyman_(journeyman), geselleId_(geselleId), jahr_(jahr), monatBis_(monatBis), firm_(firm) {
    // The mark is made only when the file's Kunden table has a column for it. One mark is drawn
    // per object, so the customers written through it carry the same one.
    if (StagingColumns(journeyman, QStringLiteral("Kunden")).width(StagingColumns::ExportmarkeSpalte()) > 0)
        exportmarke_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Defined here and not in the header, because destroying the stored writers needs the complete
// Upsert class.
ExportWriters::~ExportWriters() = default;

// The cache name holds the table and the keys but not the columns: "Leistungen#KundenID,LNR" and
// "Leistungen#LeistungsID,Monat,KundenID" are two writers. Calls with the same table and keys must
// therefore pass the same columns in the same order, since later lists are ignored.
ExportWriters::Upsert& ExportWriters::upsert(const QString& table, const QStringList& columns,
                                             const QStringList& keys, const QStringList& insertOnly) {
    const QString name = table + QLatin1Char('#') + keys.join(QLatin1Char(','));
    auto found = upserts_.find(name);
    if (found == upserts_.end())
        found = upserts_.emplace(name, std::make_unique<Upsert>(journeyman_, table, columns, keys, insertOnly)).first;
    return *found->second;
}

// A customer who is not in the file yet counts as not finished, because next() finds no row.
bool ExportWriters::IstErledigt(qint64 kundenId) {
    if (!erledigt_)
        erledigt_ = std::make_unique<BoundStatement>(journeyman_,
                                                     QStringLiteral("SELECT Erledigt FROM Kunden WHERE ID = ?"));
    erledigt_->query(kundenId);
    const bool done = erledigt_->next() && erledigt_->flag(0);
    // The statement is kept for the next customer, so its result is closed whether or not a row
    // was found.
    erledigt_->finish();
    return done;
}

// --- Customers ---------------------------------------------------------------------------

bool ExportWriters::SchreibeKunde(const ExportCustomer& c, bool barzahler, const Cents* rueckstand,
                                  const QDate& letzteMessung, bool rueckstandImmerAnzeigen, const QDate& termin) {
    // The values below follow this list by position. A column added here needs its value at the
    // same place, and the mark has to remain last.
    static const QStringList columns = {
        QStringLiteral("GeselleID"), QStringLiteral("Name"), QStringLiteral("Name2"), QStringLiteral("Matchcode"),
        QStringLiteral("KNR"), QStringLiteral("Strasse"), QStringLiteral("PLZ"), QStringLiteral("Ort"),
        QStringLiteral("Telefon"), QStringLiteral("Telefon2"), QStringLiteral("Telefon3"), QStringLiteral("Titel"),
        QStringLiteral("Barzahler"), QStringLiteral("LETZTEMESSUNG"), QStringLiteral("GuthabenRueckstand"),
        QStringLiteral("Code2"), QStringLiteral("TerminUhrzeitVon"), QStringLiteral("TerminUhrzeitBis"),
        QStringLiteral("TerminWochentagMontag"), QStringLiteral("TerminWochentagDienstag"),
        QStringLiteral("TerminWochentagMittwoch"), QStringLiteral("TerminWochentagDonnerstag"),
        QStringLiteral("TerminWochentagFreitag"), QStringLiteral("TerminAnmerkung"), QStringLiteral("Termin"),
        QStringLiteral("HauptNeben")};
    const bool marked = !exportmarke_.isEmpty();
    const QString markColumn = StagingColumns::ExportmarkeSpalte();
    // ID is the key and is otherwise given only to a new row; an update leaves it alone. Whether
    // the mark is present does not change during the object's life, so the cached writer always
    // fits the column list.
    Upsert& writer = upsert(QStringLiteral("Kunden"), marked ? columns + QStringList{markColumn} : columns,
                            {QStringLiteral("ID")}, {QStringLiteral("ID")});
    // A null pointer means that no arrears are known. The field then gets 0.0, just as for a
    // customer who is no cash payer when the setting does not ask for everyone's arrears.
    const bool showArrears = rueckstand && (barzahler || rueckstandImmerAnzeigen);
    QVariantList values = {
        geselleId_,
        QString(c.text(QStringLiteral("NAME1")) + QLatin1Char(' ') + c.text(QStringLiteral("Vorname"))).left(30),
        c.value(QStringLiteral("NAME2")),
        c.value(QStringLiteral("MATCHCODE")),
        c.value(QStringLiteral("KNR")),
        c.value(QStringLiteral("STR")),
        c.value(QStringLiteral("PLZ")),
        c.value(QStringLiteral("ORT")),
        c.value(QStringLiteral("TEL")),
        c.value(QStringLiteral("Tel2")),
        c.value(QStringLiteral("Tel3")),
        c.value(QStringLiteral("Titel")),
        barzahler,
        letzteMessung.isValid() ? letzteMessung : dateZero(),
        showArrears ? rueckstand->toDouble() : 0.0,
        fiveLetters(c),
        c.value(QStringLiteral("TerminUhrzeitVon")),
        c.value(QStringLiteral("TerminUhrzeitBis")),
        c.value(QStringLiteral("TerminWochentagMontag")).toBool(),
        c.value(QStringLiteral("TerminWochentagDienstag")).toBool(),
        c.value(QStringLiteral("TerminWochentagMittwoch")).toBool(),
        c.value(QStringLiteral("TerminWochentagDonnerstag")).toBool(),
        c.value(QStringLiteral("TerminWochentagFreitag")).toBool(),
        c.value(QStringLiteral("TerminAnmerkung")),
        termin,
        c.value(QStringLiteral("HauptNeben")).toBool(),
    };
    if (marked)
        values << exportmarke_;
    // The first list finds an existing row, the second fills the ID of a new one.
    writer.write(values, {c.id()}, {c.id()});
    // The row is written in either case. False tells the caller that the customer number did not
    // fit its column and stands shortened in the file.
    const QString knr = c.text(QStringLiteral("KNR"));
    return writer.fitted(QStringLiteral("KNR"), knr).toString() == knr;
}

void ExportWriters::SchreibeLetzterTermin(qint64 kundenId, const QDate& datum) {
    SchreibeInfozeile(kundenId, 0,
                      QString(QStringLiteral("Letzter Termin: ") + datum.toString(QStringLiteral("dd.MM.yyyy"))));
}

// Customer and line number are the key, so writing the same line again replaces its text. Both are
// also among the columns, which is how a new row gets them.
void ExportWriters::SchreibeInfozeile(qint64 kundenId, int nr, const QVariant& text) {
    static const QStringList columns = {QStringLiteral("KundeID"), QStringLiteral("Zeile"), QStringLiteral("Text")};
    upsert(QStringLiteral("Infozeilen"), columns, {QStringLiteral("KundeID"), QStringLiteral("Zeile")})
        .write({kundenId, nr, text}, {kundenId, nr});
}

// --- Services ------------------------------------------------------------------------------

namespace {

// Shared by planned, flat-rate and advance services. Each of the three builds its twenty values in
// this order, so a change here has to be made in all of them.
const QStringList& serviceColumns() {
    static const QStringList columns = {
        QStringLiteral("KundenID"),        QStringLiteral("LeistungsID"),  QStringLiteral("DetailID"),
        QStringLiteral("Gruppe"),          QStringLiteral("LNR"),          QStringLiteral("lfdNr"),
        QStringLiteral("bauartKurz"),      QStringLiteral("BauartLang"),   QStringLiteral("Monat"),
        QStringLiteral("Jahr"),            QStringLiteral("Plandatum"),    QStringLiteral("Durchgefuehrt"),
        QStringLiteral("Preis"),           QStringLiteral("Kennung"),      QStringLiteral("Menge"),
        QStringLiteral("Monatverschoben"), QStringLiteral("Jahrverschoben"), QStringLiteral("MengeDurchgefuehrt"),
        QStringLiteral("PlanDatumNeu"),    QStringLiteral("KennungNeu")};
    return columns;
}

} // namespace

void ExportWriters::SchreibeLeistung(const QVariantList& s, Cents preis) {
    // ID, KundenNr, Gruppe, LNR, lfdNr, BAKurztext, BAText, Z1, Monat, SollVorgabe, Datum
    const QString kennung = s.value(9).toString();
    // The fields for a moved month and year, the quantity done, the new date and the new mark
    // start with the planned values. Durchgefuehrt is set when the mark has no small letters: "X"
    // gives true, "x" false, and an empty mark true. The year is that of the export, not the start
    // year of the plan.
    const QVariantList values = {s.value(1),  s.value(0),  0,           s.value(2),  s.value(3),
                                 s.value(4),  s.value(5),  s.value(6),  s.value(8),  jahr_,
                                 s.value(10), kennung == kennung.toUpper(), preis.toDouble(), kennung, s.value(7),
                                 s.value(8),  jahr_,       s.value(7),  s.value(10), kennung};
    // A planned service belongs to one customer: the customer's number among
    // the keys lets the file find the row through its index instead of
    // reading the whole table for every service of the export.
    upsert(QStringLiteral("Leistungen"), serviceColumns(),
           {QStringLiteral("LeistungsID"), QStringLiteral("Monat"), QStringLiteral("KundenID")})
        .write(values, {s.value(0), s.value(8), s.value(1)});
}

// These lines have no planned service behind them, so LeistungsID is 0 and cannot serve as a key.
// Customer, number, month, year and running number identify the row instead.
void ExportWriters::SchreibePauschalLeistung(const QVariantList& l) {
    // KundenNr, Gruppe, LNR, lfdNr, Monat, Jahr, Menge, Betrag, BAKurztext, BAText
    const QString o = QStringLiteral("o");
    // The amount in position 7 goes through brutto here, while SchreibeLeistung is given its
    // finished price. The line counts as done from the start, with its full quantity.
    const QVariantList values = {l.value(0), 0,          0,    l.value(1),
                                 l.value(2), l.value(3), l.value(8), l.value(9),
                                 l.value(4), l.value(5), QVariant(), true,
                                 firm_.brutto(l.value(7).toDouble()).toDouble(), o, l.value(6),
                                 l.value(4), l.value(5), l.value(6), QVariant(), o};
    upsert(QStringLiteral("Leistungen"), serviceColumns(),
           {QStringLiteral("KundenID"), QStringLiteral("LNR"), QStringLiteral("Monat"), QStringLiteral("Jahr"),
            QStringLiteral("lfdNr")})
        .write(values, {l.value(0), l.value(2), l.value(4), l.value(5), l.value(3)});
}

// Writes one instalment of the yearly flat rate and tells whether there was one to write. Customer
// and number are the key, so a customer has a single such row, with month and year 0.
bool ExportWriters::SchreibeAkontoLeistung(const ExportCustomer& c) {
    const int anzahl = c.value(QStringLiteral("AnzAkonto")).toInt();
    // Also keeps the division below from dividing by zero.
    if (anzahl <= 0)
        return false;
    // A yearly rate of 1200 in 4 instalments gives 300; with a net tariff and a tax rate of 20 the
    // row then shows 360.00.
    const double rate = c.value(QStringLiteral("JahresPauschale")).toDouble() / anzahl;
    const QString o = QStringLiteral("o");
    const QString lnr = QStringLiteral("9987");
    const QVariantList values = {c.id(), 0, 0, 0, lnr, 0, QStringLiteral("AKTO"),
                                 QStringLiteral("Akonto (%1x / Jahr)").arg(anzahl), 0, 0, QVariant(), true,
                                 firm_.brutto(rate).toDouble(), o, 1, 0, 0, 1, QVariant(), o};
    upsert(QStringLiteral("Leistungen"), serviceColumns(), {QStringLiteral("KundenID"), QStringLiteral("LNR")})
        .write(values, {c.id(), lnr});
    return true;
}

namespace {

// Six leading columns and Monat01 to Monat12, eighteen in all. The month is padded to two digits
// to match the column names.
const QStringList& overviewColumns() {
    static const QStringList columns = [] {
        QStringList list = {QStringLiteral("KundenID"), QStringLiteral("LeistungsID"), QStringLiteral("Gruppe"),
                            QStringLiteral("LNR"), QStringLiteral("lfdNr"), QStringLiteral("Bauart")};
        for (int month = 1; month <= 12; ++month)
            list << QStringLiteral("Monat%1").arg(month, 2, 10, QLatin1Char('0'));
        return list;
    }();
    return columns;
}

// Only the first two values change places: a row 77, 5, 1 becomes 5, 77, 1. The rest has to arrive
// in the order of overviewColumns already.
QVariantList overviewValues(const QVariantList& row) {
    // The crosstab's LeistungsID comes first; the row begins with KundenID.
    QVariantList values = {row.value(1), row.value(0)};
    for (int i = 2; i < row.size(); ++i)
        values << row.value(i);
    return values;
}

} // namespace

// Found by the service and, as for the services, its customer's index.
void ExportWriters::SchreibeLeistungsuebersicht(const QVariantList& row) {
    // The keys come from the unswapped row, where position 0 is the service and position 1 the
    // customer.
    upsert(QStringLiteral("Leistungsuebersicht"), overviewColumns(),
           {QStringLiteral("LeistungsID"), QStringLiteral("KundenID")})
        .write(overviewValues(row), {row.value(0), row.value(1)});
}

// The same columns and keys as the other overview, but the table is part of the cache name, so it
// gets a writer of its own.
void ExportWriters::SchreibeLeistungsuebersichtIst(const QVariantList& row) {
    upsert(QStringLiteral("Leistungsuebersicht_IST"), overviewColumns(),
           {QStringLiteral("LeistungsID"), QStringLiteral("KundenID")})
        .write(overviewValues(row), {row.value(0), row.value(1)});
}

// --- Register, remarks, signature -----------------------------------------------------------

const QStringList& ExportWriters::RegisterColumns() {
    // SchreibeEvidenz works with positions in this list: 0 to 3 identify the row, PrfArt begins at
    // 4, BefDat at 12, IntMon at 20 and the eighteen remaining columns at 28. Inserting a name
    // before Kw shifts all of that.
    static const QStringList columns = [] {
        QStringList list = {QStringLiteral("ID"), QStringLiteral("KundenID"), QStringLiteral("lfdNr"),
                            QStringLiteral("Anlage")};
        for (const char* prefix : {"PrfArt", "BefDat", "IntMon"})
            for (int i = 1; i <= 8; ++i)
                list << QLatin1String(prefix) + QString::number(i);
        list << QStringLiteral("Kw") << QStringLiteral("Brennst") << QStringLiteral("Wirkgrad")
             << QStringLiteral("CO") << QStringLiteral("RZNeu") << QStringLiteral("Aufstellungsraum")
             << QStringLiteral("Baujahr") << QStringLiteral("Ganzjahr") << QStringLiteral("Objekt")
             << QStringLiteral("Wirkverlust") << QStringLiteral("Unterdruck") << QStringLiteral("Oel")
             << QStringLiteral("CO2") << QStringLiteral("COppm") << QStringLiteral("Abgastemperatur")
             << QStringLiteral("DatumMessung") << QStringLiteral("FabrikatTyp") << QStringLiteral("PrfFirma");
        return list;
    }();
    return columns;
}

// A missing or unreadable last date gives the fixed date 01.01.1980. Otherwise days beyond the end
// of the target month run into the next: 31.01.2023 plus one month is 01.02. plus 30 days, so
// 03.03.2023, where addMonths on the date itself would stop at 28.02. A missing interval counts as
// 0 and gives the last date back.
QDate ExportWriters::FaelligDatum(const QVariant& befDat, const QVariant& intMon) {
    if (befDat.isNull() || !befDat.isValid())
        return QDate(1980, 1, 1);
    const QDate last = befDat.toDate();
    if (!last.isValid())
        return QDate(1980, 1, 1);
    // As DateSerial: the month first, then the day counted from its first.
    return QDate(last.year(), last.month(), 1).addMonths(intMon.toInt()).addDays(last.day() - 1);
}

// Spreads one register row over up to eight lines, one for each test that is filled. The row has
// to hold the columns of RegisterColumns in their order.
void ExportWriters::SchreibeEvidenz(const QVariantList& e) {
    // The four leading columns and three groups of eight come first, so the measured values start
    // at position 28.
    constexpr int kFirstMeasure = 4 + 3 * 8;
    static const QStringList copied = RegisterColumns().mid(kFirstMeasure);
    // The statements and the column widths are set up with the first register row and used again
    // for the later ones.
    if (!evidenzDelete_) {
        evidenzDelete_ = std::make_unique<BoundStatement>(
            journeyman_, QStringLiteral("DELETE FROM Evidenz WHERE EvidenzID = ? AND "
                                        "KundenID = ?"));
        // The INSERT's column order has to agree with values and with names in the loop below;
        // these three lists are changed together.
        QStringList columns = {QStringLiteral("KundenID"),    QStringLiteral("EvidenzID"),
                               QStringLiteral("lfdNr"),       QStringLiteral("Zeile"),
                               QStringLiteral("Anlage"),      QStringLiteral("Evidenztext"),
                               QStringLiteral("FaelligDatum"), QStringLiteral("Erledigt"),
                               QStringLiteral("ErledigtDatum")};
        columns += copied;
        evidenzInsert_ = std::make_unique<BoundStatement>(
            journeyman_, QStringLiteral("INSERT INTO Evidenz (") + columns.join(QStringLiteral(", ")) +
                             QStringLiteral(") VALUES (") +
                             QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                             QLatin1Char(')'));
        evidenzWidths_ = std::make_unique<StagingColumns>(journeyman_, QStringLiteral("Evidenz"));
    }
    // A register row belongs to one customer: the customer's index finds
    // the lines written for it before.
    evidenzDelete_->execute(e.value(0), e.value(1));
    // i is also the line number, so gaps remain: with only tests 1 and 3 filled, the lines are 1
    // and 3. The three offsets pick type, last date and interval of the same test, for i = 1 the
    // positions 4, 12 and 20.
    for (int i = 1; i <= 8; ++i) {
        const QString art = e.value(3 + i).toString();
        if (art.isEmpty())
            continue;
        // Each line starts as not done and without a date of completion.
        QVariantList values = {e.value(1), e.value(0), e.value(2), i, e.value(3), art,
                               FaelligDatum(e.value(3 + 8 + i), e.value(3 + 16 + i)), false, QVariant()};
        // The measured values belong to the whole register row and are repeated on each of its
        // lines.
        values += e.mid(kFirstMeasure);
        static const QStringList names = QStringList{QStringLiteral("KundenID"), QStringLiteral("EvidenzID"),
                                                     QStringLiteral("lfdNr"), QStringLiteral("Zeile"),
                                                     QStringLiteral("Anlage"), QStringLiteral("Evidenztext"),
                                                     QStringLiteral("FaelligDatum"), QStringLiteral("Erledigt"),
                                                     QStringLiteral("ErledigtDatum")} +
                                         copied;
        // names gives the column whose width applies to the value, so both lists must be equally
        // long; a longer input row would reach past the end of names.
        for (int v = 0; v < values.size(); ++v)
            evidenzInsert_->bind(v, evidenzWidths_->fit(names.at(v), values.at(v)));
        evidenzInsert_->execute();
    }
}

void ExportWriters::SchreibeAnmerkung(const QVariantList& s) {
    // A remark exported before keeps its row: the signature's ID is the key.
    static const QStringList columns = {QStringLiteral("KundenID"), QStringLiteral("Datum"),
                                        QStringLiteral("Anmerkung")};
    // The row holds ID, customer, date and text. The ID serves as key and is also given to a new
    // row.
    upsert(QStringLiteral("Anmerkungen"), columns, {QStringLiteral("ID")}, {QStringLiteral("ID")})
        .write({s.value(1), s.value(2), s.value(3)}, {s.value(0)}, {s.value(0)});
}

// One row per customer. An existing one is emptied, including its signature, so this must not be
// called for a customer whose results are still waiting in the file.
void ExportWriters::SchreibeLeereSignatur(qint64 kundenId) {
    static const QStringList columns = {QStringLiteral("KundenID"), QStringLiteral("Jahr"), QStringLiteral("Monat"),
                                        QStringLiteral("Unterschrift"), QStringLiteral("TimeStamp")};
    upsert(QStringLiteral("Signatur"), columns, {QStringLiteral("KundenID")})
        .write({kundenId, jahr_, monatBis_, QVariant(), Clock::today()}, {kundenId});
}

// --- Once per export ---------------------------------------------------------------------------

void ExportWriters::SchreibeBauart(const QVariantList& b) {
    static const QStringList columns = {QStringLiteral("BANummer"), QStringLiteral("BAKurztext"),
                                        QStringLiteral("BAText")};
    // The ID is taken over from the source row, so the same type is updated with each export. Rows
    // that no longer arrive are not deleted here.
    upsert(QStringLiteral("Bauarten"), columns, {QStringLiteral("ID")}, {QStringLiteral("ID")})
        .write({b.value(1), b.value(2), b.value(3)}, {b.value(0)}, {b.value(0)});
}

void ExportWriters::SchreibePreisliste(const QVariantList& p) {
    static const QStringList columns = {QStringLiteral("LNR"), QStringLiteral("BEZEICHNUNG"),
                                        QStringLiteral("Gruppe")};
    // Works like the construction types: the ID finds the entry or is given to a new one, and
    // entries that no longer arrive remain.
    upsert(QStringLiteral("Preisliste"), columns, {QStringLiteral("ID")}, {QStringLiteral("ID")})
        .write({p.value(1), p.value(2), p.value(3)}, {p.value(0)}, {p.value(0)});
}

// Gives the ORDER BY text stored in the options row. The numbers mean the same as in SortierungDS,
// but the appointment comes first and the customer number settles ties. An unknown number gives an
// empty text.
QString ExportWriters::SortierungKunden(int sortierung) {
    switch (sortierung) {
    case 1: return QStringLiteral("ORDER BY Kunden.Termin, Kunden.KNR ");
    case 2: return QStringLiteral("ORDER BY Kunden.Termin, Kunden.MATCHCODE, Kunden.KNR ");
    case 3: return QStringLiteral("ORDER BY Kunden.Termin, Kunden.NAME, Kunden.KNR ");
    case 4: return QStringLiteral("ORDER BY Kunden.Termin, Kunden.PLZ, Kunden.KNR ");
    case 5: return QStringLiteral("ORDER BY Kunden.Termin, Kunden.STRASSE, Kunden.KNR ");
    case 6: return QStringLiteral("ORDER BY Kunden.Termin, Kunden.Code2, Kunden.KNR");
    default: return {};
    }
}

// columns and values grow side by side, so every column added needs its value in the same step.
void ExportWriters::SchreibeOptionen(const ExportSettings& settings, const QString& xmlSpeicherort) {
    QStringList columns = {QStringLiteral("LetzteAenderungPC"), QStringLiteral("Sortierung"),
                           QStringLiteral("GeselleID"), QStringLiteral("Drucker"), QStringLiteral("Evidenz")};
    QVariantList values = {Clock::today(), SortierungKunden(settings.Sortierung), geselleId_, true, true};
    // The array counts from 0 and the columns from 1, padded to two digits: Darf[0] goes to
    // Darf_01 and Darf[8] to Darf_09.
    for (int i = 0; i < 9; ++i) {
        columns << QStringLiteral("Darf_%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        values << settings.Darf[size_t(i)];
    }
    // value(i) gives a default for a line the letterhead does not have, so fewer than five lines
    // are allowed.
    for (int i = 0; i < 5; ++i) {
        columns << QStringLiteral("Firma%1").arg(i + 1);
        values << firm_.firmenkopf.value(i);
    }
    columns << QStringLiteral("Firma6") << QStringLiteral("XMLSPEICHERORT");
    values << firm_.steuernummer << xmlSpeicherort;
    // The first row is the handheld's; the key of the update is its ID.
    BoundStatement first(journeyman_, QStringLiteral("SELECT Min(ID) FROM Optionen"));
    first.query();
    // Min over an empty table still returns a row, but with Null in it. The ID -1 then stands for
    // a row that does not exist, so the UPDATE finds nothing and the INSERT adds the first row.
    const QVariant id = first.next() && !first.isNull(0) ? QVariant(first.integer(0)) : QVariant(qint64(-1));
    first.finish();
    // No insert-only columns are passed, so a new options row is added without an ID of its own in
    // the statement.
    upsert(QStringLiteral("Optionen"), columns, {QStringLiteral("ID")}).write(values, {id});
}

// The table is replaced as a whole. Since the old entries go first, a file that is absent, empty
// or cannot be opened leaves the table without text modules.
void ExportWriters::SchreibeTextbausteine(const QString& path) {
    BoundStatement(journeyman_, QStringLiteral("DELETE FROM Textbausteine")).execute();
    QFile file(path);
    if (!file.exists()) {
        // Created empty, so the office finds where to put its modules.
        file.open(QIODevice::WriteOnly);
        return;
    }
    if (!file.open(QIODevice::ReadOnly))
        return;
    QString text = Globales::Windows1252Text(file.readAll());
    // Line ends are unified first, so that the split below leaves no carriage return at the end of
    // a module.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Splitting an empty text would still give one part and so add an empty row.
    if (text.isEmpty())
        return;
    // Only the last line end is dropped, because it closes a line and does not start a new one:
    // "A\nB\n" gives two rows, not three. Blank lines between modules are kept as empty rows.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // Each line is cut to the width of its column before it is inserted, in the order of the file.
    const StagingColumns widths(journeyman_, QStringLiteral("Textbausteine"));
    BoundStatement insert(journeyman_, QStringLiteral("INSERT INTO Textbausteine (Textbaustein) VALUES (?)"));
    for (const QString& line : text.split(QLatin1Char('\n')))
        insert.execute(widths.fit(QStringLiteral("Textbaustein"), line));
}
