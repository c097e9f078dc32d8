#pragma once

#include "core/db/DatabaseChangeStamp.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <memory>

class clsDatabase;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The information pane: the open, dunnable and collection totals, today's
// and tomorrow's appointments and the unprinted invoices, refreshed every
// minute while the pane is visible, on the button, and soon after the
// company database changed (a payment booked, an appointment added, here or
// at another workstation). Activating an amount opens the dunning list, the
// invoices the invoice output.
class frmPanelInfo : public QWidget {
    Q_OBJECT
public:
    explicit frmPanelInfo(QWidget* parent = nullptr);
    ~frmPanelInfo() override;

    QTreeWidget* ReportControl1 = nullptr;
    QPushButton* cmdAktualisieren = nullptr;
    QTimer tmrAktualisieren;
    // Looks every second whether the company database changed since the
    // figures were read.
    QTimer tmrAenderungen;

    void Aktualisieren();
    // One minute tick: nothing while the pane is hidden.
    void tmrAktualisierenTick();
    // A look for changes: the figures are read again when the database
    // changed, the pane is visible, the last refresh is a few seconds old
    // and no run of this program is still writing.
    void tmrAenderungenTick();
    // The row event: the first item's tag decides what opens.
    void rowActivated(int row);
    // The figure shown in a row's second column.
    QString valueText(int row) const;

    static QString amountText(double amount);
    static QString countText(long count);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void openOverMain(const QString& windowName);
    void fitColumns();
    DatabaseChangeStamp currentStamp();

    std::unique_ptr<clsDatabase> watched_;
    DatabaseChangeStamp shownStamp_;
    QElapsedTimer sinceRefresh_;
};
