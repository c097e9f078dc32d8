#pragma once

#include "dunning/JournalSelection.h"

#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

class DateInput;
class DesignerChord;
class KeyPreview;
class QAction;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class Recordset;
class clsLLDesign;
struct PrintRequest;

// Prints and exports the booking journal: the booking journal and the
// tax-advisor journal (which can mark the lines they printed), the totals
// journal, and a tab-separated export of the selected lines.
class frmJournalDruck : public QWidget {
    Q_OBJECT
public:
    // How a print reaches the report engine; tests install their own. The
    // opener reads the print's rows as the engine does. Returns the engine's
    // result (0 printed) and whether it went to the preview.
    struct PrintOutcome {
        int result = -1;
        bool preview = false;
    };
    using RowOpener = std::function<std::unique_ptr<Recordset>(const QString& sql)>;
    using Printer = std::function<PrintOutcome(clsLLDesign& design, PrintRequest& request, const RowOpener& open)>;
    static Printer SetPrinter(Printer printer);

    explicit frmJournalDruck(QWidget* parent = nullptr);
    ~frmJournalDruck() override;

    JournalChoice Choice() const;
    // Sets the two dates of the date range by a period option (0 to 6).
    void ZeitraumGewaehlt(int option);

    void JournalDrucken();
    void SteuerberaterjournalDrucken();
    void SummenjournalDrucken();
    void JournalExportieren();

    QAction* button(const QString& key) const { return buttons_.value(key); }
    DesignerChord& designer() { return *designer_; }

    QRadioButton* optSelektion[6] = {};
    QRadioButton* optZeitraum[7] = {};
    QLineEdit* txtAbJournalzeile = nullptr;
    QLineEdit* txtVonJournalzeile = nullptr;
    QLineEdit* txtBisJournalzeile = nullptr;
    DateInput* dtpAbDatum = nullptr;
    DateInput* dtpVonDatum = nullptr;
    DateInput* dtpBisDatum = nullptr;
    QLineEdit* txtRechNrVon = nullptr;
    QLineEdit* txtRechNrBis = nullptr;
    QDateEdit* dtpJahr = nullptr;
    QCheckBox* chkAlsGedruckt = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    bool datesTyped();
    QWidget* buildToolbar();
    bool handleKey(QKeyEvent& key);
    // Prints (or opens the designer on) a journal; returns the journal line
    // numbers printed when the print reached a real medium and marking was
    // asked for.
    QList<qint64> print(const QString& formKey, const QString& sql, const JournalCondition* variables,
                        bool collectLines);
    void mark(const QList<qint64>& lines);

    QHash<QString, QAction*> buttons_;
    DesignerChord* designer_ = nullptr;
    KeyPreview* keys_ = nullptr;
};
