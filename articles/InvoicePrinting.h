#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class clsAR;
class clsLLVariablen;

// One print of an immediate invoice as one of its five kinds, through the
// report form of the kind. An invoice or a credit note gets its number
// before the print (the number it holds, else a new one, which stays with
// the document whatever the print does), and when the office confirms that
// it came out (or it went as e-mail) it is booked. The other kinds print
// without a number.
namespace InvoicePrinting {

enum class Kind { Rechnung, Gutschrift, Lieferschein, Kostenvoranschlag, Angebot };

// By the print menu's key ("RECH", "GUT", "LIEF", "KOST", "ANBO").
std::optional<Kind> KindOfKey(const QString& key);
QString FormKey(Kind kind);
QString Formularart(Kind kind);
bool Numbered(Kind kind);

// What goes to the report engine.
struct Job {
    QString project;
    QString formKey;
    QString sql;
    qint64 documentId = 0;
    clsLLVariablen* variables = nullptr;
    bool preview = true;
    bool email = false;
    bool mailDialog = false;
    bool design = false;
};
// The engine's answer: 0 when the document reached its medium.
using Printer = std::function<qint32(const Job& job)>;
// Replaces the printer (the report engine unless replaced); returns the one
// before.
Printer Install(Printer printer);

struct Options {
    Kind kind = Kind::Rechnung;
    bool email = false;
    bool design = false;
    // Arrears or credit taken into invoices and credit notes up to this
    // date; invalid: none.
    QDate arrearsUntil{};
    bool kopfDrucken = false;
};

enum class Outcome { NotPrinted, Printed, Designed, Booked };

// Prints the current document of the object (which must be stored). Every
// print action marks the object changed.
Outcome Run(clsAR& document, const Options& options);

} // namespace InvoicePrinting
