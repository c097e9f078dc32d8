#pragma once

#include <QString>
#include <QStringList>

class clsFS;

// The firm settings the tariff rules cannot price without: the sweep letter
// (without it no month counts as an ordinary sweep) and the federal state
// (or province) that chooses the rules. A run checks them before it starts
// instead of pricing nothing and moving the customers' tariff months on.
namespace TariffSettingsCheck {

// One line per missing setting, naming where it is set; empty when the
// rules have what they need.
QStringList Missing(const clsFS& firm);
// The message that stops a run ("Die Tarifberechnung wurde NICHT
// durchgeführt ...") followed by the missing settings.
QString RefusalText(const QString& run, const QStringList& missing);
// Whether the firm's country and state have tariff rules at all; a run in
// a region without them prices nothing.
bool HasRules(const clsFS& firm);

} // namespace TariffSettingsCheck
