/*
 * Fills the record's per-index lists on demand: addresses and e-mails are padded with empty texts
 * up to a requested index, while phones are appended in call order with their count kept beside
 * the three lists.
 */
#include "exporter/targets/web/XMLExporterSupport.h"

namespace {

void PadRecordList(std::vector<std::string>& List, int32_t Index) {
  if (Index < 0) return;
  // For example, a list of 2 entries asked for Index 4 grows to 5, adding empty texts; Index 1
  // leaves it as it is.
  if (static_cast<int64_t>(List.size()) <= Index) List.resize(static_cast<size_t>(Index) + 1);
}

}  // namespace

void TExportRecord1::EnsureAddress(int32_t i) {
  if (i < 0) return;
  if (AddressCount < i + 1) AddressCount = i + 1;
  for (std::vector<std::string>* list :
       {&AddressLine1, &AddressLine2, &AddressCity, &AddressState, &AddressZip, &AddressCountry})
    PadRecordList(*list, i);
}

void TExportRecord1::EnsureEmail(int32_t i) { PadRecordList(Emails, i); }

void TExportRecord1::AddPhone(std::string_view Number, std::string_view Extension, std::string_view Kind) {
  PhoneNumbers.emplace_back(Number);
  PhoneExtensions.emplace_back(Extension);
  PhoneKinds.emplace_back(Kind);
  ++PhoneCount;
}
