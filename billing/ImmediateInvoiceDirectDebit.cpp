#include "billing/ImmediateInvoiceDirectDebit.h"

#include "billing/DatentraegerProtokoll.h"
#include "billing/DirDebWriter.h"
#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/settings/clsOption.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "ledger/JournalPage.h"
#include "ledger/LedgerPosting.h"
#include "services/TransactionScope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace ImmediateInvoiceVouchers;

namespace {

const QString kDebitTitle = QStringLiteral("Ruvol 7100");

void warnDebit(const LangText& text, const QString& tail = {}) {
    Globales::ShowMessage(text.text() + tail, MsgStyle::Exclamation, kDebitTitle);
}

void informDebit(const LangText& text, const QString& tail = {}) {
    Globales::ShowMessage(text.text() + tail, MsgStyle::Information, kDebitTitle);
}

const LangText kDebitWriterError{"Beim Schreiben der DTA-Datei ist ein Fehler aufgetreten: ",
                            "Si é verificato un errore nella trascrizione del file: "};

QString debitOption(const char* key, const char* fallback) {
    return clsOption().TextBoxRegistryValue(QString::fromLatin1(key), QString::fromUtf8(fallback));
}

Cents debitMoney(const QVariant& value) {
    return Cents::fromValueOrZero(value);
}

} // namespace

struct ImmediateInvoiceDirectDebit::Document {
    qint64 id = 0;
    qint64 belegNr = 0;
    QDate datum;
    long kundenId = 0;
    QString knr, name1, vorname, str, kto, blz;
    DocumentAmounts ats, eur;

    LedgerAmount collected() const {
        return {eur.rueckGut + eur.endBetrag, ats.rueckGut + ats.endBetrag};
    }
    LedgerAmount rueckGut() const { return {eur.rueckGut, ats.rueckGut}; }
};

ImmediateInvoiceDirectDebit::ImmediateInvoiceDirectDebit(clsDatabase& db) : db_(db) {}
ImmediateInvoiceDirectDebit::~ImmediateInvoiceDirectDebit() = default;

QString ImmediateInvoiceDirectDebit::Zielordner() {
    const QString stored = debitOption("DTADateiPfad", "C:\\").trimmed();
    if (stored.isEmpty() || stored.compare(QStringLiteral("C:\\"), Qt::CaseInsensitive) == 0 ||
        stored.compare(QStringLiteral("C:"), Qt::CaseInsensitive) == 0)
        return Globales::AppPath();
    return QDir::fromNativeSeparators(stored);
}

int ImmediateInvoiceDirectDebit::Run(const Selection& selection, bool& designer) {
    writer_.reset();
    ohneBank_.clear();
    if (refusedForPendingBatch())
        return 0;
    if (!Where(selection)) {
        warnDebit({"Die Rechnungsnummern müssen ganze Zahlen ab 0 sein.",
              "I numeri delle fatture devono essere numeri interi da 0 in su."});
        return 0;
    }
    const auto bank = theOneBank(selection);
    if (!bank)
        return 0;
    const auto target = targetFile();
    if (!target)
        return 0;

    setUpWriter(*bank);
    const QList<Document> debited = addDebits(documents(selection, *bank));
    int written = 0;
    if (writer_->AnzahlLastschriften() > 0) {
        if (const auto temporary = writeTemporary(*target)) {
            if (book(debited, *bank)) {
                QFile::remove(*target);
                if (QFile::rename(*temporary, *target)) {
                    written = writer_->AnzahlLastschriften();
                    informDebit({"Die DTA-Datei wurde erfolgreich geschrieben!", "Il file é stato trascritto!"});
                } else {
                    warnDebit(kDebitWriterError, QStringLiteral("\n\n") +
                                           QStringLiteral("Die Buchungen sind gespeichert, die Datei liegt unter '%1'.")
                                               .arg(QDir::toNativeSeparators(*temporary)));
                }
                Globales::DatentraegerProtokollDrucken(*writer_, designer);
            } else {
                QFile::remove(*temporary);
            }
        }
    }
    if (!ohneBank_.isEmpty())
        informDebit({"Bei folgenden Kunden war entweder die Bankleitzahl oder die Kontonummer nicht ausgefüllt: ",
                "Mancano per i seguenti clienti o le coordinate bancarie o il numero di conto: "},
               ohneBank_);
    return written;
}

bool ImmediateInvoiceDirectDebit::refusedForPendingBatch() {
    // Posting a pending batch would copy its older payment values back over
    // the open items this run settles.
    if (!LedgerPosting::BookingBatchPending(db_.GetConnection()))
        return false;
    Globales::ShowMessage(QStringLiteral("Sie können NICHT mit dem Ausbuchen fortfahren, bitte wechseln Sie in die "
                                         "Kundenbuchhaltung und lösen Sie den Stapel dort auf!"),
                          MsgStyle::Information, kDebitTitle);
    return true;
}

std::optional<int> ImmediateInvoiceDirectDebit::theOneBank(const Selection& selection) {
    const QList<int> banks = DebitBanks(db_.GetConnection(), selection);
    if (banks.isEmpty()) {
        warnDebit({"Es gibt keine Rechnungen, die Ihrer Auswahl entsprechen!",
              "Non esiste alcuna fattura che corrisponde alla scelta!"});
        return std::nullopt;
    }
    if (banks.size() > 1) {
        warnDebit({"Sie haben Rechnungen mit unterschiedlichen Banken ausgewählt. Sie können immer nur DTA-Dateien für eine "
              "Bank erzeugen! Die Erstellung wird jetzt abgebrochen!",
              "Sono state scelte fatture con diverse banche.Possono essere presi in considerazione soltanto i file per "
              "una sola banca. L'esecuzione del comando viene interrotta!"});
        return std::nullopt;
    }
    return banks.first();
}

std::optional<QString> ImmediateInvoiceDirectDebit::targetFile() {
    const QString folder = Zielordner();
    const QString name = debitOption("DTADateiname", "DTAus.txt").trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == QLatin1String(".") || name == QLatin1String("..")) {
        warnDebit({"Der Dateiname der DTA-Datei darf keinen Ordner enthalten: ",
              "Il nome del file bancario non può contenere una cartella: "},
             QStringLiteral("'%1'").arg(name));
        return std::nullopt;
    }
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable()) {
        warnDebit({"Der Ordner für die DTA-Datei ist nicht vorhanden oder kann nicht beschrieben werden: ",
              "La cartella del file bancario non esiste o non è scrivibile: "},
             QStringLiteral("'%1'").arg(QDir::toNativeSeparators(folder)));
        return std::nullopt;
    }
    const QString target = QDir(folder).filePath(name);
    if (QFileInfo::exists(target) &&
        Globales::AskYesNoDefaultNo(
            LangText{"Die DTA-Datei '%1' ist bereits vorhanden. Sie kann Lastschriften enthalten, die schon gebucht, "
                     "aber noch nicht an die Bank übergeben sind. Soll sie trotzdem ersetzt werden?",
                     "Il file bancario '%1' esiste già. Può contenere addebiti già registrati ma non ancora "
                     "trasmessi alla banca. Sostituirlo comunque?"}
                .text()
                .arg(QDir::toNativeSeparators(target))) != MsgResult::Yes)
        return std::nullopt;
    return target;
}

void ImmediateInvoiceDirectDebit::setUpWriter(int bankId) {
    clsFS firm;
    waehrung_ = firm.Waehrung() == 0 ? 0 : 1;
    writer_ = std::make_unique<DirDebWriter>();
    RecordsetPtr bank = db_.GetConnection().Execute(
        QStringLiteral("SELECT BankKontoNummer, BankBLZ FROM Banken WHERE BankID = %1").arg(bankId));
    if (!bank->Eof()) {
        writer_->setKontonummer(bank->Value(QStringLiteral("BankKontoNummer")).toString().trimmed());
        writer_->setBankleitzahl(bank->Value(QStringLiteral("BankBLZ")).toString().trimmed());
    }
    writer_->setBankKennung(debitOption("DTABankKennung", "ATKENNUNG"));
    writer_->setAuftraggeber(debitOption("DTAAuftraggeber", "RFK"));
    writer_->setMessageSender(debitOption("DTAMessageSender", "00000000H"));
    writer_->setModus(0);
    writer_->setBankKontaktAbteilung(debitOption("DTABankKontaktAbteilung", "Keine"));
    writer_->setBankKontaktName(debitOption("DTABankKontaktName", "RFK"));
    writer_->setBankKontaktTelefon(debitOption("DTABankKontaktTelefon", "0000/000000"));
    writer_->setBuchungsreferenz(debitOption("DTABuchungsreferenz", "Rfk-Rechnung"));
    writer_->setKennungAbsender(debitOption("DTAKennungAbsender", "RFK"));
    bool whole = false;
    const int seqTyp = debitOption("SEQTyp", "83").trimmed().toInt(&whole);
    writer_->setSEQTyp(whole ? seqTyp : 83);

    const auto head = [&firm](const char* column) {
        const auto field = firm.FeldByName(QString::fromLatin1(column));
        return field ? field->Value.toString() : QString();
    };
    auftrag_ = &writer_->NeuerAuftrag(QStringLiteral("SCV"), waehrung_, head("Firmenkopf1"), head("Firmenkopf2"));
    auftrag_->setBankleitzahl(writer_->Bankleitzahl());
    auftrag_->setKontonummer(writer_->Kontonummer());
    auftrag_->setWaehrung(waehrung_);
}

QList<ImmediateInvoiceDirectDebit::Document> ImmediateInvoiceDirectDebit::documents(const Selection& selection,
                                                                                     int bankId) {
    Selection debit = selection;
    debit.kind = DirectDebit;
    RecordsetPtr rows = db_.GetConnection().Execute(
        QStringLiteral("SELECT AR.*, DS.KNR, DS.Name1, DS.Vorname, DS.Str, DS.KTO, DS.BLZ") + From(DirectDebit) +
        *Where(debit) + QStringLiteral(" AND (AR.BankID = %1) ORDER BY DS.KNR, AR.Datum, AR.BelegNr").arg(bankId));
    QList<Document> list;
    for (; !rows->Eof(); rows->MoveNext()) {
        const auto text = [&rows](const char* column) {
            return rows->Value(QString::fromLatin1(column)).toString().trimmed();
        };
        Document d;
        d.id = rows->Value(QStringLiteral("ID")).toLongLong();
        d.belegNr = rows->Value(QStringLiteral("BelegNr")).toLongLong();
        d.datum = rows->Value(QStringLiteral("Datum")).toDate();
        d.kundenId = rows->Value(QStringLiteral("KundenID")).toInt();
        d.knr = text("KNR");
        d.name1 = text("Name1");
        d.vorname = text("Vorname");
        d.str = text("Str");
        d.kto = text("KTO");
        d.blz = text("BLZ");
        for (const QString& currency : {QStringLiteral("ATS"), QStringLiteral("EUR")}) {
            DocumentAmounts& a = currency == QLatin1String("ATS") ? d.ats : d.eur;
            a.warenwert = debitMoney(rows->Value(QStringLiteral("Warenwert") + currency));
            a.endBetrag = debitMoney(rows->Value(QStringLiteral("EndBetrag") + currency));
            a.rueckGut = debitMoney(rows->Value(QStringLiteral("RueckGut") + currency));
            for (int i = 1; i <= 3; ++i) {
                const double satz = rows->Value(QStringLiteral("Mwst%1").arg(i)).toDouble();
                if (satz != 0)
                    a.mwst.append({satz, debitMoney(rows->Value(QStringLiteral("Mwst%1Mwst").arg(i) + currency))});
            }
        }
        list.append(d);
    }
    return list;
}

QList<ImmediateInvoiceDirectDebit::Document>
ImmediateInvoiceDirectDebit::addDebits(const QList<Document>& documents) {
    QList<Document> debited;
    int textKey = 0; // runs on over all debits of the file
    for (const Document& d : documents) {
        if (d.kto.isEmpty() || d.blz.isEmpty()) {
            ohneBank_ += QStringLiteral("\r\n") + d.knr + QLatin1Char(' ') + d.name1;
            continue;
        }
        const DocumentAmounts& amounts = waehrung_ == 1 ? d.eur : d.ats;
        const Cents betrag = amounts.rueckGut + amounts.endBetrag;
        // A credit that covers the invoice leaves nothing to collect; the
        // document stays without voucher.
        if (betrag <= Cents())
            continue;
        QString name = d.name1 + QLatin1Char(' ') + d.vorname;
        if (!d.str.isEmpty())
            name += QStringLiteral(", ") + d.str;
        DirDebLastschriften& debits = auftrag_->Lastschriften();
        DirDebLastschrift& debit =
            debits.Add(QStringLiteral("#%1").arg(debits.Count()), betrag, waehrung_,
                       QStringLiteral("Sofortfaktur vom ") + Globales::SQLDate(d.datum), d.kto, name, d.knr, d.blz);
        for (const QString& line : RemittanceLines(amounts, waehrung_ == 1))
            debit.Textzeilen().Add(QStringLiteral("#%1").arg(textKey++), line);
        debited.append(d);
    }
    return debited;
}

std::optional<QString> ImmediateInvoiceDirectDebit::writeTemporary(const QString& target) {
    QString fehler;
    const QByteArray message = writer_->Nachricht(&fehler);
    if (message.isEmpty()) {
        warnDebit(kDebitWriterError, QStringLiteral("\n\n") + fehler);
        return std::nullopt;
    }
    const QString temporary = target + QStringLiteral(".neu");
    while (true) {
        QFile::remove(temporary);
        QFile file(temporary);
        if (file.open(QIODevice::WriteOnly) && file.write(message) == message.size() && file.flush()) {
            file.close();
            if (file.error() == QFileDevice::NoError)
                return temporary;
        }
        const QString reason = file.errorString();
        file.close();
        QFile::remove(temporary);
        warnDebit(kDebitWriterError, QStringLiteral("\n\n") + reason);
        if (Globales::AskYesNo(QStringLiteral("Soll die Ausgabe erneut versucht werden?")) != MsgResult::Yes)
            return std::nullopt;
    }
}

bool ImmediateInvoiceDirectDebit::book(const QList<Document>& debited, int bankId) {
    const QDate today = Clock::today();
    const QString text = QString(QStringLiteral("Datenträger Ref.") + auftrag_->Referenz()).left(40);
    JournalPage page;
    try {
        Connection& connection = db_.GetConnection();
        TransactionScope transaction(connection);
        LedgerPosting posting(db_, Ledger::Writer::DirectDebit);
        posting.SetJournalPage(page);
        for (const Document& d : debited) {
            RecordsetPtr items = connection.Execute(
                QStringLiteral("SELECT ID FROM OP WHERE KundenNr = %1 AND BelegNr = %2 AND BelegArt <> 'EB'")
                    .arg(d.kundenId)
                    .arg(d.belegNr));
            for (; !items->Eof(); items->MoveNext())
                posting.SettleByPayment(items->Value(0).toLongLong(), today);
            // The arrears or credit collected with the invoice: an item that
            // balances the older ones, so they are not dunned again.
            if (!d.rueckGut().EUR.isZero() || !d.rueckGut().ATS.isZero())
                posting.AddOpenItem({.KundenNr = d.kundenId,
                                     .BelegDatum = today,
                                     .BelegNr = d.belegNr,
                                     .BelegArt = LedgerCode::EB,
                                     .Zahlung = d.rueckGut(),
                                     .ZahlDatum = today});
            posting.AddSheetLine({.KundenNr = d.kundenId,
                                  .BelegDatum = today,
                                  .BelegNr = d.belegNr,
                                  .BelegArt = LedgerCode::EB,
                                  .Betrag = -d.collected(),
                                  .RechNr = QString::number(d.belegNr),
                                  .RunningNumber = true},
                                 JournalEntry{.Herkunft = LedgerCode::OriginDirectDebit,
                                              .Art = LedgerCode::KindArticle,
                                              .BankNr = bankId,
                                              .BuchungsText = text,
                                              .Buchungsdatum = today});
            MarkBankbeleg(connection, {d.id});
        }
        transaction.commit();
        page.Committed();
        return true;
    } catch (const AppError& error) {
        page.RolledBack();
        clsErrHandler::Report(error);
    } catch (const std::exception& error) {
        page.RolledBack();
        warnDebit(kDebitWriterError, QStringLiteral("\n\n") + QString::fromUtf8(error.what()));
    }
    return false;
}
