#pragma once

#include "billing/DirDebAuftrag.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <deque>

class QIODevice;

// Writes one direct-debit file: an EDIFACT DIRDEB interchange with one order
// group per creditor account and one debit per invoice. A caller sets the
// firm's identifiers, opens the order groups, adds the debits with their
// remittance lines and writes it to a device (the collection's file,
// DirectDebitFile). DIRDEB.md describes the file.
class DirDebWriter {
public:
    // The interchange's reference and the message date come from the moment
    // given (the program's clock by default).
    DirDebWriter();
    explicit DirDebWriter(const QDateTime& moment);
    // The order groups hand out references to themselves and their debits.
    DirDebWriter(const DirDebWriter&) = delete;
    DirDebWriter& operator=(const DirDebWriter&) = delete;

    // 0 for a production file; any other value marks the interchange as a test.
    void setModus(int modus) { modus_ = modus; }
    // The kind of debit agreed with the bank (82 or 83), written with each debit.
    void setSEQTyp(int seqTyp) { seqTyp_ = seqTyp; }
    void setMessageSender(const QString& text) { messageSender_ = text; }
    void setBankleitzahl(const QString& blz) { bankleitzahl_ = blz; }
    QString Bankleitzahl() const { return bankleitzahl_; }
    void setAuftraggeber(const QString& text) { auftraggeber_ = text; }
    void setKontonummer(const QString& konto) { kontonummer_ = konto; }
    QString Kontonummer() const { return kontonummer_; }
    void setKennungAbsender(const QString& text) { kennungAbsender_ = text; }
    void setBankKennung(const QString& text) { bankKennung_ = text; }
    void setBankKontaktName(const QString& text) { bankKontaktName_ = text; }
    void setBuchungsreferenz(const QString& text) { buchungsreferenz_ = text; }
    void setBankKontaktAbteilung(const QString& text) { bankKontaktAbteilung_ = text; }
    void setBankKontaktTelefon(const QString& text) { bankKontaktTelefon_ = text; }

    // A new order group; it is also the last of Auftraege().
    DirDebAuftrag& NeuerAuftrag(const QString& geschaeftsart, int waehrung, const QString& adresszeile1,
                                const QString& adresszeile2);
    const std::deque<DirDebAuftrag>& Auftraege() const { return auftraege_; }
    // The number of debits in all groups.
    int AnzahlLastschriften() const;

    // The folder (with or without a closing separator) and the name of the
    // file the collection wrote, for what the run says of it.
    void setDateiPfad(const QString& pfad) { dateiPfad_ = pfad; }
    QString DateiPfad() const { return dateiPfad_; }
    void setDateiname(const QString& name) { dateiname_ = name; }
    QString Dateiname() const { return dateiname_; }

    // The interchange as it would be written; empty with *fehler set when the
    // content cannot be written (no debit, an amount that is not positive, a
    // missing bank account ...).
    QByteArray Nachricht(QString* fehler) const;
    // Why the content cannot be written; empty when it can.
    QString ContentError() const;
    // Writes the interchange to the device a piece at a time, without
    // holding it whole; the content must have no ContentError. False when
    // the device refused (its errorString tells why).
    bool WriteTo(QIODevice& device) const;

    QString Austauschreferenz() const { return austauschreferenz_; }
    QDateTime Zeitpunkt() const { return moment_; }
    int Modus() const { return modus_; }
    int SEQTyp() const { return seqTyp_; }
    QString MessageSender() const { return messageSender_; }
    QString Auftraggeber() const { return auftraggeber_; }
    QString KennungAbsender() const { return kennungAbsender_; }
    QString BankKennung() const { return bankKennung_; }
    QString BankKontaktName() const { return bankKontaktName_; }
    QString Buchungsreferenz() const { return buchungsreferenz_; }
    QString BankKontaktAbteilung() const { return bankKontaktAbteilung_; }
    QString BankKontaktTelefon() const { return bankKontaktTelefon_; }

private:
    QDateTime moment_;
    QString austauschreferenz_;
    int modus_ = 0;
    int seqTyp_ = 83;
    QString messageSender_, bankleitzahl_, auftraggeber_, kontonummer_, kennungAbsender_, bankKennung_,
        bankKontaktName_, buchungsreferenz_, bankKontaktAbteilung_, bankKontaktTelefon_;
    std::deque<DirDebAuftrag> auftraege_;
    QString dateiPfad_, dateiname_;
};
