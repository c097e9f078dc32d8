/*
 * Collects the output medium, the number of copies and the printer before a print. The constructor
 * builds the form first and then passes its arguments through the same setters that callers use,
 * so both get the same fallbacks. The print dialog starts from the current values and, when
 * accepted, writes its choices back through those setters. The results are read from the widgets
 * and the stored printer name.
 */
#include "reports/PrintOptionsDialog.h"

#include "core/ui/Interaction.h"
#include "core/base/ProcessValues.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>

PrintOptionsDialog::PrintOptionsDialog(const QString& title, const QString& medium, int copies,
                                       QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    // The widgets are created without a parent; adding their rows to the form layout hands them to
    // this dialog, which deletes them.
    medium_ = new QComboBox;
    medium_->addItem(QString::fromUtf8(Globales::Lang("Vorschau", "Anteprima")), QStringLiteral("PRV"));
    medium_->addItem(QString::fromUtf8(Globales::Lang("Drucker", "Stampante")), QStringLiteral("PRN"));
    medium_->addItem(QString::fromUtf8(Globales::Lang("PDF-Datei", "File PDF")), QStringLiteral("PDF"));
    copies_ = new QSpinBox;
    copies_->setRange(1, 999);
    printer_ = new QLabel;
    auto* choose = new QPushButton(QString::fromUtf8(Globales::Lang("Drucker...", "Stampante...")));
    connect(choose, &QPushButton::clicked, this, &PrintOptionsDialog::choosePrinter);
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(printer_, 1);
    printerRow->addWidget(choose);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Qt's own button captions are English unless a translator is loaded.
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(QString::fromUtf8(Globales::Lang("Abbrechen", "Annulla")));
    auto* form = new QFormLayout(this);
    form->addRow(QString::fromUtf8(Globales::Lang("Ausgabe:", "Uscita:")), medium_);
    form->addRow(QString::fromUtf8(Globales::Lang("Exemplare:", "Copie:")), copies_);
    form->addRow(QString::fromUtf8(Globales::Lang("Drucker:", "Stampante:")), printerRow);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The medium can be selected only now that the combo box holds its entries.
    setMedium(medium);
    setCopies(copies);
    setPrinterName(QString());
}

// With an empty name the label shows the system's default printer, while the stored name stays
// empty.
void PrintOptionsDialog::setPrinterName(const QString& name) {
    printerName_ = name;
    printer_->setText(name.isEmpty() ? QPrinterInfo::defaultPrinterName() : name);
}

void PrintOptionsDialog::choosePrinter() {
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName_.isEmpty())
        printer.setPrinterName(printerName_);
    printer.setCopyCount(copies());
    // Cancelling leaves printer, copies and medium untouched.
    if (!Interaction::current().printDialog(printer, windowTitle()))
        return;
    setPrinterName(printer.printerName());
    setCopies(printer.copyCount());
    // Accepting a printer also switches the output to it, even if preview or PDF was selected
    // before.
    setMedium(QStringLiteral("PRN"));
}

QString PrintOptionsDialog::medium() const {
    return medium_->currentData().toString();
}

void PrintOptionsDialog::setMedium(const QString& medium) {
    // Only the first three letters count, in either case: "pdf-a" finds "PDF". An unknown or empty
    // medium gives index -1 and falls back to the first entry, the preview.
    const int index = medium_->findData(medium.left(3).toUpper());
    medium_->setCurrentIndex(index < 0 ? 0 : index);
}

int PrintOptionsDialog::copies() const {
    return copies_->value();
}
void PrintOptionsDialog::setCopies(int copies) {
    // Zero and negative counts become 1; the spin box's range cuts 1500 down to 999.
    copies_->setValue(qMax(1, copies));
}
