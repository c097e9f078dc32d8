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
    // Whether this result was staged or taken over before: one of its
    // signatures stands in EKK_SIGNATUR or SIGNATUR. A customer without any
    // signature counts as staged while he has an EKK_KUNDEN row.
    bool BereitsEingelesen(qint64 kundenId, const QList<Signaturmarke>& signaturen);
    // Whether the customer has an EKK_KUNDEN row.
    bool HatKunde(qint64 kundenId);

    // The customer row, updated by its ID or added.
    void SchreibeKunde(const QVariantList& values);
    // Adds a row to EKK_LEISTUNGEN, EKK_EVIDENZ or EKK_SIGNATUR.
    void FuegeHinzu(Tabelle tabelle, const QVariantList& values);
    // The customer's first EKK_SIGNATUR row takes the values, or one is
    // added when he has none.
    void ErsetzeSignatur(qint64 kundenId, const QVariantList& values);

private:
    BoundStatement& statement(std::unique_ptr<BoundStatement>& slot, const std::function<QString()>& sql);
    void bindFitted(BoundStatement& statement, Tabelle tabelle, const QVariantList& values, int first = 0);
    bool signatureIn(const QString& table, qint64 kundenId, const QList<Signaturmarke>& signaturen);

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
};
