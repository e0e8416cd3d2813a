/*
 * Registers ContactExport3's automation members and its events interface, which has no members,
 * and lets a client hand in an ExportBuffer as the input of the next run. LoadFromBuffer is
 * refused while a run is on; otherwise it replaces any earlier input delivery with one that holds
 * the buffer.
 */
#include "exporter/core/CLS_ContactExport3.h"

#include <utility>

#include "exporter/core/CLS_ExportBuffer.h"
#include "exporter/core/XELTInputDelivery.h"

namespace XELT {

namespace {
constexpr TDispMember kContactExport3Members[] = {
    DispMethod<&IContactExport3::LoadFromBuffer>("LoadFromBuffer", DispIdContactExport3::LoadFromBuffer),
};
}  // namespace

// The table's parent is IContactExport2's table, so this one lists only LoadFromBuffer.
constinit const TDispInterface DispIntf_IContactExport3 = {"IContactExport3", IID_IContactExport3,
                                                           &DispIntf_IContactExport2, kContactExport3Members,
                                                           &DispCast<IContactExport3>};
constinit const TDispInterface DispIntf_IContactExport3Events = {
    "IContactExport3Events", DIID_IContactExport3Events, nullptr, {}, &DispCast<IDispatch>};

}  // namespace XELT

// Hands ContactExport2's protected constructor this class's member table and events IID in place
// of its own.
TContactExport3::TContactExport3()
    : TContactExport2(XELT::DispIntf_IContactExport3, XELT::DIID_IContactExport3Events) {}

void TContactExport3::LoadFromBuffer(TInterfaceRef<XELT::IExportBuffer> Buffer) {
  CheckNotRunning();
  // Frees the previous input, and with it any hold on an earlier buffer, before the new delivery
  // is made.
  FDelivery.reset();
  FDelivery = std::make_unique<TExportBufferDelivery>(std::move(Buffer));
}
