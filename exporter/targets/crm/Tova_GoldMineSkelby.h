#pragma once
// The record jump of GoldMine: moves a running GoldMine to a contact over its DDE server
// (service "GoldMine", topic "Data"), by e-mail address first, else by name. A contact that is
// not found leaves GoldMine where it was, without a message; a GoldMine that does not answer is
// reported.
//
// The conversation is one per process. A jump that arrives while another one holds it (the
// automation server serves calls while a request waits) is refused with a message instead of
// taking the conversation over.
//
// The name and the address come from an automation client and are put between double quotes
// into GoldMine's macro commands; a value holding a double quote, a bracket or a control
// character could close the command and add commands of its own, so such a value is not used:
// its search is skipped as for an empty value.

#include <optional>
#include <string>

#include "exporter/core/Tova_ConnectorBase.h"

class TGoldMineSkelby : public TTovaSkelbyBase {
public:
  // Needs no settings.
  void SetConfiguration(TConnectorConfiguration*) override {}
  // "NAME" and "EMAIL"; nothing happens when both are empty.
  void PerformJump(const TStringList& Parameters) override;
};

// The registration's record-jump class.
TTovaSkelbyPtr NewGoldMineSkelby();

// The time-out of each request, in milliseconds.
inline constexpr int GoldMineDDETimeOut = 10000;
inline constexpr char GoldMineNotRunningMessage[] =
    "GoldMine does not appear to be running.\rPlease start GoldMine before using this feature.";
inline constexpr char GoldMineJumpBusyMessage[] =
    "Another GoldMine record jump is still running.  Please try again when it has finished.";

void GoldMineDDEJumpTo(const std::string& Name, const std::string& Email);
// 0 connected, 1 DDE failed to initialise, 2 no conversation with GoldMine.
int GoldMineDDEConnect();
void GoldMineDDEDisconnect();
std::optional<std::string> GoldMineDDERequest(const std::string& Command);
// The request's answer is exactly "1".
bool GoldMineDDECommand(const std::string& Command);
// True only when GoldMine moved to the account of the address.
bool GoldMineDDESeekByEmail(const std::string& Email);
bool GoldMineDDESeekByName(const std::string& Name);
// A value that may go between double quotes into a command: no double quote, bracket or
// control character.
bool IsSafeGoldMineDDEValue(const std::string& Value);
