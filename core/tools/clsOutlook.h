#pragma once

#include <QString>

// Passes one customer on to the desktop's address book as a vCard file: the
// card is written to the folder "Kontakte" of the program folder under the
// customer number (so the same customer replaces his earlier card) and
// opened with the program the desktop associates with contacts.
class clsOutlook {
public:
    void SetKNR(const QString& v) { KNR = v; }
    void SetAnrede(const QString& v) { Anrede = v; }
    void SetVorname(const QString& v) { Vorname = v; }
    void SetNachname(const QString& v) { Nachname = v; }
    void SetStrasse(const QString& v) { Strasse = v; }
    void SetPLZ(const QString& v) { PLZ = v; }
    void SetOrt(const QString& v) { Ort = v; }
    void SetTelefon1(const QString& v) { Telefon1 = v; }
    void SetTelefon2(const QString& v) { Telefon2 = v; }
    void SetTelefon3(const QString& v) { Telefon3 = v; }
    void SetTelefax(const QString& v) { Telefax = v; }
    void SeteMail(const QString& v) { eMail = v; }

    // Writes and opens the card; false after a write error was reported.
    bool OutlookAdresse();

    // The vCard (version 3.0) text of the contact, lines ended by CR LF.
    QString VCard() const;
    // Where OutlookAdresse writes the card.
    QString CardFile() const;

private:
    QString KNR, Anrede, Vorname, Nachname, Strasse, PLZ, Ort, Telefon1, Telefon2, Telefon3, Telefax, eMail;
};
