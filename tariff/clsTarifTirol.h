#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class clsDatabase;

// Counts how often a customer's service line is swept: the month rows of
// the line whose code is the sweep letter or the code of a special sweep
// entry (a special number that is priced as a sweep), compared by the
// character (a lower-case letter is listed, not swept). The special sweep
// codes are read when the counter is made; counts are kept for the
// customer being priced.
class clsTarifTirol {
public:
    explicit clsTarifTirol(clsDatabase& database);

    // Performed month rows of the line in the year, whatever their marks;
    // none when the count cannot be read.
    std::optional<int> GetAnzahlIst(int jahr, const QString& lnr, int lfdNr);
    // Planned month rows of the line, of every start year and interval.
    std::optional<int> GetAnzahlSoll(const QString& lnr, int lfdNr);

    void Kehrbuchstabe(const QString& letter) {
        if (letter != kehrbuchstabe_)
            cache_.clear();
        kehrbuchstabe_ = letter;
    }
    QString Kehrbuchstabe() const { return kehrbuchstabe_; }
    void KundenID(qint64 id) { kundenId_ = id; }
    qint64 KundenID() const { return kundenId_; }
    // Counts anew for this customer.
    void StartCustomer(qint64 id) {
        kundenId_ = id;
        cache_.clear();
    }
    clsDatabase& database() const { return db_; }

private:
    // The count of a statement with ?s for the values, kept under the key.
    std::optional<int> count(const QString& key, const QString& sql, const QVariantList& values);
    QString codeCondition(const QString& column) const;

    clsDatabase& db_;
    QString kehrbuchstabe_ = QStringLiteral("X");
    qint64 kundenId_ = 0;
    QStringList specialCodes_{}; // character codes of the special sweep codes
    QHash<QString, int> cache_{};
};
