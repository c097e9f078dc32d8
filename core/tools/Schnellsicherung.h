#pragma once

#include <QDate>
#include <QString>

class QWidget;

namespace Globales {

// The quick backup: exports the settings (without secrets) and copies the
// current company database into "Sicherung yyyyMMdd (Firma N)" in the program
// folder as "Sicherung_hhmm.db". True when the copy was made and checked;
// false when the user declined or the copy failed (reported).
bool Schnellsicherung();

// The backup advice of the exit routine: asks whether to run the quick backup
// when none is recorded or the last one is more than two days old.
void BackupAdviceAtExit(QWidget* mainWindow);

// The quick-backup folder of a day and company, in the program folder.
QString QuickBackupFolder(const QDate& day, int companyNumber);

// The settings export beside the program: the settings file without keys
// that hold passwords.
QString SettingsExportPath();
bool ExportSettings();

} // namespace Globales
