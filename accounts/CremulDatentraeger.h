#pragma once

#include "accounts/CremulNachricht.h"
#include "core/util/Cents.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct EdifactSegment;
class EdifactSegmentReader;

// A bank credit-advice file (UN/EDIFACT CREMUL) as read: the interchange's
// header values, its messages and their payments, each in file order. What
// is read and checked is described in CREMUL_FORMAT.md beside this file.
class CremulDatentraeger {
public:
    // Files beyond this size are refused unread.
    static constexpr qint64 kMaxFileSize = 64ll * 1024 * 1024;

    // Reads and checks the file; false with Fehler() set when it cannot be
    // read or a check fails, and then no value is kept.
    bool Laden(const QString& path);
    // Reads the file again before it is posted; false with Fehler() set when
    // it changed since Laden or no file was read.
    bool Einlesen();
    // The same check on a file's content (the reading and the fuzzing use it).
    bool LadenAusDaten(const QByteArray& data);

    QString Fehler() const { return fehler_; }
    QString Pfad() const { return pfad_; }

    QString Absender() const { return absender_; }
    QString Empfaenger() const { return empfaenger_; }
    QString Datum() const { return datum_; }
    QString Uhrzeit() const { return uhrzeit_; }
    QString InterchangeNr() const { return interchangeNr_; }
    QString Bankreferenz() const { return bankreferenz_; }
    Cents Gesamtsumme() const { return gesamtsumme_; }
    int AnzahlBuchungszeilen() const { return anzahlBuchungszeilen_; }
    const QList<CremulNachricht>& Nachrichten() const { return nachrichten_; }
    // What the file holds, as 64 hexadecimal digits: its sender, and each
    // message's date and each payment's amount, currency, payer account and
    // bank and references in file order. Two files of one sender and
    // interchange number differ here when their payments differ, while the
    // same file written otherwise (line breaks, service string advice) does
    // not. Empty when no file was read.
    QString ContentDigest() const { return contentDigest_; }

private:
    struct PaymentGroup;
    struct LineGroup;
    bool parse(const QString& text);
    bool readHeader(const EdifactSegment& unb);
    bool readMessages(EdifactSegmentReader& reader, EdifactSegment& segment);
    bool readMessage(EdifactSegmentReader& reader, EdifactSegment& segment);
    bool readPaymentSegment(const EdifactSegment& segment, PaymentGroup& group);
    bool readLineDate(const EdifactSegment& segment, LineGroup& line);
    bool finishPayment(PaymentGroup& group, const LineGroup& line, CremulNachricht& message);
    bool refuse(const EdifactSegment& segment, const QString& reason);
    bool refuse(const QString& reason);
    void clear();
    QString digestOfContent() const;

    QString pfad_;
    QByteArray hash_;
    QString contentDigest_;
    QString fehler_;
    QString absender_;
    QString empfaenger_;
    QString datum_;
    QString uhrzeit_;
    QString interchangeNr_;
    QString bankreferenz_;
    Cents gesamtsumme_{};
    int anzahlBuchungszeilen_ = 0;
    QList<CremulNachricht> nachrichten_;
    QString syntax_;
    bool syntaxAscii_ = false;
    int messageCount_ = 0;
    QString firstDocumentNumber_;
};
