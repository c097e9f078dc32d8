#pragma once

#include "core/db/Recordset.h"

#include <QList>
#include <QString>
#include <functional>

class Connection;
class clsLLDesign;
struct PrintRequest;

// The output of existing dunning letters through the report engine, and the
// marking of what was printed: A4 letters as one list job, slips for A4
// letters as one card job, payment slips as one job per letter (the print
// options shown for the first, the later ones going to the medium chosen
// there; a preview ends the output after the first letter). The letters
// marked are exactly those printed, by the IDs the print read, so a letter
// another workstation adds meanwhile stays unmarked. A print that marks runs
// on one workstation at a time; another is refused while it runs. A selection
// without letters prints nothing and says why instead of failing the print.
class LetterOutput {
public:
    struct Request {
        int output = 0; // ReminderLetters::Output
        QString formKey{};
        QString where{}; // the selection, " WHERE ..."
        bool preview = false;
        bool designer = false;
        bool marking = true;
        // The single-customer windows mark letters that went to the preview too.
        bool markAfterPreview = false;
        // Why the selection holds no letter, in words; without it a general text.
        std::function<QString(Connection&)> whyEmpty{};
    };

    struct Outcome {
        int printed = 0;        // prints that reached their medium
        int letters = 0;        // the letters in them (the preview counts)
        QList<qint64> marked{}; // Mahnung.ID of the letters marked
        bool designerOpened = false;
        bool failed = false; // a print returned non-zero, or the form is missing
        bool refused = false; // another workstation prints letters (told)
        // Why nothing was printed: the selection held no letter; empty when it held some.
        QString emptyReason{};
    };

    // How a print reaches the report engine; tests install their own. The
    // opener reads the print's rows as the engine does.
    enum class Call { List, Card, Design, DesignCard };
    struct PrintOutcome {
        int result = -1;
        bool preview = false; // the medium chosen was the preview
    };
    using RowOpener = std::function<RecordsetPtr(const QString& sql)>;
    using Printer = std::function<PrintOutcome(clsLLDesign& design, PrintRequest& request, Call call,
                                               bool optionsDialog, const RowOpener& open)>;
    static Printer SetPrinter(Printer printer);

    static Outcome Print(const Request& request);
};
