#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class clsDatabase;

// The Tyrol tariff change of 2002, without a window: the yearly base fees
// "B" (flues in use) and "C" (flues not in use, counted from the months
// coded like the closed-chimney inspection) made from the customers' sweep
// lines, the main-inspection fee switched off, and the month codes of the
// dropped inspections lower-cased (not done). The whole run is one
// transaction after a question that names how many rows it changes, and
// goes into the log. A customer that has a "B" or "C" head keeps it, and a
// code already lower-cased is not counted again, so a second run changes
// nothing the first one did.
class TyrolChange2002 : public QObject {
    Q_OBJECT

public:
    struct Code {
        bool checked = true;
        QString code{};
    };
    struct Settings {
        QString KNRVon = QStringLiteral("[Erster]");
        QString KNRBis = QStringLiteral("[Letzter]");
        QStringList Kriterien{};
        int Jahr = 2002; // the year the new tariff applies from
        int Monat = 12;  // month of the new "B" and "C" rows
        Code M{true, QStringLiteral("M")};
        Code E{true, QStringLiteral("E")};
        Code G{true, QStringLiteral("G")};
        Code P{true, QStringLiteral("P")};
        bool AutoBC = true;
        bool FS1 = true;
        bool PRL = true;
        bool Klein = true;
    };
    // What a run changes.
    struct Changes {
        int SollKoepfe = 0; // "B" and "C" heads of the plan, each with one month
        int IstKoepfe = 0;  // the same among the performed services of the year
        long SollKlein = 0; // planned months lower-cased
        long IstKlein = 0;  // performed months lower-cased and set not done
        bool Firmenstamm = false;
        bool Preisliste = false;
        QString text() const;
        long rows() const { return SollKoepfe + IstKoepfe + SollKlein + IstKlein; }
        friend bool operator==(const Changes&, const Changes&) = default;
    };
    using Confirm = std::function<bool(const QString& question)>;

    explicit TyrolChange2002(clsDatabase& database, QObject* parent = nullptr);

    // The message when the price list lacks code "B" or "C"; empty when both are there.
    QString MissingCode();
    // Runs the chosen steps; nullopt when a code is missing (told), the user
    // said no, or an error was reported (nothing changed then).
    std::optional<Changes> TarifAenderungAusfuehren(const Settings& settings, const Confirm& confirm);

signals:
    void Fortschritt(int schritt, const QString& text);

private:
    struct Entry {
        qint64 ID = 0;
        QString LNR{};
        int Gruppe = 0;
        qint64 Bauart = 0;
    };
    struct Head {
        qint64 kunde = 0;
        bool planned = true;
        const Entry* entry = nullptr;
        QString code{};
        double count = 0;
    };
    // What the run changes; the heads it adds in `heads`.
    Changes countChanges(const Settings& settings, QList<Head>& heads);
    QList<Head> headsToAdd(const Settings& settings, bool planned);
    QList<std::pair<QString, QString>> lowerCasing(const Settings& settings, bool count);
    void addHead(const Head& head, const Settings& settings);

    clsDatabase& db_;
    Entry b_{};
    Entry c_{};
};
