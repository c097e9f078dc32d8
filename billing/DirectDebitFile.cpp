#include "billing/DirectDebitFile.h"

#include "billing/DirDebAuftrag.h"
#include "billing/DirDebWriter.h"
#include "core/base/AppPath.h"
#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/settings/clsOption.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "ledger/JournalPage.h"
#include "ledger/LedgerPosting.h"
#include "services/TransactionScope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace DirectDebitFile {

namespace {

const QString kFileTitle = QStringLiteral("Ruvol 7100");

void warnAboutFile(const LangText& text, const QString& tail) {
    Globales::ShowMessage(text.text() + tail, MsgStyle::Exclamation, kFileTitle);
}

QString fileOption(const char* key, const char* fallback) {
    return clsOption().TextBoxRegistryValue(QString::fromLatin1(key), QString::fromUtf8(fallback));
}

bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

bool RefusedForPendingBatch(Connection& connection) {
    if (!LedgerPosting::BookingBatchPending(connection))
        return false;
    Globales::ShowMessage(
        QStringLiteral("Sie können NICHT mit dem Ausbuchen fortfahren, bitte wechseln Sie in die "
                       "Kundenbuchhaltung und lösen Sie den Stapel dort auf!"),
        MsgStyle::Information, kFileTitle);
    return true;
}

QString Zielordner() {
    const QString stored = fileOption("DTADateiPfad", "C:\\").trimmed();
    if (stored.isEmpty() || stored.compare(QStringLiteral("C:\\"), Qt::CaseInsensitive) == 0 ||
        stored.compare(QStringLiteral("C:"), Qt::CaseInsensitive) == 0)
        return Globales::AppPath();
    return QDir::fromNativeSeparators(stored);
}

std::optional<QString> Zieldatei() {
    const QString folder = Zielordner();
    const QString name = fileOption("DTADateiname", "DTAus.txt").trimmed();
    if (!isPlainFileName(name)) {
        warnAboutFile({"Der Dateiname der DTA-Datei darf keinen Ordner enthalten: ",
                       "Il nome del file bancario non può contenere una cartella: "},
                      QStringLiteral("'%1'").arg(name));
        return std::nullopt;
    }
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable()) {
        warnAboutFile(
            {"Der Ordner für die DTA-Datei ist nicht vorhanden oder kann nicht beschrieben werden: ",
             "La cartella del file bancario non esiste o non è scrivibile: "},
            QStringLiteral("'%1'").arg(QDir::toNativeSeparators(folder)));
        return std::nullopt;
    }
    const QString target = QDir(folder).filePath(name);
    if (QFileInfo::exists(target) &&
        Globales::AskYesNoDefaultNo(LangText{
            "Die DTA-Datei '%1' ist bereits vorhanden. Sie kann Lastschriften enthalten, die schon gebucht, "
            "aber noch nicht an die Bank übergeben sind. Soll sie trotzdem ersetzt werden?",
            "Il file bancario '%1' esiste già. Può contenere addebiti già registrati ma non ancora "
            "trasmessi alla banca. Sostituirlo comunque?"}
                                        .text()
                                        .arg(QDir::toNativeSeparators(target))) != MsgResult::Yes)
        return std::nullopt;
    return target;
}

bool ConfirmDebits(const DirDebWriter& writer, const QString& target) {
    Cents total;
    bool euro = true;
    for (const DirDebAuftrag& group : writer.Auftraege()) {
        total += group.Summe();
        euro = group.Waehrung() != 0;
    }
    return Globales::AskYesNo(
               LangText{"%1 Lastschriften über %2 %3 werden in die Datei '%4' geschrieben und als bezahlt "
                        "gebucht (Ordner und Name der Datei: Extras - Optionen, Bankeinzug). Fortfahren?",
                        "%1 addebiti per %2 %3 vengono scritti nel file '%4' e registrati come pagati "
                        "(cartella e nome del file: Extra - Opzioni, addebito bancario). Continuare?"}
                   .text()
                   .arg(writer.AnzahlLastschriften())
                   .arg(Globales::Format(total.toDouble(), QStringLiteral("#,##0.00")),
                        euro ? QStringLiteral("EUR") : QStringLiteral("ATS"), QDir::toNativeSeparators(target))) ==
           MsgResult::Yes;
}

Schreiber NeuerSchreiber(Connection& connection, int bankId, int waehrung) {
    auto writer = std::make_unique<DirDebWriter>();
    RecordsetPtr bank = connection.Execute(
        QStringLiteral("SELECT BankKontoNummer, BankBLZ FROM Banken WHERE BankID = %1").arg(bankId));
    if (!bank->Eof()) {
        writer->setKontonummer(bank->Value(QStringLiteral("BankKontoNummer")).toString().trimmed());
        writer->setBankleitzahl(bank->Value(QStringLiteral("BankBLZ")).toString().trimmed());
    }
    writer->setBankKennung(fileOption("DTABankKennung", "ATKENNUNG"));
    writer->setAuftraggeber(fileOption("DTAAuftraggeber", "RFK"));
    writer->setMessageSender(fileOption("DTAMessageSender", "00000000H"));
    writer->setModus(0);
    writer->setBankKontaktAbteilung(fileOption("DTABankKontaktAbteilung", "Keine"));
    writer->setBankKontaktName(fileOption("DTABankKontaktName", "RFK"));
    writer->setBankKontaktTelefon(fileOption("DTABankKontaktTelefon", "0000/000000"));
    writer->setBuchungsreferenz(fileOption("DTABuchungsreferenz", "Rfk-Rechnung"));
    writer->setKennungAbsender(fileOption("DTAKennungAbsender", "RFK"));
    bool whole = false;
    const int seqTyp = fileOption("SEQTyp", "83").trimmed().toInt(&whole);
    writer->setSEQTyp(whole ? seqTyp : 83);

    clsFS firm;
    const auto head = [&firm](const char* column) {
        const auto field = firm.FeldByName(QString::fromLatin1(column));
        return field ? field->Value.toString() : QString();
    };
    DirDebAuftrag& group =
        writer->NeuerAuftrag(QStringLiteral("SCV"), waehrung, head("Firmenkopf1"), head("Firmenkopf2"));
    group.setBankleitzahl(writer->Bankleitzahl());
    group.setKontonummer(writer->Kontonummer());
    group.setWaehrung(waehrung);
    return {.writer = std::move(writer), .auftrag = &group};
}

std::optional<QString> WriteTemporary(const DirDebWriter& writer, const QString& target,
                                      const ErrorReport& report) {
    if (const QString fehler = writer.ContentError(); !fehler.isEmpty()) {
        report(fehler);
        return std::nullopt;
    }
    const QString temporary = target + QStringLiteral(".neu");
    while (true) {
        QFile::remove(temporary);
        QFile file(temporary);
        if (file.open(QIODevice::WriteOnly) && writer.WriteTo(file) && file.flush()) {
            file.close();
            if (file.error() == QFileDevice::NoError)
                return temporary;
        }
        const QString reason = file.errorString();
        file.close();
        QFile::remove(temporary);
        report(reason);
        if (Globales::ShowMessage(QStringLiteral("Soll die Ausgabe erneut versucht werden?"),
                                  MsgStyle::YesNoCancel | MsgStyle::Question, kFileTitle) != MsgResult::Yes)
            return std::nullopt;
    }
}

bool BookInOneTransaction(clsDatabase& db, const std::function<void(LedgerPosting&, Connection&)>& book,
                          const ErrorReport& report) {
    JournalPage page;
    try {
        Connection& connection = db.GetConnection();
        TransactionScope transaction(connection);
        LedgerPosting posting(db, Ledger::Writer::DirectDebit);
        posting.SetJournalPage(page);
        book(posting, connection);
        transaction.commit();
        page.Committed();
        return true;
    } catch (const AppError& error) {
        page.RolledBack();
        clsErrHandler::Report(error);
    } catch (const std::exception& error) {
        page.RolledBack();
        report(QString::fromUtf8(error.what()));
    }
    return false;
}

QHash<LedgerDocument, QList<qint64>>
OpenItemsOf(Connection& connection, const QList<LedgerDocument>& documents, const QString& condition) {
    QSet<LedgerDocument> wanted;
    QList<long> customers;
    for (const LedgerDocument& document : documents) {
        wanted.insert(document);
        customers.append(document.first);
    }
    std::sort(customers.begin(), customers.end());
    customers.erase(std::unique(customers.begin(), customers.end()), customers.end());
    QHash<LedgerDocument, QList<qint64>> items;
    for (qsizetype at = 0; at < customers.size(); at += kIdsPerStatement) {
        QStringList slice;
        for (long customer : customers.mid(at, kIdsPerStatement))
            slice << QString::number(customer);
        for (const RecordsetPtr rows = connection.OpenForwardOnly(
                 QStringLiteral("SELECT ID, KundenNr, BelegNr FROM OP WHERE KundenNr IN (") +
                 slice.join(QLatin1Char(',')) + QStringLiteral(") AND ") + condition);
             !rows->Eof(); rows->MoveNext()) {
            const LedgerDocument document{long(rows->Value(1).toLongLong()), rows->Value(2).toLongLong()};
            if (wanted.contains(document))
                items[document].append(rows->Value(0).toLongLong());
        }
    }
    return items;
}

QSet<long> BookDebits(LedgerPosting& posting, Connection& connection, const QList<Booking>& debits,
                      const BookingKind& kind, const QDate& day) {
    posting.DrawNumbersForRun(int(debits.size()));
    QList<LedgerDocument> documents;
    documents.reserve(debits.size());
    for (const Booking& debit : debits)
        documents.append({debit.kundenId, debit.belegNr});
    const QHash<LedgerDocument, QList<qint64>> items = OpenItemsOf(connection, documents, kind.itemCondition);
    QList<qint64> settled;
    for (const LedgerDocument& document : documents)
        settled.append(items.value(document));
    posting.SettleAllByPayment(settled, day);
    QSet<long> arrears;
    for (const Booking& debit : debits) {
        if (!debit.rueckGut.EUR.isZero() || !debit.rueckGut.ATS.isZero()) {
            posting.AddOpenItem({.KundenNr = debit.kundenId,
                                 .BelegDatum = day,
                                 .BelegNr = debit.belegNr,
                                 .BelegArt = LedgerCode::EB,
                                 .Zahlung = debit.rueckGut,
                                 .ZahlDatum = day});
            arrears.insert(debit.kundenId);
        }
        posting.AddSheetLine({.KundenNr = debit.kundenId,
                              .BelegDatum = day,
                              .BelegNr = debit.belegNr,
                              .BelegArt = LedgerCode::EB,
                              .Betrag = -debit.collected,
                              .RechNr = QString::number(debit.belegNr),
                              .RunningNumber = true},
                             JournalEntry{.Herkunft = LedgerCode::OriginDirectDebit,
                                          .Art = kind.journalArt,
                                          .BankNr = debit.bank,
                                          .BuchungsText = kind.text,
                                          .Buchungsdatum = day});
    }
    return arrears;
}

bool PutInPlace(const QString& temporary, const QString& target, const ErrorReport& report) {
    QFile::remove(target);
    if (QFile::rename(temporary, target))
        return true;
    report(QStringLiteral("Die Buchungen sind gespeichert, die Datei liegt unter '%1'.")
               .arg(QDir::toNativeSeparators(temporary)));
    return false;
}

} // namespace DirectDebitFile
