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

    // The mark of one signing on a handheld: the journeyman file's row key,
    // the customer, the export's year and month and the moment of signing.
    struct Signaturmarke {
        QVariant id;
        QVariant kundenId;
        QVariant jahr;
        QVariant monat;
        QVariant timestamp;
    };
    // One round of results a handheld returned for a customer: the
    // journeyman, the marks of the signature rows it came with, the cash
    // the customer row says he paid, and the latest month its services were
    // planned for with the last day one was performed (Null when none says),
    // which tell a round without signature rows from his next one.
    struct Runde {
        qint64 kundenId = 0;
        QVariant geselleId;
        QList<Signaturmarke> signaturen;
        bool barzahler = false;
        QVariant bezahlterBetrag;
        QVariant belegNummer;
        QVariant jahr{};
        QVariant monat{};
        QVariant durchgefuehrt{};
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
    // its staging rows are gone since: its first signature's mark stands in
    // EKK_RUNDE (or, for rounds staged before the rounds were kept, one of
    // its signatures in EKK_SIGNATUR or SIGNATUR). A round without any
    // signature row is known in EKK_RUNDE by its journeyman, receipt and
    // amount, and without a receipt by the month and day of its services,
    // but only within the export it came from: a round whose services are
    // planned for a later month than the kept one's is a new one, whatever
    // its receipt (a receipt book may start again, a fee is the same at
    // every visit). A customer staged before the rounds were kept (his
    // EKK_KUNDEN row stands, no round of his was ever kept) is compared
    // with what his staging rows say in the same way. A round without
    // receipt and services that pays as an earlier such round of his
    // journeyman did is not taken as read: gleichtFrueherer then says so,
    // for the office to be told.
    bool BereitsEingelesen(const Runde& runde, bool* gleichtFrueherer = nullptr);
    // The note naming the customers of such rounds, the names to follow.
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
    };
    bool roundKept(const Runde& runde);
    bool unsignedRoundKept(const Runde& runde, bool* alikeEarlier);
    static bool sameUnsignedRound(const Runde& runde, const KeptRound& kept, bool* alikeEarlier);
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
    std::unique_ptr<BoundStatement> unsignedRounds_;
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
