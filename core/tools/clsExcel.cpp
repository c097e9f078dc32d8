/*
 * Writes a one-row workbook with libxlsxwriter: the field names of the recordset go into row 0,
 * one per column, and the finished file is handed to the desktop. The target name is fixed when
 * the object is created, unless SetDateiname replaces it before the export.
 */
#include "core/tools/clsExcel.h"

#include "core/db/Recordset.h"
#include "core/ui/Interaction.h"
#include "core/ui/clsErrHandler.h"
#include "core/base/AppPath.h"
#include "core/base/Clock.h"

#include <QFile>
#include <xlsxwriter.h>

clsExcel::clsExcel()
    : template_(Globales::AppPath() + QStringLiteral("/leer.xlt")),
      dateiname_(Globales::AppPath() + QStringLiteral("/Dokument ") +
                 Clock::now().toString(QStringLiteral("yyyyMMdd hhmm")) + QStringLiteral(".xlsx")) {}

void clsExcel::SetDateiname(const QString& path) {
    dateiname_ = path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive) ? path + QLatin1Char('x') : path;
}

bool clsExcel::ExportRSToExcel(const Recordset& rs) {
    const QByteArray path = QFile::encodeName(dateiname_);
    lxw_workbook* workbook = workbook_new(path.constData());
    lxw_worksheet* sheet = workbook ? workbook_add_worksheet(workbook, nullptr) : nullptr;
    bool ok = sheet != nullptr;
    const QStringList names = rs.FieldNames();
    for (int i = 0; ok && i < names.size(); ++i)
        ok = worksheet_write_string(sheet, 0, lxw_col_t(i), names[i].toUtf8().constData(), nullptr) ==
             LXW_NO_ERROR;
    // workbook_close writes the file and frees the workbook, so it must run even after a failed
    // cell. That is why it stands before "&& ok", which would otherwise skip it.
    if (workbook)
        ok = workbook_close(workbook) == LXW_NO_ERROR && ok;
    // Whatever a failed export left under the name is removed before the report.
    if (!ok) {
        QFile::remove(dateiname_);
        clsErrHandler::Report(
            AppError(75, QStringLiteral("Die Tabelle '%1' konnte nicht geschrieben werden.").arg(dateiname_),
                     QStringLiteral("clsExcel")));
        return false;
    }
    Interaction::current().openDocument(dateiname_);
    return true;
}
