#pragma once
// The two connections of a test's conversation with the fake exporter on its private bus: one
// serves the fake under the exporter's name, the other is the one the exporter client talks on.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "capture/app/export/XELT_TLB.h"
#include "platform/dbus/AutomationBus.h"
#include "testing/xeltfake/FakeContactExport1.h"

namespace exporttest {

struct TFakeExporterConnections {
  // Connects both to the bus at Address, serves the fake on the first, hands the second to the
  // exporter client and starts the fake's record afresh. Call under ASSERT_NO_FATAL_FAILURE.
  void Open(const std::string& Address) {
    ASSERT_FALSE(Address.empty());
    Server = std::make_unique<TAutomationBus>(Address);
    ASSERT_TRUE(ServeFakeContactExport1(*Server));
    Client = std::make_unique<TAutomationBus>(Address);
    SetXELTClientBus(Client.get());
    FakeExporter().Reset();
  }

  std::unique_ptr<TAutomationBus> Server;
  std::unique_ptr<TAutomationBus> Client;
};

}  // namespace exporttest
