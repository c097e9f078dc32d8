#pragma once

#include <QDateTime>
#include <QDialog>

class DateInput;

// "Messdaten exportieren": every measurement of a date-time range with its
// customer, installation and instrument into one recordset XML file.
class frmKDMDExport : public QDialog {
    Q_OBJECT
public:
    explicit frmKDMDExport(QWidget* parent = nullptr);

    DateInput* Von() const { return from_; }
    DateInput* Bis() const { return to_; }

    // The statement of a range; both ends count, to the minute.
    static QString ExportSql(const QDateTime& from, const QDateTime& to);
    // Writes the file the user names; the path written, empty when the
    // user cancels or anything fails (no message then, no file). An
    // existing file is never overwritten.
    QString Exportieren();

    void done(int result) override;

private:
    DateInput* from_ = nullptr;
    DateInput* to_ = nullptr;
};
