/*
 * Publishes Environment's single Command member under DISPID 202 and answers every command with an
 * empty text.
 */
#include "exporter/core/CLS_Environment.h"

namespace XELT {

namespace {
constexpr TDispMember kEnvironmentMembers[] = {
    DispMethod<&IEnvironment::Command>("Command", DispIdEnvironment::Command),
};
}  // namespace

constinit const TDispInterface DispIntf_IEnvironment = {"IEnvironment", IID_IEnvironment, nullptr,
                                                        kEnvironmentMembers, &DispCast<IEnvironment>};

}  // namespace XELT

TEnvironment::TEnvironment() : TAutoIntfObject(XELT::DispIntf_IEnvironment) {}

// Both the name and the value are ignored.
std::string TEnvironment::Command(std::string_view, std::string_view) { return {}; }
