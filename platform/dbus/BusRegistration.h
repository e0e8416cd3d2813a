#pragma once
// What a server's "REGSERVER" writes so that clients find it on the bus, and "UNREGSERVER"
// removes:
// - the class entries in HKEY_CLASSES_ROOT, in the layout COM keeps them, with the bus name
//   the program serves under:
//     <ProgID>                          (default) description
//     <ProgID>\CLSID                    (default) class id, braced
//     CLSID\<class id>                  (default) description
//     CLSID\<class id>\ProgID           (default) ProgID
//     CLSID\<class id>\LocalServer32    (default) program path; "BusName" the bus name
//     CLSID\<class id>\TypeLib          (default) type library id, when the class has one
//     TypeLib\<library id>\<version>     (default) the library's help string
// - the D-Bus activation file ($XDG_DATA_HOME/dbus-1/services/<bus name>.service), so that the
//   bus starts the program when a client asks for its name while none runs.
// A client creates an object by class id or ProgID through these entries
// (TAutomationBus::CreateObject).

#include <string>

#include "platform/interfaces.h"

struct TBusClassEntry {
  std::string ProgID;
  TGUID CLSID{};
  std::string Description;
  // The well-known name the server owns on the bus.
  std::string BusName;
  // The program's absolute path.
  std::string ServerPath;
  // The type library id; all zero when none.
  TGUID TypeLib{};
};

// Writes the entries of one class, replacing what was there; false when the hive cannot be
// written.
bool RegisterBusClass(const TBusClassEntry& Entry);
// Removes the class key and the ProgID key (the latter only while it names this class, so that
// a ProgID that another server took over stays); true when the class key is gone.
bool UnregisterBusClass(const std::string& ProgID, const TGUID& CLSID);

// The type library entry: TypeLib\<library id>\<Version> (default) HelpString, and its
// "0\linux" sub-key (default) the path of the program that carries the library.
bool RegisterBusTypeLib(const TGUID& LibID, const std::string& Version, const std::string& HelpString,
                        const std::string& ServerPath);
// Removes TypeLib\<library id>; true when it is gone.
bool UnregisterBusTypeLib(const TGUID& LibID);

// The bus name that serves the class; false when the class has no entry.
bool FindBusClass(const TGUID& CLSID, std::string& BusName);
// The class id a ProgID names (any case); false when it names none.
bool CLSIDFromProgID(const std::string& ProgID, TGUID& CLSID);

// The activation file of a bus name; empty when neither $XDG_DATA_HOME nor $HOME is set.
std::string BusServiceFilePath(const std::string& BusName);
// Writes it with Exec: ExePath followed by Switch (e.g. "-automation"), through a temporary
// file; false when it cannot be written or ExePath is not absolute.
bool WriteBusServiceFile(const std::string& BusName, const std::string& ExePath, const std::string& Switch);
// Removes it; true when it is gone.
bool RemoveBusServiceFile(const std::string& BusName);
