#pragma once

#include "core/db/Recordset.h"
#include "core/util/Cents.h"
#include "core/util/InstanceList.h"
#include "services/ServiceGeneration.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class clsDatabase;
class clsDS;

// The planned services of a customer (DLSoll, one row per planned service,
// and DLSollDetail, one row per planned month): the list of the plan, the
// save and delete of one planned service, the next free running number, the
// repair of price-list links, and the generation of performed services from
// the plan (see ServiceGeneration).
//
// Made on the caller's clsDatabase, everything it writes is a level of the
// caller's transaction (the customer conversion regenerates inside its own);
// otherwise it works on its own database object of the current company.
class clsDL_Soll : public QObject {
    Q_OBJECT

public:
    explicit clsDL_Soll(QObject* parent = nullptr);
    explicit clsDL_Soll(clsDatabase& callersDatabase, QObject* parent = nullptr);
    ~clsDL_Soll() override;
    clsDL_Soll(const clsDL_Soll&) = delete;
    clsDL_Soll& operator=(const clsDL_Soll&) = delete;

    // --- The list of a customer's plan --------------------------------------
    // Opens the list of the customer's planned services: one row per planned
    // service and pair of interval and start year among its months (a
    // planned service without months gives one row), ordered by group,
    // service number and running number, with the service's columns and
    // thirteen columns "0" to "12" holding the month codes. True when it has
    // a row; errors give false and an empty list.
    bool InitializeForDS(qint64 kundeId);
    qint64 KundeID() const { return kundeId_; }
    // The list opened by InitializeForDS; null before.
    Recordset* Liste() const { return list_.get(); }
    // Reads the list again.
    void RefreshWindow();

    // --- Caption of the editor ------------------------------------------------
    void KundeText(const QString& text) { kundeText_ = text; }
    void VKZText(const QString& text) { vkzText_ = text; }
    void NichtAbrechnen(const QString& text) { nichtAbrechnen_ = text; }
    void Privat(bool privat) { privat_ = privat; }
    bool Privat() const { return privat_; }
    void DS(clsDS* customers) { ds_ = customers; }
    clsDS* DS() const { return ds_; }
    // "Soll-Leistungen von '<KundeText>'<VKZText> <NichtAbrechnen>";
    // without the last part after a refresh.
    QString Caption(bool withNichtAbrechnen = true) const;
    // Opens the planned-service editor modally on the object's customer.
    void ShowDetail();

    // --- One planned service --------------------------------------------------
    // The editor's fields of one planned service.
    struct Felder {
        qint64 ID = 0; // 0: a new planned service, whose key is written back
        qint64 PL_ID = 0;
        QVariant Gruppe{}; // Null: no group chosen
        QString LNR{};     // the first four characters count
        int lfdNr = 0;
        qint64 Bauart = 0;
        double Anzahl = 1;
        double Zuschlag = 0; // percent
        Cents Preis{};
        double ZeitBedarf = 0;
        QString Text1{};
        QString Text2{};
        QString Anmerkung{};
        int Intervall = 1;
        int Startjahr = 0;
        QString Monate[13]{}; // month boxes 1 to 12 (0 unused: month 0 follows from them)
    };
    // Writes the planned service and its months in one transaction: a month
    // whose box holds a code gets that code (as typed), a month whose box is
    // empty or holds a single blank loses its entry; when no month has a
    // code, the service gets the one entry of month 0 with "o", which goes
    // as soon as a month has one. Interval, start year and time go to every
    // month. A code must be one character. False after a refusal or an
    // error, which was shown; nothing is then written.
    bool SaveFromForm(Felder& felder);
    // Deletes the customer's planned service with its months and the
    // performed months that are neither tariff-calculated nor invoiced
    // (those of its lines, or, when it has none, of the customer's lines of
    // the same service number, running number and group). Refused for key 0.
    // All or nothing; false after a refusal or an error, which was shown.
    bool Delete(qint64 id, const QString& lnr, int lfdNr, int gruppe);
    // 0 when the customer has no planned service of that number and running
    // number, else the next free running number of the number.
    int BereitsVorhanden(const QString& lnr, int lfdNr);

    // Moves the customer's planned months from one month (1 to 12) to
    // another, in one transaction: a planned service that already has the
    // target month keeps both. The service numbers moved join colLNR (each
    // once) and boolAenderung is set when anything moved. False after an
    // error, which was reported; nothing is then moved.
    bool Monatverschieben(int monatVon, int monatBis, QStringList& colLNR, bool& boolAenderung);

    // Links the planned services of all customers that have no price-list
    // entry to the entry of their number (by the customer's kind); numbers
    // without an entry keep 0. The number of services linked.
    int UeberpruefePLIDs();

    // --- Generation of performed services -------------------------------------
    // One customer, one year: the due months after letztesMonat and month 0,
    // in one transaction level. False after an error, which was reported.
    bool Erzeuge_IST_Saetze(int jahr, int letztesMonat, qint64 kundenId, bool ueberschreiben,
                            const QStringList& lnrs = {});
    // All customers but instalment payers, each in a transaction of its own;
    // the window stops it through StopGeneration. True when every customer
    // was generated.
    bool Erzeuge_Ist_Saetze_Alle_Kunden(int jahr, bool ueberschreiben);
    void StopGeneration() { stopRequested_ = true; }
    // What the last run over all customers did.
    const ServiceGeneration::BatchResult& LastGeneration() const { return lastGeneration_; }
    int GenerationTotal() const { return lastGeneration_.total; }
    int GenerationDone() const { return lastGeneration_.done; }
    int GenerationFailed() const { return lastGeneration_.failed; }

    // After a change of the plan: deletes the customer's open performed
    // months (not tariff-calculated, not invoiced, not signed) from the first
    // month after the customer's tariff-calculated period on, limited to the
    // service numbers given, and generates them again, all in one level of a
    // transaction. The number of months deleted; 0 when refused (instalment
    // payer) or after an error, which was shown and rolled back.
    long Aendere_IST_Saetze(const QStringList& lnrs = {});
    int ErzeugtJahr() const { return erzeugtJahr_; }
    int ErzeugtMonat() const { return erzeugtMonat_; }
    // The message the editor shows after a re-generation; empty when
    // nothing was generated.
    QString RegenerationMessage() const;

signals:
    void KundeChange(int richtung);
    void BearbeiteKundeKNR(const QString& knr);
    void BearbeiteLeistungFortschritt(int prozent);
    void BearbeiteLeistungLNR(const QString& lnr);
    void HasChanged();

private:
    void writePlannedService(Felder& felder);
    void deletePlannedService(qint64 id, const QString& lnr, int lfdNr, int gruppe);
    long regenerate(const QStringList& lnrs);

    InstanceRegistration registration_{QStringLiteral("clsDL_Soll")};
    std::unique_ptr<clsDatabase> ownDb_;
    clsDatabase* db_;
    RecordsetPtr list_;
    qint64 kundeId_ = 0;
    QString kundeText_;
    QString vkzText_;
    QString nichtAbrechnen_;
    bool privat_ = false;
    clsDS* ds_ = nullptr;
    int erzeugtJahr_ = 0;
    int erzeugtMonat_ = 0;
    bool stopRequested_ = false;
    ServiceGeneration::BatchResult lastGeneration_;
};
