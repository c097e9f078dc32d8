/*
 * Asks in a modal dialog whether an action on a recurring appointment means the single appointment
 * or its series. askForOccurrence fills the inputs and calls ask, which prepares the texts, runs
 * the dialog and reports whether OK was pressed. The choice is written back to m_bOcurrence only
 * on OK, so that field is both the preset and the answer.
 */
#include "calendar/frmOccurrenceSeriesChooser.h"

#include "core/ui/Interaction.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmOccurrenceSeriesChooser::frmOccurrenceSeriesChooser(QWidget* parent) : QDialog(parent) {
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("frmOccurrenceSeriesChooser"));
    setWindowTitle(QStringLiteral("Wiederkehrenden Termin öffnen"));
    auto* layout = new QVBoxLayout(this);
    txtDescription = new QLabel(this);
    txtAction = new QLabel(this);
    optOccurrence = new QRadioButton(this);
    optSeries = new QRadioButton(this);
    layout->addWidget(txtDescription);
    layout->addWidget(txtAction);
    layout->addWidget(optOccurrence);
    layout->addWidget(optSeries);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    // The results are stored before accept, which ends the modal run the caller is waiting for.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        m_bOK = true;
        m_bOcurrence = optOccurrence->isChecked();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        m_bOK = false;
        reject();
    });
}

// Has to run before each showing, as the texts depend on the inputs. Resetting m_bOK makes closing
// the window without a button count as Cancel.
void frmOccurrenceSeriesChooser::prepare() {
    const QString verb = m_bDeleteRequest ? QStringLiteral("löschen") : QStringLiteral("öffnen");
    txtAction->setText(QStringLiteral("Möchten Sie nur diesen Termin oder die Terminserie ") + verb + '?');
    optOccurrence->setText(QStringLiteral("Diesen Termin ") + verb);
    optSeries->setText(QStringLiteral("Die Terminserie ") + verb);
    m_bOK = false;
    txtDescription->setText('\'' + m_strEventSubject + QStringLiteral("' ist eine Terminserie."));
    // The two radio buttons share a parent and exclude each other; checking one unchecks the
    // other.
    optOccurrence->setChecked(m_bOcurrence);
    optSeries->setChecked(!m_bOcurrence);
}

std::optional<bool> frmOccurrenceSeriesChooser::askForOccurrence(QWidget* parent, const QString& subject,
                                                                  bool deleteRequest) {
    frmOccurrenceSeriesChooser chooser(parent);
    chooser.m_bDeleteRequest = deleteRequest;
    chooser.m_bOcurrence = true;
    chooser.m_strEventSubject = subject;
    if (!chooser.ask())
        return std::nullopt;
    return chooser.m_bOcurrence;
}

bool frmOccurrenceSeriesChooser::ask() {
    prepare();
    Interaction::current().runModal(*this);
    return m_bOK;
}

void frmOccurrenceSeriesChooser::showEvent(QShowEvent* event) {
    Globales::RestoreWindowPos(this);
    QDialog::showEvent(event);
}

// OK, Cancel and Escape all pass through done, so the position is saved here whichever way the
// dialog ends.
void frmOccurrenceSeriesChooser::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
