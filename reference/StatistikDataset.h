#pragma once

// The rows of the journeyman and firm statistics in the report: each row gets
// the field "Statistik.Zwischensumme", the number of its subtotal group, from
// the service numbers the print hands over as its first parameter, and the
// variable "Zwischensummen" tells how many such service numbers there are.
// The report projects group by the field to print the subtotals.
namespace StatistikDataset {

// Makes the list print use this handling for the dataset "Statistik";
// repeated calls do no harm.
void Register();

} // namespace StatistikDataset
