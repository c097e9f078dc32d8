#pragma once

// The rows of the journeyman and firm statistics in the report: the rows of
// the query as line kind "N", and before the first row at or past each of the
// service numbers the print hands over as its first parameter a subtotal row
// "S" (not before a journeyman's first row). The report projects total the
// rows "N" in their band of kind "S".
namespace StatistikDataset {

// Makes the list print use this handling for the dataset "Statistik";
// repeated calls do no harm.
void Register();

} // namespace StatistikDataset
