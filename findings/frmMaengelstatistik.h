#pragma once

#include <QDate>
#include <QWidget>

class DateInput;
class DesignerChord;
class SelectionPeriod;

// "Mängelstatistik": how often each catalogue defect was recorded at
// customers within a period, counted per group and catalogue entry, printed
// through the report form "Mängelstatistik".
class frmMaengelstatistik : public QWidget {
    Q_OBJECT
public:
    frmMaengelstatistik();
    ~frmMaengelstatistik() override;

    // The counting statement: defects marked for the statistics, recorded
    // from the first moment to the last (both bounds counted), whose group
    // and number match a catalogue entry.
    static QString StatistikSql(const QDateTime& von, const QDateTime& bis);

    // F4: prints (or, armed, designs) the statistics; false when nothing
    // was printed.
    bool StatistikDrucken();
    // F11: stores the options and dates.
    void EinstellungenSpeichern();

    SelectionPeriod& Zeitraum() const { return *zeitraum_; }
    DateInput* Von() const { return von_; }
    DateInput* Bis() const { return bis_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QList<QWidget*> BoundControls() const;

    DateInput* von_ = nullptr;
    DateInput* bis_ = nullptr;
    SelectionPeriod* zeitraum_ = nullptr;
    DesignerChord* designerChord_ = nullptr;
};
