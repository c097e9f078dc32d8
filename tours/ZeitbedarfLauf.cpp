/*
 * Runs the tariff engine over a range of customers and collects the outcome for a closing message.
 * The customers are read completely first, which gives the total for the progress callback. One
 * engine then serves them all, and its error signal fills a local text that decides after each
 * computation whether the customer succeeded or failed.
 */
#include "tours/ZeitbedarfLauf.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "customers/CustomerRange.h"
#include "tariff/clsTarifberechnung.h"

namespace ZeitbedarfLauf {

// An empty comparison yields no WHERE at all, so the query then covers every customer.
QString Bedingung(const QString& von, const QString& bis) {
    const QString vergleich = CustomerRange::Comparison(von, bis, QStringLiteral("KNR"));
    return vergleich.isEmpty() ? QString() : QStringLiteral(" WHERE ") + vergleich;
}

Ergebnis Berechnen(const QString& von, const QString& bis, const Fortschritt& fortschritt) {
    Ergebnis ergebnis;
    clsDatabase db;
    struct Kunde {
        long id;
        QString knr;
        QString text;
    };
    QList<Kunde> kunden;
    try {
        // The recordset lives only in this block and is released before the engine starts its work
        // on the same database object.
        RecordsetPtr rows = db.GetConnection().OpenForwardOnly(
            QStringLiteral("SELECT ID, TarifberJahr, TarifberMonat, KNR, Name1, Vorname, Str, Grossrechnung, "
                           "HauptNeben, AbhaengigVon FROM DS") +
            Bedingung(von, bis) + QStringLiteral(" ORDER BY KNR;"));
        for (; !rows->Eof(); rows->MoveNext())
            kunden.append({long(rows->Value(QStringLiteral("ID")).toLongLong()),
                           rows->Value(QStringLiteral("KNR")).toString(),
                           CustomerRange::ProgressText(rows->Value(QStringLiteral("KNR")),
                                                      rows->Value(QStringLiteral("Vorname")),
                                                      rows->Value(QStringLiteral("Name1")),
                                                      rows->Value(QStringLiteral("Str")))});
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        // Tells a failed query apart from a range without customers; both leave Kunden at 0.
        ergebnis.AbfrageFehler = true;
        return ergebnis;
    }
    ergebnis.Kunden = int(kunden.size());
    if (kunden.isEmpty())
        return ergebnis;

    clsTarifberechnung engine;
    engine.Database(db);
    // The year is taken once, so a run that passes midnight at the turn of the year computes all
    // customers for the same year.
    engine.Jahr(Clock::today().year());
    engine.VerwendeSoll(true);
    QString fehler;
    // The lambda runs directly while the engine emits, so the text is already set when
    // BerechneZeitBedarf returns. If several errors are emitted for one customer, the last one is
    // kept.
    QObject::connect(&engine, &clsTarifberechnung::TarifFehler,
                     [&fehler](const AppError& error) { fehler = error.err.Description; });
    for (int i = 0; i < kunden.size(); ++i) {
        // Stopping at the third of ten customers leaves the first two processed, while Kunden
        // still says 10.
        if (fortschritt && !fortschritt(i + 1, int(kunden.size()), kunden[i].text)) {
            ergebnis.Abgebrochen = true;
            break;
        }
        // Without this, one customer's error would mark all the following ones as failed.
        fehler.clear();
        engine.KundeID(kunden[i].id);
        engine.BerechneZeitBedarf();
        if (fehler.isEmpty())
            ++ergebnis.Berechnet;
        else
            ergebnis.Fehlgeschlagen.append(kunden[i].knr + QStringLiteral(": ") + fehler);
    }
    return ergebnis;
}

// An interrupted run also lists the customers that failed before the stop.
QString Abschlussmeldung(const Ergebnis& ergebnis) {
    if (ergebnis.AbfrageFehler || ergebnis.Kunden == 0)
        return {};
    QString meldung = ergebnis.Abgebrochen
                          ? LangText{"Die Zeitbedarfs-Berechnung wurde abgebrochen!",
                                     "Il calcolo delle tempi é stato interrotto!"}
                                .text()
                          : LangText{"Die Zeitbedarfs-Berechnung wurde abgeschlossen!",
                                     "Il calcolo delle tempi é stato terminato!"}
                                .text();
    if (!ergebnis.Fehlgeschlagen.isEmpty())
        meldung += LangText{"\n\nFür diese Kunden konnte der Zeitbedarf nicht berechnet werden:\n",
                            "\n\nPer questi clienti non é stato possibile calcolare i tempi:\n"}
                       .text() +
                   ergebnis.Fehlgeschlagen.join('\n');
    return meldung;
}

} // namespace ZeitbedarfLauf
