#pragma once

#include "core/util/Cents.h"
#include "pricelist/clsPL.h"
#include "services/clsDL_Ist.h"
#include "tariff/NotPricedMonth.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class BoundStatement;
class clsDatabase;
class clsDLSollPauschal;
struct TariffLine;

// What a rule set works with while it prices one customer: the two price
// lists, the customer's values, the engine's settings, the shared
// procedures of every rule set and the writers of priced rows. The engine
// builds one per database and sets the customer before each call.
class TariffContext {
public:
    TariffContext(clsDatabase& database, clsDLSollPauschal& store);
    ~TariffContext();
    TariffContext(const TariffContext&) = delete;
    TariffContext& operator=(const TariffContext&) = delete;

    // --- Engine settings (set by the engine) ------------------------------
    int Jahr = 0;
    int MonatVon = 1;
    int MonatBis = 12;
    qint64 Geselle = 0;
    bool UseGeselleAlways = false;
    int Land = 0;
    long Bundesland = 0;
    QString KehrKennung{};
    double HauptFaktor = 0; // main-inspection factor (the firm's percentage / 100)
    Cents MinObjGebuehr{};  // the firm's minimum object fee
    bool OOETarifAlleZaehlen = false; // every month counts as a sweep month, done or not
    // A store run over the plan prices lower-case codes as upper-case ones
    // (where the state's rules allow it).
    bool Kleinbuchstaben = false;
    QSet<int> UserCodes{};  // the firm's user codes the rule sets ask for
    bool userCode(int code) const { return UserCodes.contains(code); }

    // --- The customer -----------------------------------------------------
    // The customer whose rows are written (a dependant takes the main
    // customer's values below).
    qint64 KundeID = -1;
    // Reads the values of the customer row; false when there is none.
    bool readCustomer(qint64 id);
    bool hasCustomer() const { return hasCustomer_; }
    int Ortsklasse = 1;
    qint64 Stammgeselle = 0; // 0 for Null
    double Pro = 0;
    int AnzAkonto = 0;
    QVariant TE{};
    int GewerbePrivat = 0; // 0 private, 1 business
    int Feuerbeschau = 0;  // fire inspections per year

    // --- Run state of one customer ----------------------------------------
    // Resets the carried sweep amount and quantity. ownRows: month rows an
    // earlier run wrote itself whose calculated mark was cleared since; a
    // row this run writes again is rebuilt from its new values, not added to.
    void startCustomer(const QList<TariffLine>& ownRows);
    // Gives those of ownRows that this run did not write again their
    // calculated mark back: their source was not priced again.
    void finishCustomer();
    // The months of the customer's permanent run that were priced, and
    // those that got no price with why (a code without its entry, a
    // service not in the price list).
    void notePriced() { ++pricedMonths_; }
    void noteNotPriced(const NotPricedMonth& month) { notPriced_.append(month); }
    int pricedMonths() const { return pricedMonths_; }
    const QList<NotPricedMonth>& notPriced() const { return notPriced_; }
    Cents LetzterBetrag{};
    int LetzteMenge = 0;
    std::function<void(int)> progress{};
    void reportProgress(int done, int total);

    // --- Price lists --------------------------------------------------------
    clsPL& servicePL() { return servicePL_; }
    clsPL& codePL() { return codePL_; }
    void setLocationClass();
    void setPricingMonth(int jahr, int monat);

    // --- Shared procedures ----------------------------------------------------
    bool PositionierePreisliste(qint64 plId, const QString& lnr);
    // The units of a number: its last two digits minus the entry's free
    // allowance, below 1 giving 0. Throws AppError when they are no number.
    int units(const QString& lnr);
    // Whether the month is priced as the line's own service: for the sweep
    // letter, a code the rule set prices so, or a code whose deciding entry
    // (entryCode) is a special sweep.
    bool isSpecialSweep(const QString& code, const QString& entryCode, bool ownServiceCode);
    static bool isDigitCode(const QString& code);
    // Whether a four-character service number lies in a block, compared as text.
    static bool inBlock(const QString& lnr, const char* from, const char* to) {
        return lnr >= QLatin1String(from) && lnr <= QLatin1String(to);
    }
    // The service number of the object fee.
    static QString objectFeeNumber() { return QStringLiteral("9998"); }
    static Cents ZuschlagBetrag(double prozent, Cents& betrag);
    static Cents RabattBetrag(bool rabatt, double prozent, Cents& betrag);
    void ProtokolliereNullwert(const QString& lnr, int monat);
    // Logs a unit amount of 0 for a number inside a priced band.
    void logZeroInBand(Cents amount, bool inBand, const TariffLine& line);
    void logZeroInBand(Cents amount, bool inBand, const QString& lnr, int monat);
    // Half of an amount taken as whole euros: rounded to the even euro on a
    // half, then halved dropping the remainder (27.00 gives 13.00).
    static Cents halfOfWholeEuros(Cents amount);
    // The journeyman of rows that belong to no single line (object fees).
    qint64 customerJourneyman() const;
    double TeilerDerZeile() const;
    Cents HauptueberpruefungGebuehr(Cents betrag, bool hauptueberpruefung) const;
    qint64 journeymanOf(const TariffLine& line) const;

    // --- Writers of priced rows ---------------------------------------------
    // The priced values of a performed month, written into the month itself.
    void writeBack(const clsDL_Ist::Tarifwerte& werte);
    struct Kopf {
        qint64 PL_ID = 0;
        QString LNR{};
        int lfdNr = 0;
        int Gruppe = 0;
        qint64 Bauart = 0;
        int MEN = 0;
        Cents Preis{};
        Cents Betrag{};
        Cents Zuschlag{};
        Cents Rabatt{};
    };
    qint64 SchreibeDLIstKopf(const Kopf& kopf);
    struct Monat {
        qint64 HeaderID = 0;
        int Jahr = 0;
        int Monat = 0;
        QDateTime Datum{};
        int Menge = 0;
        Cents Preis{};
        Cents Betrag{};
        Cents Zuschlag{};
        Cents Rabatt{};
        qint64 Geselle = 0;
        Cents HauptGebuehr{};
        bool EineEinheit = false;
    };
    // Writes the month row of a header, adding to a row of this header and
    // month that is not invoiced; an invoiced row is left alone.
    void SchreibeDLIstDetail(const Monat& monat);
    // The month row of a fee the run charges once a month (an object fee, a
    // minimum) under its code: inserted when there is none, an existing row
    // that is not invoiced kept or replaced by the new values. A row of an
    // earlier run that this run rebuilds is always written afresh.
    enum class ExistingFee { Keep, Replace };
    void writeFeeMonth(const Monat& monat, const QString& code, ExistingFee existing);

    // A month row of the customer that an earlier run priced.
    struct PricedRow {
        qint64 ID = 0;
        qint64 PL_ID = 0; // 0 for Null
        QString LNR{};
        int lfdNr = 0;
        int Jahr = 0;
        int Monat = 0;
        QString Vorgabe{};
        int Z1 = 0; // 0 for Null
        Cents Betrag{};
        bool Durchgefuehrt = false;
        bool TarifErzeugt = false;
        bool Fakturiert = false;
        // The quantity it was priced for, an empty one counting once.
        int menge() const { return Z1 == 0 ? 1 : Z1; }
    };
    // The customer's month rows in the years and months of the lines that
    // earlier runs priced (the lines themselves are not priced yet). Rule
    // sets that charge a month by all of its sweeps take these into account,
    // so a line priced later in a month gives the rows one run over all of
    // them would have given.
    QList<PricedRow> earlierPricedRows(const QList<TariffLine>& lines);
    // Removes a fee row of an earlier run that no longer applies, and its
    // line when no month is left on it; an invoiced row stays.
    void removeFeeMonth(qint64 detailId);

    clsDLSollPauschal& store() { return store_; }
    clsDatabase& database() { return db_; }
    QString& log() { return log_; }

private:
    // The month row of a header, year and month a writer meets; an
    // invoiced one is left alone. fresh: a row of an earlier run that this
    // run rebuilds (from now on it counts as written by this run).
    struct MetRow {
        bool exists = false;
        bool invoiced = false;
        bool fresh = false;
        // What the row holds already.
        int Z1 = 0;
        Cents Rabatt{};
        Cents Zuschlag{};
        Cents HauptGebuehr{};
        Cents Betrag{};
    };
    MetRow meetMonthRow(const Monat& monat);
    QList<NotPricedMonth> notPriced_;
    int pricedMonths_ = 0;
    // The statements run for every customer and month row, prepared on
    // first use and kept for the run.
    struct Statements;
    Statements& statements();

    clsDatabase& db_;
    clsDLSollPauschal& store_;
    clsPL servicePL_;
    clsPL codePL_;
    clsDL_Ist writer_;
    bool hasCustomer_ = false;
    QSet<qint64> rebuilt_;   // the engine's own rows the line set brought back unpriced
    QSet<qint64> rewritten_; // of those, the ones this run wrote again
    QString log_;
    std::unique_ptr<Statements> statements_;
};
