#pragma once

#include "core/util/Cents.h"
#include "core/util/InstanceList.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QAbstractItemModel;
class clsDatabase;

// The performed services of the customers: lines (DLIst) and their month
// entries per year (DLIstDetail). This class holds the store operations
// every subsystem writes performed services through: the line writer and
// the month writer, the processing marks, the checks and the date check.
//
// A caller that writes inside its own transaction (the tariff engine, a
// billing run) creates the object on its clsDatabase, so that every write
// is a level of that transaction; otherwise the object writes on its own
// database object of the current company. Each writer runs in one
// transaction level of its own: it does all of its work or none of it.
class clsDL_Ist : public QObject {
    Q_OBJECT

public:
    explicit clsDL_Ist(QObject* parent = nullptr);
    // Reads and writes through the caller's database (which must outlive
    // this object).
    explicit clsDL_Ist(clsDatabase& callersDatabase, QObject* parent = nullptr);
    ~clsDL_Ist() override;
    clsDL_Ist(const clsDL_Ist&) = delete;
    clsDL_Ist& operator=(const clsDL_Ist&) = delete;

    // --- The line writer ---------------------------------------------------
    // A line of a customer, told apart from the customer's other lines by
    // service number, running number and group.
    struct Kopfzeile {
        qint64 PL_ID = 0;
        qint64 KundenID = 0;
        QString LNR{};
        int lfdNr = 0;
        int Gruppe = 0;
        qint64 Bauart = 0;
        double Menge = 0; // stored in Z1
        std::optional<double> MEN{}; // the tariff's quantity column, when given
        Cents Preis{};
        Cents Betrag{};
        Cents Zuschlag{};
        Cents Rabatt{};
        QString AlternativText{};
    };
    // Writes a line written by hand or by a run (Soll_ID and ZuschlagProzent
    // 0). With `neu` the line gets the smallest running number at or above
    // line.lfdNr that no line of the customer, number and group uses (written
    // back into line.lfdNr) and is always inserted; without it the line of
    // that running number is overwritten, or inserted when there is none.
    // The line's ID; 0 after an error, which was reported.
    qint64 InsertIntoKopfzeileDLIst(Kopfzeile& line, bool neu);

    // --- The month writer --------------------------------------------------
    struct Monatseintrag {
        qint64 LineID = 0;
        int Jahr = 0;
        int Monat = 0; // 1 to 12; 0 the line's entry without a month
        QString Code{};
        QDateTime Datum{}; // invalid: no date
        int Menge = 0;
        Cents Preis{};
        Cents Betrag{};
        Cents Zuschlag{};
        Cents Rabatt{};
        qint64 Geselle = 0; // 0: none
        bool Tarifberechnet = false;
        std::optional<qint64> SignaturID{}; // also stores Menge as the quantity signed for
        bool Durchgefuehrt = false;         // done whatever the code says
        std::optional<Cents> HauptGebuehr{};
        std::optional<qint64> Teiler{};
        bool TarifErzeugt = false; // written by the tariff calculation itself
    };
    // Whether an entry that was already tariff-calculated may be rewritten:
    // only when the caller says so. Invoiced entries are never rewritten.
    enum class Calculated { Keep, Rewrite };
    enum class MonthWrite {
        Inserted,
        Updated,
        KeptInvoiced,   // the entry is invoiced: left as it is
        KeptCalculated, // tariff-calculated and Calculated::Keep: left as it is
        Failed,         // reported; nothing written
    };
    // Inserts the entry of the line, year and month, or rewrites the one
    // there is. The entry is done when its code counts as done or the caller
    // forces it; month 0 always carries "o" and is never done, calculated or
    // invoiced. A new entry is never invoiced; a rewrite leaves the invoiced
    // mark alone, because an invoiced entry is not rewritten.
    MonthWrite InsertIntoDLIstDetail(const Monatseintrag& entry, Calculated calculated = Calculated::Keep);

    // --- Writers for a run that rolls a customer back itself ---------------
    // As InsertIntoKopfzeileDLIst (without `neu`) and InsertIntoDLIstDetail,
    // but errors are thrown (AppError) instead of reported.
    qint64 SchreibeKopfzeile(Kopfzeile& line) { return writeLine(line, false); }
    MonthWrite SchreibeMonat(const Monatseintrag& entry, Calculated calculated) {
        return writeMonth(entry, calculated);
    }
    // The priced values of a month entry, written by its key; the entry
    // becomes tariff-calculated. Without MitBetraegen the amounts are left
    // as they are (only the marks). Geselle 0 leaves the journeyman alone;
    // Durchgefuehrt, when given, replaces the done mark. An invoiced entry is
    // left as it is (false). Throws AppError.
    struct Tarifwerte {
        qint64 DetailID = 0;
        Cents Preis{};
        Cents Betrag{};
        Cents Zuschlag{};
        Cents Rabatt{};
        qint64 Geselle = 0;
        std::optional<bool> Durchgefuehrt{};
        bool MitBetraegen = true;
    };
    bool SchreibeTarifwerte(const Tarifwerte& werte);

    // --- Processing marks --------------------------------------------------
    // The customer's done entries of earlier years and of the year up to the
    // month get the mark; done entries after it lose it. Each writes a log
    // line; errors reach the caller (AppError).
    long SetTarifberechnet(int monat, int jahr, qint64 kundenId);
    long SetFakturiert(int monat, int jahr, qint64 kundenId);

    // --- Checks ------------------------------------------------------------
    // The customer's done, not invoiced entries before the month of the year
    // (billing kind 2: before the year); 0 or "" when none or unreadable.
    long CheckLeistungen(int monat, int jahr, qint64 kundenId, int abrechnungsart);
    QString CheckLeistungenText(int monat, int jahr, qint64 kundenId, int abrechnungsart);

    // The customers that require a date on every performed service and have
    // tariff-calculated, not invoiced done entries without one: a model with
    // the columns ID, KNR, MATCH, Vorname, Name, Straße, PLZ, Ort. Null after
    // an error, which was reported.
    std::unique_ptr<QAbstractItemModel> NichtMitDatum();

    // --- A new service typed in --------------------------------------------
    // The customer and year NeueLeistung writes for.
    void KundeID(qint64 id) { kundeId_ = id; }
    qint64 KundeID() const { return kundeId_; }
    void Jahr(int jahr) { jahr_ = jahr; }
    int Jahr() const { return jahr_; }
    struct NeueLeistungWerte {
        qint64 PL_ID = 0;
        QString LNR{};
        int lfdNr = 0;
        int Gruppe = 0;
        qint64 Bauart = 0;
        double Menge = 0;
        Cents Preis{};
        Cents Betrag{};
        Cents Zuschlag{};
        QString AlternativText{};
        QString Monate[13]{}; // codes of months 1 to 12 (index 0 unused)
    };
    // Writes the confirmed entries of the new-service window for the
    // object's customer and year: a new line and its months, or its entry
    // without a month when no month has a code; all or nothing. Then
    // Requery. False after an error, which was reported.
    bool NeueLeistung(NeueLeistungWerte& werte);
    // Tells the month model and the grid bound to the object to read the
    // customer's services again.
    void Requery();

signals:
    void Neugelesen();

private:
    QString checkSelection(int monat, int jahr, qint64 kundenId, int abrechnungsart) const;
    qint64 writeLine(Kopfzeile& line, bool neu);
    MonthWrite writeMonth(const Monatseintrag& entry, Calculated calculated);

    InstanceRegistration registration_{QStringLiteral("clsDL_Ist")};
    std::unique_ptr<clsDatabase> ownDb_;
    clsDatabase* db_;
    qint64 kundeId_ = 0;
    int jahr_ = 0;
};
