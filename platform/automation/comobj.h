#pragma once
// Automation classes by ProgID in process, as a client names an outside product's application
// ("Excel.Application"): the class table that CreateOleObject makes objects from, and the table
// of running objects that GetActiveOleObject hands out. A product's stand-in registers its class
// at start-up; a test registers its own fake under the same ProgID in its place. ProgIDs are
// compared without regard to ASCII case. Both tables may be used from any thread.

#include <functional>
#include <string>

#include "platform/automation/dispatch.h"
#include "platform/automation/guid.h"

// Makes a new object of the class; may answer null (an application that gives no object) or
// raise (one that cannot start).
using TOleClassCreate = std::function<TInterfaceRef<IDispatch>()>;

// Registers Create under ProgID, in place of any class registered there before.
void RegisterOleClass(const std::string& ProgID, TOleClassCreate Create);
// Nothing for a ProgID with no class.
void UnregisterOleClass(const std::string& ProgID);

// A new object of the class: EOleSysError "Invalid class string." (CO_E_CLASSSTRING) when no
// class has that ProgID; whatever the class raises passes through.
TInterfaceRef<IDispatch> CreateOleObject(const std::string& ProgID);

// Makes Object the running object of ProgID (holding one reference to it), in place of any
// before; null revokes.
void RegisterActiveObject(const std::string& ProgID, IDispatch* Object);
void RevokeActiveObject(const std::string& ProgID);
// The running object of ProgID: EOleSysError "Operation unavailable." (MK_E_UNAVAILABLE) when
// none runs.
TInterfaceRef<IDispatch> GetActiveOleObject(const std::string& ProgID);

// Classes known by class identifier only (an add-on library's coclass), beside the ProgID table:
// the same lookup keyed by CLSID. Registers Create under CLSID, in place of any before.
void RegisterComClass(const TGUID& CLSID, TOleClassCreate Create);
// Nothing for a CLSID with no class.
void UnregisterComClass(const TGUID& CLSID);
// A new object of the class: EOleSysError "Class not registered." (REGDB_E_CLASSNOTREG) when no
// class has that CLSID, and the same when the class answers no object; whatever the class
// raises passes through.
TInterfaceRef<IDispatch> CreateComObject(const TGUID& CLSID);
// CreateComObject, the object asked for the interface IID: EOleSysError "No such interface
// supported." (E_NOINTERFACE) when it lacks it. The object comes back as created.
TInterfaceRef<IDispatch> CreateComObjectWith(const TGUID& CLSID, const TGUID& IID);
