#pragma once

#include "core/util/Cents.h"
#include "core/util/InstanceList.h"
#include "services/clsIstLeistungen.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <map>
#include <memory>
#include <optional>

class QAbstractItemModel;
class QAbstractItemView;
class BoundStatement;
class Connection;
class clsDatabase;
class IstLeistungenModel;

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
    // The entries of a run written in their order, each as SchreibeMonat
    // writes it, in one transaction level: the entries already stored are
    // found by one query and the new ones inserted through one prepared
    // statement. The outcome of each entry, in order; throws AppError, and
    // then nothing of them is written.
    QList<MonthWrite> SchreibeMonate(const QList<Monatseintrag>& entries, Calculated calculated);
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
        // When given: the main-inspection fee and the divisor of a yearly
        // amount that the month carries, and the quantity it was priced for.
        std::optional<Cents> HauptGebuehr{};
        std::optional<qint64> Teiler{};
        std::optional<int> Z1{};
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

    // --- The month model of a customer-year ---------------------------------
    // The editor loads the customer's lines and month entries of the year
    // (KundeID, Jahr) into memory, changes them through the accessors below
    // and writes the whole model back with SaveIstLeistungFromCollection.
    // Months the customer was invoiced for stay as billing left them: their
    // accessors refuse writes (false), and a save refuses to overwrite marks
    // that billing changed after the load.
    void FakturiertBis(int monat) { fakturiertBis_ = monat; }
    int FakturiertBis() const { return fakturiertBis_; }
    void TarifberechnetBis(int monat) { tarifberechnetBis_ = monat; }
    int TarifberechnetBis() const { return tarifberechnetBis_; }
    void Abrechnungsart(int art) { abrechnungsart_ = art; }
    int Abrechnungsart() const { return abrechnungsart_; }
    // Loads the model; false (DLIstError 1) without a customer.
    bool Initialize();
    const clsIstLeistungen& Leistungen() const { return lines_; }
    // The grid's columns besides its fixed first one.
    static constexpr int Cols() { return 42; }

    // Month accessors: line ID and month 0 to 12. Reads of an unknown line
    // give 0, false or ""; writes to it or to an invoiced month give false.
    qint64 Leistung_Geselle(qint64 id, int monat) const;
    bool Leistung_Geselle(qint64 id, int monat, qint64 geselle);
    QDate Leistung_Datum(qint64 id, int monat) const;
    bool Leistung_Datum(qint64 id, int monat, const QDate& datum);
    bool Leistung_Durchgefuehrt(qint64 id, int monat) const;
    bool Leistung_Durchgefuehrt(qint64 id, int monat, bool done);
    QString Leistung_Vorgabe(qint64 id, int monat) const;
    // Keeps the first character only.
    bool Leistung_Vorgabe(qint64 id, int monat, const QString& code);
    bool Leistung_Fakturiert(qint64 id, int monat) const;
    bool Leistung_Tarifberechnet(qint64 id, int monat) const;
    // By hand the tariff mark can only be cleared, and only on a month not
    // invoiced: the next tariff run prices the month again. Logged.
    bool TarifberechnetLoeschen(qint64 id, int monat);
    Cents Leistung_DetPreis(qint64 id, int monat) const;
    bool Leistung_DetPreis(qint64 id, int monat, Cents value);
    Cents Leistung_DetBetrag(qint64 id, int monat) const;
    bool Leistung_DetBetrag(qint64 id, int monat, Cents value);
    Cents Leistung_DetRabatt(qint64 id, int monat) const;
    bool Leistung_DetRabatt(qint64 id, int monat, Cents value);
    Cents Leistung_DetZuschlag(qint64 id, int monat) const;
    bool Leistung_DetZuschlag(qint64 id, int monat, Cents value);
    int Leistung_Zaehler(qint64 id, int monat) const;
    bool Leistung_Zaehler(qint64 id, int monat, int count);
    // An invoiced month: nothing in the editor changes it.
    bool MonatGesperrt(qint64 id, int monat) const;
    QString AlternativText(qint64 id) const;
    void AlternativText(qint64 id, const QString& text);
    double Z1(qint64 id) const;

    // The date and/or journeyman of a month in every line (invoiced months
    // left alone), then the grid refreshed.
    void Zuweisen(int monat, const QDate& datum, qint64 geselle);
    void ZuweisenGeselle(int monat, qint64 geselle);
    void ZuweisenDatum(int monat, const QDate& datum);

    // A code typed into a month cell: an emptied cell is not done; a new
    // code on an empty month is done with the line's number of units; over
    // an existing code the case decides. False when the month is locked.
    bool VorgabeEingeben(qint64 id, int monat, const QString& text);
    // The done box of the detail panel: ticked upper-cases the code ("X"
    // with the line's units when there was none), unticked lower-cases it.
    bool DurchgefuehrtUmschalten(qint64 id, int monat, bool done);

    // F6: every line with a code in the month flips between done and not
    // done, the code's case following. F5: every line with a code in the
    // source month hands the month's values to the target month and keeps
    // the source without code, count or done mark. Invoiced months take no
    // part in either.
    void MonatDurchgefuehrtUmschalten(int monat);
    void LeistungsmonatVerschieben(int von, int bis);

    enum class Speicherung {
        Gespeichert,
        Abgelehnt, // billing changed a month since the load; nothing written
        Fehler,    // reported; nothing written
    };
    // Writes the whole model in one transaction: the lines' price, amount,
    // quantity, text and construction type; every month that has a code or
    // is done (inserted or updated), every stored month that has neither
    // (deleted). The marks are written only where the model changed them.
    Speicherung SaveIstLeistungFromCollection();
    // Whether the model holds edits not yet saved.
    bool Geaendert() const;

    void Aufsummieren(qint64 id = 0);

    // The grid: our table model over the lines is set on the view.
    void Container(QAbstractItemView* view);
    IstLeistungenModel* Model() const { return model_.get(); }
    void FillContainer();
    // Redraws one line's row and the month captions.
    void FillLine(qint64 id);
    // Rewrites the month captions (all with -1).
    void FillFlexGridHeader(int monat = -1);
    // The caption of month 0 to 12: name, journeyman, date ("~" when the
    // lines differ), one per line.
    QString MonatsKopf(int monat) const;
    // Whether a grid cell (column 1 to 42) of the line may be edited.
    bool Bearbeitbar(int spalte, qint64 id) const;

signals:
    void Neugelesen();
    void DLIstError(long nummer, const QString& text);

private:
    clsIstLeistung::Monat* editableMonth(qint64 id, int monat);
    const clsIstLeistung::Monat* monthOf(qint64 id, int monat) const;
    clsIstLeistung* lineOf(qint64 id) const { return lines_.Item(clsIstLeistungen::KeyOf(id)); }
    void LadeLeistungen();
    // The rows written; the new keys of the months, taken after the commit.
    QList<std::pair<clsIstLeistung::Monat*, qint64>> saveModel(Connection& connection);
    QString journeymanName(qint64 id) const;
    void refreshGrid();

    QString checkSelection(int monat, int jahr, qint64 kundenId, int abrechnungsart) const;
    qint64 writeLine(Kopfzeile& line, bool neu);
    MonthWrite writeMonth(const Monatseintrag& entry, Calculated calculated);

    InstanceRegistration registration_{QStringLiteral("clsDL_Ist")};
    std::unique_ptr<clsDatabase> ownDb_;
    // SchreibeTarifwerte's update in each form it took, by the parts it
    // sets: a tariff run writes thousands of months through a few of them.
    std::map<int, std::unique_ptr<BoundStatement>> tariffWrites_;
    clsDatabase* db_;
    qint64 kundeId_ = 0;
    int jahr_ = 0;
    int fakturiertBis_ = 0;
    int tarifberechnetBis_ = 0;
    int abrechnungsart_ = 0;
    bool modelLoaded_ = false;
    clsIstLeistungen lines_;
    std::unique_ptr<IstLeistungenModel> model_;
    mutable QHash<qint64, QString> journeymen_;
};
