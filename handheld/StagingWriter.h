#pragma once

#include "core/db/ColumnCatalogue.h"
#include "handheld/StagingColumns.h"

#include <QDateTime>
#include <QList>
#include <QVariant>
#include <QVariantList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class BoundStatement;
class Connection;

// Writes the finished customers of the handhelds into the staging tables
// (EKK_KUNDEN, EKK_LEISTUNGEN, EKK_EVIDENZ, EKK_SIGNATUR) inside the
// caller's transaction on the company connection. Every value is bound,
// every text cut to its column's width. The statements are prepared once.
class StagingWriter {
public:
    enum Tabelle { Kunden, Leistungen, Evidenz, Signatur };

    // Throws AppError when a staging table is missing.
    explicit StagingWriter(Connection& company);
    ~StagingWriter();
    StagingWriter(const StagingWriter&) = delete;
    StagingWriter& operator=(const StagingWriter&) = delete;

    // The columns of a staging table that the imports fill, in the table's
    // order (the office's own marks left out); the values of the writers
    // below follow it.
    const QList<ColumnInfo>& Spalten(Tabelle tabelle) const { return columns_[tabelle]; }
    static QString TabellenName(Tabelle tabelle);

    // The mark of one signature row on a handheld: the journeyman file's row
    // key, the customer, the export's year and month and its moment (when
    // the customer signed, or the export's day on the empty row the export
    // writes), and whether it holds a signature.
    struct Signaturmarke {
        QVariant id;
        QVariant kundenId;
        QVariant jahr;
        QVariant monat;
        QVariant timestamp;
        bool unterschrieben = false;
    };
    // What tells the services of a round apart: each one's planned service,
    // number, running number, planned month and year, and the day it was
    // performed.
    struct Leistungsmerkmal {
        QVariant leistungsId, lnr, lfdNr, monat, jahr, istDatum;
    };
    // A digest of the services of a round, whatever order they come in;
    // empty for a round without services.
    static QString LeistungenDigest(const QList<Leistungsmerkmal>& leistungen);

    // What a customer's staged service rows say of his round: the latest
    // month they were planned for, the last day one was performed (Null
    // where none says) and the digest of the services.
    struct StagedServiceMarks {
        QVariant jahr{}, monat{}, durchgefuehrt{};
        QString leistungen{};
    };
    // The statement reading them, by the customer's ID, and what its rows say.
    static QString StagedServicesSql();
    static StagedServiceMarks StagedServices(BoundStatement& queried);

    // One round of results a handheld returned for a customer: the mark of
    // the export that wrote him (Null from a file written before the mark),
    // the journeyman, the marks of the signature rows it came with, the cash
    // the customer row says he paid, the latest month its services were
    // planned for, the last day one was performed (Null when none says) and
    // the digest of its services.
    struct Runde {
        qint64 kundenId = 0;
        QVariant exportmarke{};
        QVariant geselleId;
        QList<Signaturmarke> signaturen;
        bool barzahler = false;
        QVariant bezahlterBetrag;
        QVariant belegNummer;
        QVariant jahr{};
        QVariant monat{};
        QVariant durchgefuehrt{};
        QString leistungen{};

        // Whether the customer signed in this round.
        bool unterschrieben() const;
        // The day of the visit: the moment of signing; unsigned, the last day
        // a service was performed; Null when none says.
        QVariant tag() const;
    };
    // The round of a customer row (its values in the order of
    // Spalten(Kunden)) returned with these signatures and services (their
    // values in the order of Spalten(Leistungen)).
    Runde RundeAus(qint64 kundenId, const QVariantList& kunde, const QList<Signaturmarke>& signaturen,
                   const QList<QVariantList>& leistungen) const;
    // The marks of signature rows, their values in the order of
    // Spalten(Signatur).
    QList<Signaturmarke> MarkenAus(const QList<QVariantList>& signaturen) const;

    // Whether this round was staged before, also when it was taken over and
    // its staging rows are gone since. Each export marks the customers it
    // writes, and the handheld returns the mark: a round carrying the mark
    // of a kept round with its receipt, amount and day of the visit is that
    // round met again, one carrying another mark is a new visit, whatever it
    // paid. A file that refused to let a customer go keeps the mark on his
    // row, so a visit made there again comes back with it: with another
    // receipt, amount or day it may be a second visit, if it pays. Where a
    // round or the kept one has no mark (a file written before the mark, a
    // returned file that does not carry it, a round kept before), a signed
    // round is known by its
    // signature row and the moment of signing, and an unsigned one as the
    // same round only where its journeyman, receipt, amount, services and
    // their performed days are those of the kept round. An unsigned round
    // that pays as a kept one of his journeyman did, with the same receipt,
    // and is not that round by its services may be a second visit. Such a
    // round is staged, and gleichtFrueherer names it for the office: its
    // receipt and amount, the kept round's, what the two share and where
    // they differ (empty for any other round). A customer staged before the
    // rounds were kept (his EKK_KUNDEN row stands, no round of his was ever
    // kept) is compared with what his staging rows say in the same way.
    bool BereitsEingelesen(const Runde& runde, QString* gleichtFrueherer = nullptr);
    // The note naming such rounds, the names to follow, the customer
    // before each.
    static QString GleicheRundeHinweis();
    // How a report names a round: its receipt and the amount paid.
    static QString RundeText(const Runde& runde);
    // Whether the customer has an EKK_KUNDEN row.
    bool HatKunde(qint64 kundenId);

    // The faults of a returned row (its values in the order of
    // Spalten(tabelle)) whose keys do not belong to the customer it came
    // with: filed under another customer (KundenID), or naming another
    // customer's planned service (LeistungsID) or register row (EvidenzID),
    // which the take-over would change. A key the company's data no longer
    // has is no fault. Each names the column and the value.
    QStringList FremdeSchluessel(Tabelle tabelle, qint64 kundenId, const QVariantList& values);

    // Begins the staging of a round not staged before: it is kept in
    // EKK_RUNDE. When the customer's staging rows belong to a round taken
    // over already (the office kept them), they make way for the new one,
    // which is a round of its own and is taken over again. Staging rows of
    // his from before the rounds were kept are kept as a round first, so
    // that the cash of both is booked.
    void NeueRunde(const Runde& runde);

    // The customer row, updated by its ID or added.
    void SchreibeKunde(const QVariantList& values);
    // Adds a row to EKK_LEISTUNGEN, EKK_EVIDENZ or EKK_SIGNATUR.
    void FuegeHinzu(Tabelle tabelle, const QVariantList& values);
    // The EKK_SIGNATUR row this round added takes the values, or the round
    // adds one: a round keeps one signature however many it returns.
    void ErsetzeSignatur(const QVariantList& values);

private:
    BoundStatement& statement(std::unique_ptr<BoundStatement>& slot, const std::function<QString()>& sql);
    void bindFitted(BoundStatement& statement, Tabelle tabelle, const QVariantList& values, int first = 0);
    bool signatureIn(const QString& table, qint64 kundenId, const QList<Signaturmarke>& signaturen);
    // What a kept round, or the staging rows of a customer staged before
    // the rounds were kept, says of the round.
    struct KeptRound {
        QVariant geselleId{}, belegNummer{}, bezahlterBetrag{}, jahr{}, monat{}, zeitpunkt{};
        QVariant signaturId{};
        bool barzahler = false;
        QVariant exportmarke{}, leistungen{};
    };
    enum class Match { Different, PerhapsSame, Same };
    static Match compare(const Runde& runde, const KeptRound& kept);
    static QString resemblance(const Runde& runde, const KeptRound& kept);
    static bool sameMarksAsKept(const Runde& runde, const KeptRound& kept);
    std::optional<KeptRound> roundStagedBeforeRoundsWereKept(qint64 kundenId);
    void keepRound(qint64 kundenId, const KeptRound& round);

    Connection& company_;
    std::array<QList<ColumnInfo>, 4> columns_;
    // Per table the text width of each of its columns (0: not cut).
    std::array<QList<int>, 4> widths_;
    // Where the customer's ID stands among his values (-1: nowhere).
    int customerIdColumn_ = -1;
    std::array<std::unique_ptr<BoundStatement>, 4> inserts_;
    std::unique_ptr<BoundStatement> customerUpdate_;
    std::unique_ptr<BoundStatement> customerExists_;
    std::unique_ptr<BoundStatement> signatureUpdate_;
    std::unique_ptr<BoundStatement> stagedSignatures_;
    std::unique_ptr<BoundStatement> keptSignatures_;
    std::unique_ptr<BoundStatement> rounds_;
    std::unique_ptr<BoundStatement> anyRound_;
    std::unique_ptr<BoundStatement> stagedCustomer_;
    std::unique_ptr<BoundStatement> stagedServices_;
    std::unique_ptr<BoundStatement> firstStagedSignature_;
    std::unique_ptr<BoundStatement> roundInsert_;
    std::unique_ptr<BoundStatement> customerTakenOver_;
    std::unique_ptr<BoundStatement> plannedOwner_;
    std::unique_ptr<BoundStatement> registerOwner_;
    std::array<std::unique_ptr<BoundStatement>, 4> customerDeletes_;
    // The EKK_SIGNATUR row the current round added (0: none yet).
    qint64 roundSignatureRow_ = 0;
};
