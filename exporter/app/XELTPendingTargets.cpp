/*
 * Registers a pending target with the factory under its id and short name.
 */
#include "exporter/app/XELTPendingTargets.h"

#include "exporter/core/XELTExporterFactory.h"

void RegisterPendingTarget(TExporterFactory& Factory, int32_t ID, std::string_view ShortName,
                           bool HasConfiguration) {
  // Every other slot stays null or empty.
  Factory.RegisterExporter(ID, HasConfiguration ? ConfigurationClassOf<TPendingTargetConfiguration>() : nullptr,
                           nullptr, ShortName, nullptr, TExporterClass{});
}
