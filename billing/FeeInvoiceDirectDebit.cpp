#include "billing/FeeInvoiceDirectDebit.h"

#include "billing/DatentraegerProtokoll.h"
#include "billing/DirDebWriter.h"
#include "billing/DirectDebitFile.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/settings/clsOption.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/util/Format.h"
#include "ledger/LedgerPosting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace FeeInvoiceRemittance {

namespace {

QString feeFixed(Cents amount) {
    return Globales::FormatFixedWidth(amount.toDouble(), QStringLiteral("0.00"), 10);
}

QString feePlain(Cents amount) {
    return Globales::Format(amount.toDouble(), QStringLiteral("0.00"));
}

// The line text chosen by the invoice's text order: the first that is not
// null; an unknown order gives no text part at all.
QString feeLineText(const Invoice& invoice, const Line& line) {
    QList<QVariant> order;
    switch (invoice.textierung) {
    case 0:
        order = {line.bauarttext, line.preislistetext, line.tariftext};
        break;
    case 1:
        order = {line.preislistetext, line.bauarttext, line.tariftext};
        break;
    case 2:
        order = {line.tariftext, line.preislistetext, line.bauarttext};
        break;
    default:
        return QString();
    }
    for (const QVariant& text : order)
        if (!text.isNull())
            return text.toString().left(25).leftJustified(25);
    return QString(25, QLatin1Char(' '));
}

QString feeDetailLine(const Invoice& invoice, const Line& line) {
    const QString gruppe =
        line.gruppe.isNull() ? QString() : Globales::Format(line.gruppe, QStringLiteral("0"));
    const QString datum = invoice.druckIstTermine == 1 && line.datum.isValid()
                              ? line.datum.toString(QStringLiteral("yyMMdd")) + QLatin1Char(' ')
                              : QString(7, QLatin1Char(' '));
    const Cents betrag =
        invoice.hauptueberpruefungAusweisen ? line.betrag : line.betrag + line.hauptueberpruefung;
    return gruppe + QLatin1Char('/') + line.lnr + QLatin1Char(' ') + feeLineText(invoice, line) + datum +
           Globales::FormatFixedWidth(line.menge, QStringLiteral("0"), 5) + QLatin1Char(' ') +
           feeFixed(betrag);
}

// An additional text in lines of 50 characters; ":" and "+" would read as
// separators on some bank statements.
QStringList feeAdditionalText(const QVariant& value) {
    QString text = value.toString();
    if (value.isNull() || text.isEmpty())
        return {};
    text.replace(QLatin1Char(':'), QLatin1Char(' ')).replace(QLatin1Char('+'), QLatin1Char(' '));
    QStringList lines{text.left(50)};
    if (text.size() > 50)
        lines << text.mid(50);
    return lines;
}

} // namespace

QStringList Lines(const Invoice& invoice, const QList<Line>& lines, const Options& options) {
    const QString currency = options.euro ? QStringLiteral("EUR") : QStringLiteral("ATS");
    QStringList out;
    out << QStringLiteral("Rfk.-Rechnung KNR ") + invoice.knr + QLatin1Char(' ') + invoice.abrechZeitraum;
    if (options.detail) {
        const QString number = QString::number(invoice.rechNr);
        if (invoice.druckIstTermine == 0 || invoice.druckIstTermine == 2)
            out << QStringLiteral("LNR  Bezeichnung      RNr ") + number.left(14).leftJustified(14) +
                       QStringLiteral("Anz.Kehr.Betrag");
        else if (invoice.druckIstTermine == 1)
            out << QStringLiteral("LNR  Bezeichnung      RNr ") + number.left(6).leftJustified(6) +
                       QStringLiteral(" Datum  Anz.Kehr.Betrag");
        if (invoice.druckIstTermine == 2)
            out << QStringLiteral("Leistungsmonate ") + invoice.monate;
        for (const Line& line : lines)
            out << feeDetailLine(invoice, line);
    }
    out << QStringLiteral("NTO ") + currency + QLatin1Char(' ') + feePlain(invoice.netto) +
               QStringLiteral(" MWS ") + currency + QLatin1Char(' ') + feePlain(invoice.mwst) +
               QStringLiteral(" BTO ") + currency + QLatin1Char(' ') + feePlain(invoice.brutto);
    // A schilling bonus of either sign is shown; in euros only one above 0.
    if (options.euro ? invoice.bonus > Cents() : !invoice.bonus.isZero())
        out << options.nachlassText.left(10).leftJustified(10) + QLatin1Char(' ') + currency +
                   QLatin1Char(' ') + feeFixed(-invoice.bonus);
    if (invoice.hauptueberpruefungAusweisen && invoice.hauptueberpruefung > Cents())
        out << QStringLiteral("Hauptgeb. ") + QLatin1Char(' ') + currency + QLatin1Char(' ') +
                   feeFixed(invoice.hauptueberpruefung);
    if (invoice.rueckGut > Cents())
        out << QStringLiteral("Rueckstand ") + currency + QLatin1Char(' ') + feeFixed(invoice.rueckGut);
    else if (invoice.rueckGut < Cents())
        out << QStringLiteral("Guthaben   ") + currency + QLatin1Char(' ') + feeFixed(-invoice.rueckGut);
    out << (options.euro ? QStringLiteral("Gesamtbetrag EUR   ") : QStringLiteral("Gesamtbetrag ATS ")) +
               feeFixed(invoice.brutto + invoice.rueckGut + invoice.bonus);
    out << feeAdditionalText(invoice.zusatztext1) << feeAdditionalText(invoice.zusatztext2);
    return out;
}

} // namespace FeeInvoiceRemittance

namespace {

const QString kFeeDebitTitle = QStringLiteral("Ruvol 7100");
// The invoices of a run are marked in statements of this many ids.
constexpr int kFeeMarksPerStatement = 500;

void tellFeeDebit(const QString& text, int style = MsgStyle::Information) {
    Globales::ShowMessage(text, style, kFeeDebitTitle);
}

void reportFeeDebitError(const QString& reason) {
    tellFeeDebit(LangText{"Es ist ein Fehler aufgetreten: ", "Si é verificato un errore: "}.text() +
                     QStringLiteral("\r\n") + reason,
                 MsgStyle::Critical);
}

Cents feeMoney(const QVariant& value) {
    return Cents::fromValueOrZero(value);
}

QString feeProgressText(int position, int count, qint64 number, const QString& name) {
    const LangText start{"Ausgabe von Rechnung ", "emettere fattura "};
    const LangText of{" von ", " da "};
    const LangText nr{": Rechnungnr.", ": num.fat."};
    return start.text() + QString::number(position + 1) + of.text() + QString::number(count) + nr.text() +
           QString::number(number) + QStringLiteral(" (") + name + QLatin1Char(')');
}

QString feeMarkStatement(const QList<qint64>& ids) {
    QStringList texts;
    texts.reserve(ids.size());
    for (qint64 id : ids)
        texts << QString::number(id);
    return QStringLiteral("UPDATE RG SET RGAusgegeben = True, RGBankbeleg = True, RGBankDatum = Now(), "
                          "RGDruckdatum = Now(), RGLetztesDruckformat = 0 WHERE ID IN (") +
           texts.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

struct FeeInvoiceDirectDebit::Header {
    qint64 id = 0;
    long kundenId = 0;
    QVariant rechNr{};
    int bank = 0;
    QString knr, name1, vorname, str, rechName1, rechVorname, kto, blz;
    QString abrechZeitraum;
    int druckIstTermine = 0;
    int textierung = 0;
    QString monate;
    bool hauptueberpruefungAusweisen = false;
    QVariant zusatztext1, zusatztext2;
    struct Amounts {
        Cents netto, mwst, brutto, bonus, rueckGut, hauptueberpruefung;
        Cents collected() const { return brutto + bonus + rueckGut; }
    } ats, eur;

    FeeInvoiceRemittance::Invoice invoice(bool euro) const {
        const Amounts& a = euro ? eur : ats;
        return {.knr = knr,
                .abrechZeitraum = abrechZeitraum,
                .rechNr = rechNr.toLongLong(),
                .druckIstTermine = druckIstTermine,
                .textierung = textierung,
                .monate = monate,
                .netto = a.netto,
                .mwst = a.mwst,
                .brutto = a.brutto,
                .bonus = a.bonus,
                .hauptueberpruefung = a.hauptueberpruefung,
                .rueckGut = a.rueckGut,
                .hauptueberpruefungAusweisen = hauptueberpruefungAusweisen,
                .zusatztext1 = zusatztext1,
                .zusatztext2 = zusatztext2};
    }
    // The debtor as the bank statement names him, at most 35 characters.
    QString payer() const {
        QString text;
        if (rechName1.isEmpty())
            text = name1 + QLatin1Char(' ') + vorname + QStringLiteral(", ") + str;
        else
            text = rechName1 + QLatin1Char(' ') + rechVorname + QStringLiteral(" (für ") + name1 +
                   QLatin1Char(' ') + vorname + QLatin1Char(')');
        return text.left(35);
    }
};

struct FeeInvoiceDirectDebit::Debit {
    qint64 rgId = 0;
    long kundenId = 0;
    qint64 rechNr = 0;
    int bank = 0;
    LedgerAmount collected{};
    LedgerAmount rueckGut{};
};

FeeInvoiceDirectDebit::FeeInvoiceDirectDebit(clsDatabase& db) : db_(db) {}
FeeInvoiceDirectDebit::~FeeInvoiceDirectDebit() = default;

FeeInvoiceDirectDebit::Outcome FeeInvoiceDirectDebit::Run(const InvoiceOutputSelection& selection,
                                                          bool& designer) {
    Outcome outcome;
    outcome.stopped = true;
    writer_.reset();
    auftrag_ = nullptr;
    ohneBank_.clear();
    debits_.clear();
    arrearsCustomers_.clear();
    if (DirectDebitFile::RefusedForPendingBatch(db_.GetConnection()))
        return outcome;
    const std::optional<QString> where = selection.Where();
    if (!where) {
        tellFeeDebit(InvoiceOutputSelection::NumberRefusedText());
        return outcome;
    }
    const QList<Header> headers = readHeaders(*where);
    if (headers.isEmpty()) {
        tellFeeDebit(LangText{"Die ausgewählten Ausgabekriterien ergeben KEINE Fakturen.",
                              "I criteri di emissione scelti non forniscono alcuna fattura."}
                         .text());
        return outcome;
    }
    QSet<int> banks;
    for (const Header& header : headers)
        banks.insert(header.bank);
    if (banks.size() > 1) {
        tellFeeDebit(
            LangText{"Sie können immer nur Rechnungen für eine Ihrer Banken auf einmal ausgeben. Sie haben "
                     "versucht, Rechnungen von %1 Banken auszugeben.",
                     "È possibile emettere fatture soltanto per una banca alla volta. Ha provato a emettere "
                     "fatture per %1 banche."}
                .text()
                .arg(banks.size()));
        return outcome;
    }
    const int bankId = *banks.begin();

    clsFS firm;
    waehrung_ = firm.Waehrung() == 0 ? 0 : 1;
    const auto detailField = firm.FeldByName(QStringLiteral("Code_Detailpositionen"));
    const int detailCode = detailField ? detailField->Value.toInt() : 0;
    const QString nachlassText =
        clsOption().TextBoxRegistryValue(QStringLiteral("TextNachlass"), QString::fromUtf8("Nachlaß"));
    DirectDebitFile::Schreiber schreiber =
        DirectDebitFile::NeuerSchreiber(db_.GetConnection(), bankId, waehrung_);
    writer_ = std::move(schreiber.writer);
    auftrag_ = schreiber.auftrag;

    // Invoices whose total is not above 0 are marked without a debit;
    // customers without bank details stay unmarked, to be collected once
    // their details are complete.
    QList<qint64> marks;
    for (int i = 0; i < headers.size(); ++i) {
        const Header& header = headers[i];
        if (header.rechNr.isNull())
            continue;
        if (progress)
            progress(feeProgressText(i, int(headers.size()), header.rechNr.toLongLong(), header.name1), i,
                     int(headers.size()));
        // Nothing to collect in the file's currency: marked, not debited.
        if ((waehrung_ == 1 ? header.eur : header.ats).collected() <= Cents()) {
            marks.append(header.id);
            continue;
        }
        if (header.kto.isEmpty() || header.blz.isEmpty()) {
            ohneBank_ += QStringLiteral("\r\n") + header.knr + QLatin1Char(' ') + header.name1;
            continue;
        }
        addDebit(header, detailCode == 1 || detailCode == 3, nachlassText);
        marks.append(header.id);
    }

    if (!debits_.isEmpty()) {
        const std::optional<QString> target = DirectDebitFile::Zieldatei();
        if (!target)
            return outcome;
        const QFileInfo targetInfo(*target);
        writer_->setDateiPfad(QDir::toNativeSeparators(targetInfo.absolutePath() + QLatin1Char('/')));
        writer_->setDateiname(targetInfo.fileName());
        const std::optional<QString> temporary =
            DirectDebitFile::WriteTemporary(*writer_, *target, reportFeeDebitError);
        if (!temporary)
            return outcome;
        if (!book(debits_, marks)) {
            QFile::remove(*temporary);
            return outcome;
        }
        outcome.debits = int(debits_.size());
        outcome.marked = marks;
        if (DirectDebitFile::PutInPlace(*temporary, *target, reportFeeDebitError)) {
            tellFeeDebit(
                LangText{"Die DTA Datei wurde erfolgreich geschrieben. '", "Il file é stato trascritto. '"}
                    .text() +
                writer_->DateiPfad() + writer_->Dateiname() + QLatin1Char('\''));
            Globales::DatentraegerProtokollDrucken(*writer_, designer);
        }
    } else if (!marks.isEmpty()) {
        if (!book({}, marks))
            return outcome;
        outcome.marked = marks;
    }
    outcome.stopped = false;

    if (!ohneBank_.isEmpty())
        tellFeeDebit(
            LangText{"Bei folgenden Kunden war entweder die Bankleitzahl oder die Kontonummer nicht "
                     "ausgefüllt. Diese Rechnungen wurden NICHT auf den Datenträger überspielt!",
                     "Per i seguenti clienti mancano o le coordinate bancarie o il numero di conto. Le "
                     "fatture non sono state registrate su supporto dati!"}
                .text() +
            QStringLiteral("\r\n") + ohneBank_);
    if (!arrearsCustomers_.isEmpty())
        tellFeeDebit(QStringLiteral("Bei %1 Kunden wurden Guthaben/Rückstände berücksichtigt.")
                         .arg(arrearsCustomers_.size()));
    return outcome;
}

QList<FeeInvoiceDirectDebit::Header> FeeInvoiceDirectDebit::readHeaders(const QString& where) {
    QList<Header> headers;
    const RecordsetPtr rows = db_.GetConnection().Execute(
        QStringLiteral(
            "SELECT RG.*, DS.KNR, DS.Name1, DS.Vorname, DS.Str, DS.RechName1, DS.RechVorname, DS.BLZ, "
            "DS.KTO FROM DS INNER JOIN RG ON DS.ID = RG.RGKundenNr ") +
        where + QStringLiteral(" ORDER BY RG.RGRechNr;"));
    for (; !rows->Eof(); rows->MoveNext()) {
        const auto text = [&rows](const char* column) {
            return rows->Value(QString::fromLatin1(column)).toString().trimmed();
        };
        const auto value = [&rows](const QString& column) { return rows->Value(column); };
        Header h;
        h.id = value(QStringLiteral("ID")).toLongLong();
        h.kundenId = value(QStringLiteral("RGKundenNr")).toInt();
        h.rechNr = value(QStringLiteral("RGRechNr"));
        h.bank = value(QStringLiteral("RGBank")).toInt();
        h.knr = text("KNR");
        h.name1 = text("Name1");
        h.vorname = text("Vorname");
        h.str = text("Str");
        h.rechName1 = text("RechName1");
        h.rechVorname = text("RechVorname");
        h.kto = text("KTO");
        h.blz = text("BLZ");
        h.abrechZeitraum = value(QStringLiteral("RGAbrechZeitraum")).toString();
        h.druckIstTermine = value(QStringLiteral("RGDruckIstTermine")).toInt();
        h.textierung = value(QStringLiteral("RGTextierung")).toInt();
        h.monate = value(QStringLiteral("RGMonate")).toString();
        h.hauptueberpruefungAusweisen = value(QStringLiteral("RGHauptueberpruefungAusweisen")).toInt() != 0;
        h.zusatztext1 = value(QStringLiteral("RGZusatztext1"));
        h.zusatztext2 = value(QStringLiteral("RGZusatztext2"));
        for (const QString& currency : {QStringLiteral("ATS"), QStringLiteral("EUR")}) {
            Header::Amounts& a = currency == QLatin1String("ATS") ? h.ats : h.eur;
            a.netto = feeMoney(value(QStringLiteral("RGNetto") + currency));
            a.mwst = feeMoney(value(QStringLiteral("RGMwSt") + currency));
            a.brutto = feeMoney(value(QStringLiteral("RGBrutto") + currency));
            a.bonus = feeMoney(value(QStringLiteral("RGBonus") + currency));
            a.rueckGut = feeMoney(value(QStringLiteral("RGRueckGut") + currency));
            a.hauptueberpruefung = feeMoney(value(QStringLiteral("RGHauptueberpruefung") + currency));
        }
        headers.append(h);
    }
    return headers;
}

QList<FeeInvoiceRemittance::Line> FeeInvoiceDirectDebit::readLines(const Header& header) {
    // By date the lines are listed in their order, each date on its own;
    // otherwise by group and service number.
    const bool byDate = header.druckIstTermine == 1;
    const bool summed = header.druckIstTermine == 0 || header.druckIstTermine == 2 || byDate;
    const QString identity = QStringLiteral("RGDET_Gruppe, RGDET_LNR, RGDET_LfdNr, RGDET_Bauarttext, "
                                            "RGDET_Preislistetext, RGDET_PreislisteTariftext, RGDET_Zeile") +
                             (byDate ? QStringLiteral(", RGDet_Datum") : QString());
    const QString sql =
        summed ? QStringLiteral("SELECT ") + identity +
                     QStringLiteral(
                         ", Sum(RGDET_Menge) AS Menge, Sum(RGDET_Betrag) AS Betrag, "
                         "Sum(RGDET_Haupueberpruefung) AS Haupt FROM RGDetail WHERE IDRG = %1 GROUP BY ")
                         .arg(header.id) +
                     identity +
                     (byDate ? QStringLiteral(" ORDER BY RGDET_Zeile")
                             : QStringLiteral(" ORDER BY RGDET_Gruppe, RGDET_LNR, RGDET_Zeile"))
               : QStringLiteral(
                     "SELECT RGDET_Gruppe, RGDET_LNR, RGDET_Bauarttext, RGDET_Preislistetext, "
                     "RGDET_PreislisteTariftext, RGDet_Datum, RGDET_Menge AS Menge, RGDET_Betrag AS "
                     "Betrag, RGDET_Haupueberpruefung AS Haupt FROM RGDetail WHERE IDRG = %1 ORDER BY "
                     "RGDET_Zeile")
                     .arg(header.id);
    QList<FeeInvoiceRemittance::Line> lines;
    for (const RecordsetPtr rows = db_.GetConnection().Execute(sql); !rows->Eof(); rows->MoveNext()) {
        const auto value = [&rows](const char* column) { return rows->Value(QString::fromLatin1(column)); };
        lines.append({.gruppe = value("RGDET_Gruppe"),
                      .lnr = value("RGDET_LNR").toString(),
                      .bauarttext = value("RGDET_Bauarttext"),
                      .preislistetext = value("RGDET_Preislistetext"),
                      .tariftext = value("RGDET_PreislisteTariftext"),
                      .datum = byDate || !summed ? value("RGDet_Datum").toDate() : QDate(),
                      .menge = value("Menge").toDouble(),
                      .betrag = feeMoney(value("Betrag")),
                      .hauptueberpruefung = feeMoney(value("Haupt"))});
    }
    return lines;
}

void FeeInvoiceDirectDebit::addDebit(const Header& header, bool detail, const QString& nachlassText) {
    const bool euro = waehrung_ == 1;
    const Header::Amounts& amounts = euro ? header.eur : header.ats;
    DirDebLastschriften& debits = auftrag_->Lastschriften();
    DirDebLastschrift& debit =
        debits.Add(QStringLiteral("#%1").arg(debits.Count()), amounts.collected(), waehrung_,
                   header.abrechZeitraum, header.kto, header.payer(), header.knr, header.blz);
    const QList<FeeInvoiceRemittance::Line> lines =
        detail ? readLines(header) : QList<FeeInvoiceRemittance::Line>{};
    const QStringList texts = FeeInvoiceRemittance::Lines(
        header.invoice(euro), lines, {.detail = detail, .euro = euro, .nachlassText = nachlassText});
    for (int i = 0; i < texts.size(); ++i)
        debit.Textzeilen().Add(QStringLiteral("#%1").arg(i + 1), texts[i]);
    debits_.append({.rgId = header.id,
                    .kundenId = header.kundenId,
                    .rechNr = header.rechNr.toLongLong(),
                    .bank = header.bank,
                    .collected = {header.eur.collected(), header.ats.collected()},
                    .rueckGut = {header.eur.rueckGut, header.ats.rueckGut}});
}

bool FeeInvoiceDirectDebit::book(const QList<Debit>& debits, const QList<qint64>& marks) {
    const QDate today = Clock::today();
    const QString text = QString(QStringLiteral("Datenträger Ref.") + auftrag_->Referenz()).left(40);
    QSet<long> arrears;
    const bool booked = DirectDebitFile::BookInOneTransaction(
        db_,
        [&](LedgerPosting& posting, Connection& connection) {
            for (const Debit& d : debits) {
                RecordsetPtr items = connection.Execute(
                    QStringLiteral(
                        "SELECT ID FROM OP WHERE KundenNr = %1 AND BelegNr = %2 AND BelegArt = 'RR'")
                        .arg(d.kundenId)
                        .arg(d.rechNr));
                for (; !items->Eof(); items->MoveNext())
                    posting.SettleByPayment(items->Value(0).toLongLong(), today);
                // The arrears or credit collected with the invoice balances
                // the older items, so they are not dunned again.
                if (!d.rueckGut.EUR.isZero() || !d.rueckGut.ATS.isZero()) {
                    posting.AddOpenItem({.KundenNr = d.kundenId,
                                         .BelegDatum = today,
                                         .BelegNr = d.rechNr,
                                         .BelegArt = LedgerCode::EB,
                                         .Zahlung = d.rueckGut,
                                         .ZahlDatum = today});
                    arrears.insert(d.kundenId);
                }
                posting.AddSheetLine({.KundenNr = d.kundenId,
                                      .BelegDatum = today,
                                      .BelegNr = d.rechNr,
                                      .BelegArt = LedgerCode::EB,
                                      .Betrag = -d.collected,
                                      .RechNr = QString::number(d.rechNr),
                                      .RunningNumber = true},
                                     JournalEntry{.Herkunft = LedgerCode::OriginDirectDebit,
                                                  .Art = LedgerCode::KindFee,
                                                  .BankNr = d.bank,
                                                  .BuchungsText = text,
                                                  .Buchungsdatum = today});
            }
            for (qsizetype at = 0; at < marks.size(); at += kFeeMarksPerStatement)
                connection.Execute(feeMarkStatement(marks.mid(at, kFeeMarksPerStatement)));
        },
        reportFeeDebitError);
    if (booked)
        arrearsCustomers_ = arrears;
    return booked;
}
