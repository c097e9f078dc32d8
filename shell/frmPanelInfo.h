#pragma once

#include <QTimer>
#include <QWidget>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The information pane: the open, dunnable and collection totals, today's
// and tomorrow's appointments and the unprinted invoices, refreshed every
// minute while the pane is visible and on the button. Activating an amount
// opens the dunning list, the invoices the invoice output.
class frmPanelInfo : public QWidget {
    Q_OBJECT
public:
    explicit frmPanelInfo(QWidget* parent = nullptr);

    QTreeWidget* ReportControl1 = nullptr;
    QPushButton* cmdAktualisieren = nullptr;
    QTimer tmrAktualisieren;

    void Aktualisieren();
    // One minute tick: nothing while the pane is hidden.
    void tmrAktualisierenTick();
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
};
