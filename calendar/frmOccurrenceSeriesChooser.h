#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QRadioButton;

// Asks, before a recurring appointment is opened or deleted, whether only
// this appointment or the whole series is meant. The caller sets the three
// inputs, shows it modal and reads m_bOK and m_bOcurrence.
class frmOccurrenceSeriesChooser : public QDialog {
    Q_OBJECT
public:
    explicit frmOccurrenceSeriesChooser(QWidget* parent = nullptr);

    bool m_bDeleteRequest = false;
    bool m_bOcurrence = true;
    QString m_strEventSubject;
    bool m_bOK = false;

    QRadioButton* optOccurrence = nullptr;
    QRadioButton* optSeries = nullptr;
    QLabel* txtAction = nullptr;
    QLabel* txtDescription = nullptr;

    // Shows the dialog for the inputs; true when OK was pressed.
    bool ask();
    // Asks about a recurring appointment, preset to the appointment alone:
    // true for the appointment, false for the series, nullopt on Cancel.
    static std::optional<bool> askForOccurrence(QWidget* parent, const QString& subject, bool deleteRequest);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void prepare();
};
