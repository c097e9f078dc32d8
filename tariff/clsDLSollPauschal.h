#pragma once

#include "core/db/Recordset.h"
#include "core/util/Cents.h"
#include "core/util/InstanceList.h"

#include <QList>
#include <QPointer>
#include <QStandardItemModel>
#include <QString>
#include <memory>
#include <optional>

class BoundStatement;
class clsDatabase;

// The store of priced lines (DLSollPauschal): what a store run of the
// tariff engine priced for a customer's planned or not yet performed
// services, one row per priced service month. Scratch data per customer:
// every store run deletes its customer's rows first. Read grouped per
// planned line for the flat-rate contract, and as gross values of a planned
// service or a month for the sweep documents and the handheld exchange.
class clsDLSollPauschal {
public:
    clsDLSollPauschal();
    // Reads and writes through the caller's database (which must outlive this).
    explicit clsDLSollPauschal(clsDatabase& callersDatabase);
    ~clsDLSollPauschal();
    clsDLSollPauschal(const clsDLSollPauschal&) = delete;
    clsDLSollPauschal& operator=(const clsDLSollPauschal&) = delete;

    struct Zeile {
        qint64 DLSoll_ID = 0;
        qint64 PL_ID = 0;
        qint64 KundenNr = 0; // DS.ID
        int Gruppe = 0;
        QString LNR{};
        int lfdNr = 0;
        qint64 Bauart = 0;
        double Menge = 0;
        Cents Rabatt{};
        Cents Zuschlag{};
        double Anzahl = 1;
        Cents Preis{};
        Cents Betrag{};
        Cents Hauptgebuehr{};
        qint64 Geselle = 0;
        int Monat = 0;
        int Jahr = 0;
    };
    // Both throw AppError: a run that cannot store its lines fails.
    void Add(const Zeile& zeile);
    void DeleteAllKundenNr(qint64 kundenNr);

    // --- The lines grouped per planned line --------------------------------
    // Reads the customer's lines grouped by group, service number and running
    // number (with construction type and journeyman); code 59 takes only the
    // numbers 1000 to 2999 and 9998. False after an error, which was reported.
    bool Initialize(qint64 kundenId, int code);
    int Count() const { return static_cast<int>(groups_.size()); }
    // The grid model FillContainer fills with ten columns.
    void Container(QStandardItemModel* model) { container_ = model; }
    void FillContainer();
    // Totals of the last FillContainer: the line amounts and the
    // main-inspection fees, each group's sum rounded to cents.
    Cents Summe() const { return summe_; }
    Cents Hauptgebuehr() const { return hauptgebuehr_; }

    // --- Gross values ------------------------------------------------------
    // The value of a planned service in a month (any year), of a customer's
    // month, of one line of a planned service: amounts and fees, with VAT when
    // the firm's tariff prices are net. Nullopt when the store could not be
    // read (reported).
    std::optional<Cents> LeistungWertBrutto(qint64 dlSollId, int monat, int jahr);
    std::optional<Cents> LeistungMonatBrutto(qint64 kundenNr, int monat);
    std::optional<Cents> LeistungWertBruttoNurDLSOLL(qint64 dlSollId, int jahr);
    // A stored line as the value calls count it.
    struct Wertzeile {
        qint64 DLSoll_ID = 0;
        qint64 KundenNr = 0;
        int Monat = 0;
        double Betrag = 0;
        double Hauptgebuehr = 0;
        double Menge = 0;
    };
    // Every stored line of a customer and of the customers that depend on
    // it, in the order they were stored: a print that shows many values of
    // one customer reads them once. Nullopt when the store could not be read
    // (reported).
    std::optional<QList<Wertzeile>> WertzeilenDesKunden(qint64 kundenNr);
    // The gross value of lines by the rule of the value calls; sets EinzelPreis.
    Cents WertAus(const QList<Wertzeile>& zeilen);
    // The unit price of the last value call: its value per quantity of the
    // last line read (0 counting as 1).
    Cents EinzelPreis() const { return einzelPreis_; }

    struct Gruppe {
        int Gruppe = 0;
        QString LNR{};
        int lfdNr = 0;
        qint64 Bauart = 0;
        qint64 Geselle = 0;
        QString BAText{};
        QString BAText2{};
        QString Bezeichnung{};
        QString Tariftext{};
        QString Einheit{};
        double Z1Menge = 0;
        double SummeMenge = 0;
        double SummeAnzahl = 0;
        Cents SummeRabatt{};
        Cents SummeZuschlag{};
        Cents SummePreis{};
        Cents SummeBetrag{};
        Cents SummeHauptgebuehr{};
        double DurchschnittPreis() const;
    };
    const QList<Gruppe>& Gruppen() const { return groups_; }

private:
    RecordsetPtr read(const QString& sql);
    std::optional<Cents> value(const QString& sql);
    void readFirm();

    InstanceRegistration registration_{QStringLiteral("clsDLSollPauschal")};
    std::unique_ptr<clsDatabase> ownDb_;
    clsDatabase* db_;
    std::unique_ptr<BoundStatement> customerLines_; // of WertzeilenDesKunden, on db_
    QList<Gruppe> groups_;
    QPointer<QStandardItemModel> container_;
    Cents summe_{};
    Cents hauptgebuehr_{};
    Cents einzelPreis_{};
    double mehrwertsteuer_ = 0;
    bool netto_ = false; // tariff prices without VAT: values get it added
};
