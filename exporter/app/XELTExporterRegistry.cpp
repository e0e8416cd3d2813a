/*
 * Builds the exporter factory's table of export targets. RegisterXELTExporters takes the factory F
 * and makes one RegisterExporter call per target. Each call pairs a target id with a configuration
 * class, a page class, a short name, an optional record-jump class and the class that exports,
 * made by ExporterClassOf, PluginClassOf or ClassSwitchOf. Before any row is added,
 * SelectMaximizerExporterClass picks the Maximizer exporter. Two pages are wrapped in lambdas that
 * set a field on each page just made, and WinSearch's duplicate actions are registered just before
 * its row.
 */
#include "exporter/app/XELTExporterRegistry.h"

#include <cstdint>

#include "exporter/app/XELTPendingTargets.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTDebugReportExporter.h"
#include "exporter/core/XELTExportPlugins.h"
#include "exporter/core/UserData.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/targets/files/Exporter_Eudora.h"
#include "exporter/targets/files/Exporter_Excel.h"
#include "exporter/targets/files/Exporter_Filefinder.h"
#include "exporter/targets/files/Exporter_HTMLTable.h"
#include "exporter/targets/files/Exporter_MediaWiki.h"
#include "exporter/targets/files/Exporter_NormalizerTest.h"
#include "exporter/targets/files/Exporter_Notepad.h"
#include "exporter/targets/files/Exporter_QNXMLFile.h"
#include "exporter/targets/files/Exporter_StateXML.h"
#include "exporter/targets/files/Exporter_TextFile.h"
#include "exporter/targets/files/Exporter_ThunderbirdLDIF.h"
#include "exporter/targets/files/Exporter_Trevin.h"
#include "exporter/targets/files/Exporter_Jigsaw.h"
#include "exporter/targets/files/Exporter_NetSuite.h"
#include "exporter/targets/files/Exporter_ProHire.h"
#include "exporter/targets/files/Exporter_SalesForcePersonal.h"
#include "exporter/targets/files/Exporter_RezKeeper.h"
#include "exporter/targets/files/Exporter_OutlookExpress.h"
#include "exporter/targets/files/Exporter_Organizer.h"
#include "exporter/targets/files/Exporter_Akken.h"
#include "exporter/targets/files/Exporter_vCard.h"
#include "exporter/targets/files/Exporter_COATS.h"
#include "exporter/targets/files/Exporter_Exact.h"
#include "exporter/targets/files/Tova_Gopher.h"
#include "exporter/targets/files/Tova_ExportStateXML.h"
#include "exporter/targets/files/Tova_NormalizerTest.h"
#include "exporter/targets/files/Tova_QNXMLFile.h"
#include "exporter/targets/files/Tova_SampleEvaluator.h"
#include "exporter/targets/files/pages/EudoraSubwiz.h"
#include "exporter/targets/files/pages/ExcelExportSubwiz.h"
#include "exporter/targets/files/pages/ExportStateXMLSubwiz.h"
#include "exporter/targets/files/pages/FilefinderSubwiz.h"
#include "exporter/targets/files/pages/HTMLTableSubwiz.h"
#include "exporter/targets/files/pages/MediaWikiSubwiz.h"
#include "exporter/targets/files/pages/NormalizerTestSubwiz.h"
#include "exporter/targets/files/pages/NotepadExportSubwiz.h"
#include "exporter/targets/files/pages/QNXMLFileSubwiz.h"
#include "exporter/targets/files/pages/SampleEvaluatorSubwiz.h"
#include "exporter/targets/files/pages/TextFileExportSubwiz.h"
#include "exporter/targets/files/pages/ThunderbirdLDIFSubwiz.h"
#include "exporter/targets/files/pages/TrevinSubwiz.h"
#include "exporter/targets/files/pages/JigsawCSVSubwiz.h"
#include "exporter/targets/files/pages/ProHireSubwiz.h"
#include "exporter/targets/files/pages/NetSuiteSubwiz.h"
#include "exporter/targets/files/pages/SalesForcePersonalCSVSubwiz.h"
#include "exporter/targets/files/pages/RezKeeperCSVSubwiz.h"
#include "exporter/targets/files/pages/OutlookExpressCSVSubwiz.h"
#include "exporter/targets/files/pages/OrganizerCSVSubwiz.h"
#include "exporter/targets/files/pages/AkkenSubwiz.h"
#include "exporter/targets/files/pages/vCardSubwiz.h"
#include "exporter/targets/files/pages/COATSSubwiz.h"
#include "exporter/targets/files/pages/ExactSubwiz.h"
#include "exporter/targets/files/pages/GopherSubwiz.h"
#include "exporter/targets/files/Exporter_CustomMap.h"
#include "exporter/targets/files/Exporter_MobileMarketerExcel.h"
#include "exporter/targets/files/pages/MappedExcelSubwiz.h"
#include "exporter/targets/files/pages/MappedTextSubwiz.h"
#include "exporter/targets/files/pages/MobileMarketerExcelSubwiz.h"
#include "exporter/targets/web/ExportPlugin_DynamicsCRM.h"
#include "exporter/targets/web/ExportPlugin_Salesforce.h"
#include "exporter/targets/web/ExportPlugin_SugarCRM.h"
#include "exporter/targets/web/Tova_DynamicsCRM.h"
#include "exporter/targets/web/Tova_SugarCRM.h"
#include "exporter/targets/web/Tova_SugarCRMSkelby.h"
#include "exporter/targets/web/pages/BondAdaptSubwiz.h"
#include "exporter/targets/web/pages/SalesForceEnterpriseSubwiz.h"
#include "exporter/targets/web/pages/SugarCRMSubwiz.h"
#include "exporter/targets/web/pages/erecruitSubwiz.h"
#include "exporter/targets/web/pages/DynamicsCRMSubwiz.h"
#include "exporter/targets/web/ExportPlugin_erecruit.h"
#include "exporter/targets/web/Exporter_BondAdapt.h"
#include "exporter/targets/web/Tova_BondAdapt.h"
#include "exporter/targets/web/Tova_erecruit.h"
#include "exporter/targets/web/Exporter_SendoutsPro.h"
#include "exporter/targets/web/Tova_SendoutsPro.h"
#include "exporter/targets/web/pages/SendoutsProSubwiz.h"
#include "exporter/targets/web/Exporter_SmartSearch.h"
#include "exporter/targets/crm/Exporter_SalesLogix.h"
#include "exporter/targets/recruiting/ExportPlugin_REA.h"
#include "exporter/targets/recruiting/pages/REASubwiz.h"
#include "exporter/targets/crm/Tova_SalesLogix.h"
#include "exporter/targets/crm/pages/SalesLogixSubwiz.h"
#include "exporter/targets/web/Exporter_BigBiller.h"
#include "exporter/targets/web/Tova_BigBiller.h"
#include "exporter/targets/web/pages/BigBillerSubwiz.h"
#include "exporter/targets/web/Tova_SmartSearch.h"
#include "exporter/targets/web/pages/SmartSearchSubwiz.h"
#include "exporter/targets/web/Exporter_Bullhorn.h"
#include "exporter/targets/web/Tova_Bullhorn.h"
#include "exporter/targets/web/pages/BullhornSubwiz.h"
#include "exporter/targets/web/Exporter_InfusionCRM.h"
#include "exporter/targets/web/Exporter_GoogleCoop.h"
#include "exporter/targets/web/Tova_GoogleCoop.h"
#include "exporter/targets/web/pages/GoogleCoopSubwiz.h"
#include "exporter/targets/web/Tova_InfusionCRM.h"
#include "exporter/targets/web/pages/InfusionSubwiz.h"
#include "exporter/targets/web/Exporter_PCRecruiterASP.h"
#include "exporter/targets/web/Tova_PCRASP.h"
#include "exporter/targets/web/pages/PCRASPSubwiz.h"
#include "exporter/targets/web/Exporter_PCRecruiter.h"
#include "exporter/targets/web/Tova_PCRecruiter.h"
#include "exporter/targets/web/pages/PCRSubwiz.h"
#include "exporter/targets/web/ExportPlugin_VispenQueue.h"
#include "exporter/targets/web/pages/VispenQueueSubwiz.h"
#include "exporter/targets/web/Exporter_Gmail.h"
#include "exporter/targets/web/Tova_Gmail.h"
#include "exporter/targets/web/pages/GmailSubwiz.h"
#include "exporter/targets/crm/Exporter_Maximizer.h"
#include "exporter/targets/crm/Tova_Maximizer.h"
#include "exporter/targets/crm/Exporter_cBiz1.h"
#include "exporter/targets/crm/Exporter_cBiz1Direct.h"
#include "exporter/targets/crm/Tova_CBizOne.h"
#include "exporter/targets/crm/pages/CBizOneCSVSubwiz.h"
#include "exporter/targets/crm/pages/CBizOneSubwiz.h"
#include "exporter/targets/crm/Exporter_Outlook.h"
#include "exporter/targets/crm/Exporter_ACT.h"
#include "exporter/targets/crm/pages/ACT7Subwiz.h"
#include "exporter/targets/crm/pages/ACTSubwiz.h"
#include "exporter/targets/crm/Tova_Outlook.h"
#include "exporter/targets/crm/pages/OutlookSubwiz.h"
#include "exporter/targets/crm/Exporter_Oncontact.h"
#include "exporter/targets/crm/Tova_Oncontact.h"
#include "exporter/targets/crm/pages/OncontactSubwiz.h"
#include "exporter/targets/crm/Exporter_GoldMine.h"
#include "exporter/targets/crm/Tova_GoldMine.h"
#include "exporter/targets/crm/Tova_GoldMineConfig.h"
#include "exporter/targets/crm/Tova_GoldMineSkelby.h"
#include "exporter/targets/crm/pages/GoldmineSubwiz.h"
#include "exporter/targets/recruiting/Exporter_Tamrin.h"
#include "exporter/targets/recruiting/Tova_Tamrin.h"
#include "exporter/targets/recruiting/pages/TamrinSubwiz.h"
#include "exporter/targets/crm/pages/MaximizerSubwiz.h"
#include "exporter/targets/recruiting/Exporter_WinSearchASP.h"
#include "exporter/targets/recruiting/Tova_WinSearchASP.h"
#include "exporter/targets/recruiting/pages/WinSearchASPSubwiz.h"
#include "exporter/targets/recruiting/Exporter_Fleetware.h"
#include "exporter/targets/recruiting/Tova_Fleetware.h"
#include "exporter/targets/recruiting/pages/FleetwareSubwiz.h"
#include "exporter/targets/recruiting/Exporter_CAPS.h"
#include "exporter/targets/recruiting/Exporter_ITRIS.h"
#include "exporter/targets/recruiting/Exporter_MaxHire.h"
#include "exporter/targets/recruiting/Exporter_Resumate.h"
#include "exporter/targets/recruiting/Tova_CAPS.h"
#include "exporter/targets/recruiting/Tova_ITRIS.h"
#include "exporter/targets/recruiting/Tova_Resumate.h"
#include "exporter/targets/recruiting/pages/CAPSSubwiz.h"
#include "exporter/targets/recruiting/pages/ITRISSubwiz.h"
#include "exporter/targets/recruiting/pages/ResumateSubwiz.h"
#include "exporter/targets/recruiting/Exporter_VelmoraPlan.h"
#include "exporter/targets/recruiting/Tova_Orvant.h"
#include "exporter/targets/recruiting/pages/OrvantSubwiz.h"
#include "exporter/targets/recruiting/Exporter_WinSearch.h"
#include "exporter/targets/recruiting/Tova_WinSearch.h"
#include "exporter/targets/recruiting/pages/WinSearchSubwiz.h"
#include "exporter/targets/recruiting/Exporter_TamrinNorvel.h"
#include "exporter/targets/recruiting/Tova_TamrinNorvel.h"
#include "exporter/targets/recruiting/pages/TamrinNorvelSubwiz.h"

// Both candidate classes come in as arguments and one of them is returned unchanged, so the caller
// decides which two classes compete. GetMaximizerVersion fills isVersion8 and databaseKind through
// references. Both start at false and 0, so a call that fails without writing them still leads to
// PervasiveExporter.
TExporterClass SelectMaximizerExporterClass(const TExporterClass& SQLExporter, const TExporterClass& PervasiveExporter) {
  bool isVersion8 = false;
  uint8_t databaseKind = 0;
  // Only a true return together with databaseKind equal to 2 picks SQLExporter. A true return with
  // kind 0 falls through, and a false return skips the kind check because && stops there; both
  // give PervasiveExporter.
  if (GetMaximizerVersion(isVersion8, databaseKind) && databaseKind == 2) return SQLExporter;
  return PervasiveExporter;
}

// One line per target. A target's folder replaces its RegisterPendingTarget line by its own
// registration: F.RegisterExporter(id, configuration class, page class, short name, record-jump
// class, exporter class).
void RegisterXELTExporters(TExporterFactory& F) {
  // Chosen once per process, before the rows: the Maximizer exporter of target 17.
  const TExporterClass maximizerExporter = SelectMaximizerExporterClass(
      ExporterClassOf<TMaximizerSQLExporter>(), ExporterClassOf<TMaximizerPervasiveExporter>());

  // Some rows give their id as a literal number (20, 70, 71, 48, 46, 29, 60, 84, 86) and the rest
  // as named constants. The factory sees only the values, in the order of these calls. This row
  // also shows that a target's classes need not share a name: the Orvant configuration and page
  // are paired with TVelmoraPlanExporter.
  F.RegisterExporter(20, ConfigurationClassOf<TOrvantExportConfiguration>(), SubwizardClassOf<TOrvantSubwizard>(),
                     "Velmora Orvant", nullptr, ExporterClassOf<TVelmoraPlanExporter>());
  // The sixth argument comes from ClassSwitchOf rather than ExporterClassOf, so this target
  // registers TTamrinNorvelExporterSwitch where most rows have a single exporter class. The Excel
  // and NetSuite rows do the same.
  F.RegisterExporter(70, ConfigurationClassOf<TTamrinNorvelConfiguration>(), SubwizardClassOf<TTamrinNorvelSubwizard>(),
                     "Tamrin Norvel", nullptr, ClassSwitchOf<TTamrinNorvelExporterSwitch>());
  // Target 71 is the plain Tamrin row beside 70's Norvel one. Each has its own configuration, page
  // and sixth argument, so changing one leaves the other as it is.
  F.RegisterExporter(71, ConfigurationClassOf<TTamrinExportConfiguration>(), SubwizardClassOf<TTamrinSubwizard>(), "Tamrin",
                     nullptr, ExporterClassOf<TTamrinExporter>());
  // Like most rows, Exact passes nullptr as its record-jump class. Only four rows pass a function
  // there: ACT, ACT8, GoldMine and SugarCRM.
  F.RegisterExporter(ExactTargetID, ConfigurationClassOf<TExactConfiguration>(), SubwizardClassOf<TExactSubwizard>(),
                     "Exact", nullptr, ExporterClassOf<TExactExporter>());
  // NewACTSkelby is passed as a function and not called here. The same holds for NewACT8Skelby,
  // NewGoldMineSkelby and NewSugarCRMSkelby on their rows.
  F.RegisterExporter(ACTTargetID, ConfigurationClassOf<TACTExportConfiguration>(), SubwizardClassOf<TACTSubwizard>(),
                     "ACT", NewACTSkelby, ExporterClassOf<TACTExporter>());
  // The ACT8 target keeps its own configuration class and record-jump function, but reuses the
  // ACT7 page and exporter and is listed under the short name "Act 7".
  F.RegisterExporter(ACT8TargetID, ConfigurationClassOf<TACT8ExportConfiguration>(),
                     SubwizardClassOf<TACT7Subwizard>(), "Act 7", NewACT8Skelby, ExporterClassOf<TACT7Exporter>());
  F.RegisterExporter(BigBillerTargetID, ConfigurationClassOf<TBigBillerExportConfiguration>(),
                     SubwizardClassOf<TBigBillerSubwizard>(), "Big Biller", nullptr,
                     ExporterClassOf<TBigBillerExporter>());
  // This row passes nullptr for both the configuration and the page class, so only its name and a
  // plugin class from PluginClassOf reach the factory. MaxHire3 is the only other row with both
  // set to nullptr.
  F.RegisterExporter(XELTInputReportTargetID, nullptr, nullptr, "XELT Input Report", nullptr,
                     PluginClassOf<TXELTDebugReportExporter>());
  F.RegisterExporter(BullhornTargetID, ConfigurationClassOf<TBullhornConfiguration>(),
                     SubwizardClassOf<TBullhornSubwizard>(), "Bullhorn", nullptr, ExporterClassOf<TBullhornExporter>());
  F.RegisterExporter(CAPSTargetID, ConfigurationClassOf<TCAPSConfiguration>(), SubwizardClassOf<TCAPSSubwizard>(),
                     "CAPS", nullptr, ExporterClassOf<TCAPSExporter>());
  // The two cBizOne rows cross their class names. The cBizOne target uses TCBizOneDirectExporter,
  // while the cBizOne CSV target below uses TCBizOneExporter, so check which row holds an exporter
  // before changing it.
  F.RegisterExporter(CBizOneTargetID, ConfigurationClassOf<TCBizOneExportConfiguration>(),
                     SubwizardClassOf<TCBizOneSubwizard>(), "cBizOne", nullptr,
                     ExporterClassOf<TCBizOneDirectExporter>());
  F.RegisterExporter(CBizOneCSVTargetID, ConfigurationClassOf<TCBizOneCSVExportConfiguration>(),
                     SubwizardClassOf<TCBizOneCSVSubwizard>(), "cBizOne CSV", nullptr,
                     ExporterClassOf<TCBizOneExporter>());
  F.RegisterExporter(COATSTargetID, ConfigurationClassOf<TCOATSConfiguration>(), SubwizardClassOf<TCOATSSubwizard>(),
                     "COATS", nullptr, ExporterClassOf<TCOATSExporter>());
  F.RegisterExporter(EudoraTargetID, ConfigurationClassOf<TEudoraConfiguration>(), SubwizardClassOf<TEudoraSubwizard>(),
                     "Eudora", nullptr, ExporterClassOf<TEudoraAddressBookExporter>());
  // Excel registers TExcelExporterSwitch through ClassSwitchOf, not a plain exporter class,
  // alongside an ordinary configuration and page.
  F.RegisterExporter(ExcelTargetID, ConfigurationClassOf<TExcelExportConfiguration>(),
                     SubwizardClassOf<TExcelExportSubwizard>(), "Excel", nullptr,
                     ClassSwitchOf<TExcelExporterSwitch>());
  // The configuration and page carry ExportStateXML names while the exporter is
  // TXELTStateXMLExporter. A search by one name finds only part of this target.
  F.RegisterExporter(XELTStateXMLTargetID, ConfigurationClassOf<TExportStateXMLConfiguration>(),
                     SubwizardClassOf<TExportStateXMLSubwizard>(), "Export State XML", nullptr,
                     ExporterClassOf<TXELTStateXMLExporter>());
  F.RegisterExporter(FilefinderTargetID, ConfigurationClassOf<TFilefinderExportConfiguration>(),
                     SubwizardClassOf<TFilefinderSubwizard>(), "Dillistone FILEFINDER", nullptr,
                     ExporterClassOf<TFilefinderExporter>());
  F.RegisterExporter(FleetwareTargetID, ConfigurationClassOf<TFleetwareExportConfiguration>(),
                     SubwizardClassOf<TFleetwareSubwizard>(), "Fleetware", nullptr, ExporterClassOf<TFleetwareExporter>());
  // GoldMine is one of the rows that pass a record-jump function, NewGoldMineSkelby, beside its
  // configuration, page and exporter.
  F.RegisterExporter(GoldMineTargetID, ConfigurationClassOf<TGoldMineConfiguration>(),
                     SubwizardClassOf<TGoldmineSubwizard>(), "GoldMine", NewGoldMineSkelby,
                     ExporterClassOf<TGoldMineExporter>());
  F.RegisterExporter(GopherTargetID, ConfigurationClassOf<TGopherExportConfiguration>(),
                     SubwizardClassOf<TGopherSubwizard>(), "Gopher", nullptr, ExporterClassOf<TGopherExporter>());
  F.RegisterExporter(JigsawTargetID, ConfigurationClassOf<TJigsawCSVConfiguration>(),
                     SubwizardClassOf<TJigsawCSVSubwizard>(), "Jigsaw CSV", nullptr,
                     ExporterClassOf<TJigsawCSVExporter>());
  // The custom-mapped Excel and Text rows pair TCustomMapped configuration classes with pages and
  // exporters named TMapped, so the names differ within each row.
  F.RegisterExporter(MappedExcelTargetID, ConfigurationClassOf<TCustomMappedExcelConfiguration>(),
                     SubwizardClassOf<TMappedExcelSubwizard>(), "Custom Mapped Excel", nullptr,
                     ExporterClassOf<TMappedExcelExporter>());
  F.RegisterExporter(MappedTextTargetID, ConfigurationClassOf<TCustomMappedTextConfiguration>(),
                     SubwizardClassOf<TMappedTextSubwizard>(), "Custom Mapped Text", nullptr,
                     ExporterClassOf<TMappedTextFileExporter>());
  // MaxHire3 has neither configuration nor page, and its short name carries a digit that its
  // target id constant does not.
  F.RegisterExporter(MaxHireTargetID, nullptr, nullptr, "MaxHire3", nullptr, ExporterClassOf<TMaxHire3Exporter>());
  // maximizerExporter is the class chosen before the first row. The Maximizer target gets
  // whichever of the SQL or Pervasive classes SelectMaximizerExporterClass returned, and that
  // choice stays the same for the rest of this registration.
  F.RegisterExporter(MaximizerTargetID, ConfigurationClassOf<TMaximizerConfiguration>(),
                     SubwizardClassOf<TMaximizerSubwizard>(), "Maximizer", nullptr, maximizerExporter);
  F.RegisterExporter(MobileMarketerExcelTargetID, ConfigurationClassOf<TMobileMarketerExcelConfiguration>(),
                     SubwizardClassOf<TMobileMarketerExcelSubwizard>(), "MobileMarketerExcel", nullptr,
                     ExporterClassOf<TMobileMarketerExcelExporter>());
  F.RegisterExporter(NotepadTargetID, ConfigurationClassOf<TNotepadExportConfiguration>(),
                     SubwizardClassOf<TNotepadExportSubwizard>(), "Notepad", nullptr,
                     ExporterClassOf<TNotepadExporter>());
  F.RegisterExporter(OrganizerTargetID, ConfigurationClassOf<TOrganizerCSVConfiguration>(),
                     SubwizardClassOf<TOrganizerCSVSubwizard>(), "Organizer CSV", nullptr,
                     ExporterClassOf<TOrganizerCSVExporter>());
  // The Outlook row and the Outlook Express CSV row below are separate targets, each with its own
  // configuration, page and exporter class.
  F.RegisterExporter(OutlookTargetID, ConfigurationClassOf<TOutlookExportConfiguration>(),
                     SubwizardClassOf<TOutlookSubwizard>(), "Outlook", nullptr, ExporterClassOf<TOutlookExporter>());
  F.RegisterExporter(OutlookExpressTargetID, ConfigurationClassOf<TOutlookExpressCSVConfiguration>(),
                     SubwizardClassOf<TOutlookExpressCSVSubwizard>(), "Outlook Express CSV", nullptr,
                     ExporterClassOf<TOutlookExpressCSVExporter>());
  F.RegisterExporter(PCRASPTargetID, ConfigurationClassOf<TPCRASPConfiguration>(), SubwizardClassOf<TPCRASPSubwizard>(),
                     "PCRecruiter ASP", nullptr, ExporterClassOf<TPCRecruiterASPExporter>());
  F.RegisterExporter(PCRecruiterTargetID, ConfigurationClassOf<TPCRecruiterConfiguration>(),
                     SubwizardClassOf<TPCRecruiterSubwizard>(), "PC Recruiter", nullptr,
                     ExporterClassOf<TPCRecruiterExporter>());
  F.RegisterExporter(ProHireTargetID, ConfigurationClassOf<TProHireCSVConfiguration>(),
                     SubwizardClassOf<TProHireSubwizard>(), "ProHire CSV", nullptr,
                     ExporterClassOf<TProHireExporter>());
  F.RegisterExporter(ResumateTargetID, ConfigurationClassOf<TResumateConfiguration>(),
                     SubwizardClassOf<TResumateSubwizard>(), "RESUMate", nullptr, ExporterClassOf<TResumateExporter>());
  F.RegisterExporter(RezKeeperTargetID, ConfigurationClassOf<TRezKeeperCSVConfiguration>(),
                     SubwizardClassOf<TRezKeeperCSVSubwizard>(), "RezKeeper CSV", nullptr,
                     ExporterClassOf<TRezKeeperExporter>());
  F.RegisterExporter(SalesForcePersonalTargetID, ConfigurationClassOf<TSalesForcePersonalCSVConfiguration>(),
                     SubwizardClassOf<TSalesForcePersonalCSVSubwizard>(), "Salesforce Personal CSV", nullptr,
                     ExporterClassOf<TSalesForcePersonalExporter>());
  // The SalesLogix target registers TSalesLogixExporter with its own configuration and page, and
  // no record-jump function.
  F.RegisterExporter(SalesLogixTargetID, ConfigurationClassOf<TSalesLogixExportConfiguration>(),
                     SubwizardClassOf<TSalesLogixSubwizard>(), "SalesLogix", nullptr,
                     ExporterClassOf<TSalesLogixExporter>());
  F.RegisterExporter(TextFileTargetID, ConfigurationClassOf<TTextFileExportConfiguration>(),
                     SubwizardClassOf<TTextFileExportSubwizard>(), "Text", nullptr,
                     ExporterClassOf<TTextFileExporter>());
  F.RegisterExporter(vCardTargetID, ConfigurationClassOf<TvCardExportConfiguration>(),
                     SubwizardClassOf<TvCardSubwizard>(), "vCard", nullptr, ExporterClassOf<TvCardExporter>());
  F.RegisterExporter(TrevinTargetID, ConfigurationClassOf<TTrevinExportConfiguration>(),
                     SubwizardClassOf<TTrevinSubwizard>(), "Trevin", nullptr, ExporterClassOf<TTrevinExporter>());
  // The page keeps its target-list caches in the SugarCRM data folder.
  const TSubwizardClass sugarCRMPage = [](TWizardHostForm* Owner, const TSubwizardSetup& Setup) -> TSubWizardForm* {
    // The page is built through the same SubwizardClassOf maker the other rows use, then cast. The
    // static_cast assumes that the maker made for TSugarCRMSubwizard returns a page of that class.
    auto* page = static_cast<TSugarCRMSubwizard*>(SubwizardClassOf<TSugarCRMSubwizard>()(Owner, Setup));
    // GetSugarCRMDataFolder is called each time a page is made, not once at registration. The
    // folder is set only after the page is built, so code run while the page is being built does
    // not see it.
    page->DataFolder = GetSugarCRMDataFolder();
    return page;
  };
  // The lambda sugarCRMPage stands where other rows call SubwizardClassOf. Because it captures
  // nothing, it holds no state between pages. The row also passes NewSugarCRMSkelby as its
  // record-jump function and a plugin class as its exporter.
  F.RegisterExporter(48, ConfigurationClassOf<TSugarCRMExportConfiguration>(), sugarCRMPage, "SugarCRM", NewSugarCRMSkelby,
                     PluginClassOf<TSugarCRMExporter>());
  F.RegisterExporter(ThunderbirdLDIFTargetID, ConfigurationClassOf<TThunderbirdLDIFExportConfiguration>(),
                     SubwizardClassOf<TThunderbirdLDIFSubwizard>(), "Thunderbird LDIF", nullptr,
                     ExporterClassOf<TThunderbirdLDIFExporter>());
  F.RegisterExporter(OnContactTargetID, ConfigurationClassOf<TOnContactExportConfiguration>(),
                     SubwizardClassOf<TOncontactSubwizard>(), "Oncontact", nullptr,
                     ExporterClassOf<TOncontactExporter>());
  // Bond Adapt uses the literal id 46 and a plain exporter class, with its own configuration and
  // page.
  F.RegisterExporter(46, ConfigurationClassOf<TBondAdaptExportConfiguration>(), SubwizardClassOf<TBondAdaptSubwizard>(),
                     "Bond Adapt", nullptr,
                     ExporterClassOf<TBondAdaptExporter>());
  // Only the spreadsheet method has an exporter, so the page is always made spreadsheet-only.
  const TSubwizardClass netSuitePage = [](TWizardHostForm* Owner, const TSubwizardSetup& Setup) -> TSubWizardForm* {
    // This follows the same pattern as the SugarCRM page: build with the stock maker, cast to
    // TNetSuiteSubwizard, then set a field before returning.
    auto* page = static_cast<TNetSuiteSubwizard*>(SubwizardClassOf<TNetSuiteSubwizard>()(Owner, Setup));
    // SpreadsheetOnly is true on every page this lambda returns, before the host receives it.
    page->SpreadsheetOnly = true;
    return page;
  };
  // NetSuite is the only row that combines a lambda page with a ClassSwitchOf argument.
  F.RegisterExporter(NetSuiteTargetID, ConfigurationClassOf<TNetSuiteExportConfiguration>(), netSuitePage, "NetSuite",
                     nullptr, ClassSwitchOf<TNetSuiteExporterSwitch>());
  // This call takes nothing from F and runs each time RegisterXELTExporters runs, just before the
  // two WinSearch rows are added.
  RegisterWinSearchDuplicateActions();
  // WinSearch and WinSearch ASP are separate targets, each with its own configuration, page and
  // exporter class.
  F.RegisterExporter(WinSearchTargetID, ConfigurationClassOf<TWinSearchExportConfiguration>(),
                     SubwizardClassOf<TWinSearchSubwizard>(), "WinSearch", nullptr,
                     ExporterClassOf<TWinSearchExporter>());
  F.RegisterExporter(WinSearchASPTargetID, ConfigurationClassOf<TWinSearchASPExportConfiguration>(),
                     SubwizardClassOf<TWinSearchASPSubwizard>(), "WinSearch ASP", nullptr,
                     ExporterClassOf<TWinSearchASPExporter>());
  // Id 29 is literal and its exporter comes from PluginClassOf. The exporter's class name is
  // spelled with a lower-case "force", while its configuration and page use "Force".
  F.RegisterExporter(29, ConfigurationClassOf<TSalesForceEnterpriseExportConfiguration>(),
                     SubwizardClassOf<TSalesForceEnterpriseSubwizard>(), "Salesforce Enterprise", nullptr,
                     PluginClassOf<TSalesforceEnterpriseExporter>());
  F.RegisterExporter(AkkenTargetID, ConfigurationClassOf<TAkkenExportConfiguration>(),
                     SubwizardClassOf<TAkkenSubwizard>(), "Akken", nullptr, ExporterClassOf<TAkkenCSVExporter>());
  // Infusion CRM's page class is TInfusionSubwizard, which is shorter than the configuration and
  // exporter names that search for the target would suggest.
  F.RegisterExporter(InfusionCRMTargetID, ConfigurationClassOf<TInfusionCRMExportConfiguration>(),
                     SubwizardClassOf<TInfusionSubwizard>(), "Infusion CRM", nullptr,
                     ExporterClassOf<TInfusionCRMExporter>());
  F.RegisterExporter(GoogleCoopTargetID, ConfigurationClassOf<TGoogleCoopExportConfiguration>(),
                     SubwizardClassOf<TGoogleCoopSubwizard>(), "Google Co-op", nullptr,
                     ExporterClassOf<TGoogleCoopExporter>());
  // The sample evaluator and normalizer test targets take configuration and page classes like the
  // shipping targets.
  F.RegisterExporter(XELTSampleEvaluatorTargetID, ConfigurationClassOf<TSampleEvaluatorConfiguration>(),
                     SubwizardClassOf<TSampleEvaluatorSubwizard>(), "XELT Sample Evaluator", nullptr,
                     ExporterClassOf<TSampleEvaluatorExporter>());
  F.RegisterExporter(MediaWikiTableTargetID, ConfigurationClassOf<TMediaWikiTableExportConfiguration>(),
                     SubwizardClassOf<TMediaWikiSubwizard>(), "MediaWiki Table", nullptr,
                     ExporterClassOf<TMediaWikiTableExporter>());
  // Id 60 is literal and registers the plugin class TDynamicsCrmExporter. Its case differs from
  // the page class TDynamicsCRMSubwizard.
  F.RegisterExporter(60, ConfigurationClassOf<TDynamicsCrmExportConfiguration>(),
                     SubwizardClassOf<TDynamicsCRMSubwizard>(), "Microsoft CRM", nullptr,
                     PluginClassOf<TDynamicsCrmExporter>());
  F.RegisterExporter(SmartSearchTargetID, ConfigurationClassOf<TSmartSearchExportConfiguration>(),
                     SubwizardClassOf<TSmartSearchSubwizard>(), "SmartSearch", nullptr,
                     ExporterClassOf<TSmartSearchExporter>());
  F.RegisterExporter(ITRISTargetID, ConfigurationClassOf<TITRISExportConfiguration>(),
                     SubwizardClassOf<TITRISSubwizard>(), "ITRIS", nullptr, ExporterClassOf<TITRISExporter>());
  // The Gmail target's configuration class is TGoogleContactsExportConfiguration, so the row pairs
  // classes of different names.
  F.RegisterExporter(GmailTargetID, ConfigurationClassOf<TGoogleContactsExportConfiguration>(),
                     SubwizardClassOf<TGmailSubwizard>(), "Gmail", nullptr, ExporterClassOf<TGmailExporter>());
  F.RegisterExporter(XELTNormalizerTestTargetID, ConfigurationClassOf<TNormalizerTestConfiguration>(),
                     SubwizardClassOf<TNormalizerTestSubwizard>(), "NormalizerTest", nullptr,
                     ExporterClassOf<TNormalizerTestExporter>());
  F.RegisterExporter(HTMLTableTargetID, ConfigurationClassOf<THTMLTableExportConfiguration>(),
                     SubwizardClassOf<THTMLTableSubwizard>(), "HTML Table", nullptr,
                     ExporterClassOf<THTMLTableExporter>());
  // QNXML File registers TQNXMLExportPlugin through PluginClassOf, not through ExporterClassOf as
  // the neighbouring file targets do.
  F.RegisterExporter(QNXMLFileTargetID, ConfigurationClassOf<TQNXMLFileConfiguration>(),
                     SubwizardClassOf<TQNXMLFileSubwizard>(), "QNXML File", nullptr,
                     PluginClassOf<TQNXMLExportPlugin>());
  // Ids 84 here and 86 below are literal, and both register plugin classes.
  F.RegisterExporter(84, ConfigurationClassOf<TVispenQueueExportConfiguration>(),
                     SubwizardClassOf<TVispenQueueSubwizard>(), "Vispen Queue", nullptr,
                     PluginClassOf<TVispenQueueExportPlugin>());
  F.RegisterExporter(SendoutsProTargetID, ConfigurationClassOf<TSendoutsProExportConfiguration>(),
                     SubwizardClassOf<TSendoutsProSubwizard>(), "Sendouts Pro", nullptr,
                     ExporterClassOf<TSendoutsProExporter>());
  // REA uses a named id and a plugin class, with its own configuration and page.
  F.RegisterExporter(REATargetID, ConfigurationClassOf<TREAExportConfiguration>(), SubwizardClassOf<TREASubwizard>(),
                     "REA", nullptr, PluginClassOf<TREAExportPlugin>());
  // This is the last row added. The erecruit configuration, page and plugin class all keep a
  // lower-case letter after the T.
  F.RegisterExporter(86, ConfigurationClassOf<TerecruitExportConfiguration>(), SubwizardClassOf<TerecruitSubwizard>(),
                     "erecruit", nullptr, PluginClassOf<TerecruitExportPlugin>());
}

// The registration function itself, not its result, is handed to InitExporterFactory, so when and
// how often the rows are added is decided there.
void InitXELTExporters() { InitExporterFactory(RegisterXELTExporters); }
