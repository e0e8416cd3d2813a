#pragma once
// The xelt program's registration table: every export target, in the order the wizard and the
// profiles list them, with the classes of its folder.

#include "exporter/core/XELTExporterBase.h"

class TExporterFactory;

// Registers the 64 targets with the factory.
void RegisterXELTExporters(TExporterFactory& Factory);

// Start-up: the process-wide factory is filled from this table on first use.
void InitXELTExporters();

// Target 17 has two exporters; which one serves is asked of the Maximizer installation once,
// when the table is registered: the SQL exporter for an Enterprise SQL installation, the
// Pervasive one in every other case (no Maximizer included).
TExporterClass SelectMaximizerExporterClass(const TExporterClass& SQLExporter, const TExporterClass& PervasiveExporter);
