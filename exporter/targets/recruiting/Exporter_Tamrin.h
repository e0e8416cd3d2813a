#pragma once
// Target 71, Tamrin: every exported company with a name becomes a saved search of Tamrin in
// the folder the settings name, labelled "Company: " and the name, with the quoted company
// name (and the extra keywords of the settings) as its keywords and, on request, the city and
// state of the company's address (or of its first person that has one). A search Tamrin has not
// run yet is updated in place; once Tamrin has run it, a new one is added. People are not
// exported. A running Tamrin is told to reload its searches after an export that had companies.

#include <cstdint>
#include <memory>
#include <string>

#include "exporter/core/MidContactListLayer.h"
#include "exporter/core/XELTExporterBase.h"

class TTamrinDatabase;
class TTamrinExportConfiguration;

class TTamrinContactNode : public TMidContactNode {
public:
  std::string City;
  std::string State;
  std::string CompanyName;
  bool Skip = false;  // the company has no name
};

class TTamrinExporter : public TXELT1_ExporterBase {
public:
  TTamrinExporter();
  ~TTamrinExporter() override;

  // The settings, the installation check, the database of the registry's folder, the folder,
  // the extra keywords and the company list.
  void BeginExport() override;
  // BeginExport opens Tamrin's table files (the process's kept database), which Tamrin may hold,
  // and asks nothing of the user: on a worker while the main thread serves.
  bool CanBeginThreaded() override { return true; }
  void Cleanup() override;
  void Export() override;

  // The database, taken from the cache once per exporter.
  TTamrinDatabase* Database();
  void ResolveFolder();
  void SetExtraKeywords();
  void BuildCompanyList();
  void FreeCompanyList();
  // Name, city and state (two-letter code, or nothing for a state that is not recognised).
  void PrepareCompanyNode(TTamrinContactNode& Node);
  // Writes the company's search; a refused row is dropped from the table's edit and the error
  // propagates, the searches posted before it staying.
  void WriteCompanySearch(const TTamrinContactNode& Node);
  // The company name trimmed and quoted (a quote already at either end is kept, not doubled),
  // then a blank and the extra keywords when there are any.
  static std::string SearchKeywords(const std::string& CompanyName, const std::string& ExtraKeywords);

  int32_t Position = 0;
  std::unique_ptr<TMidContactList> CompanyList;
  TTamrinExportConfiguration* TamrinConfiguration = nullptr;  // not owned
  int32_t FolderId = 0;
  std::string ExtraKeywords;
  bool ExportCityState = false;
  bool KeywordsOnlyInTitle = false;

private:
  TTamrinDatabase* FDatabase = nullptr;  // the cache's
};
