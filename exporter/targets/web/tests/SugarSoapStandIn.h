#pragma once
// A SugarCRM SOAP service on 127.0.0.1 for the tests, started by the test in its own process.
// It reads each call as an rpc/encoded server does (the operation element in the Body, its
// parameters by name, structs by their fields, SOAP-ENC arrays by their items, whose number
// must match the declared arrayType), checks the MD5 credential of a login and the session id
// of every call that needs one, answers from the users, modules, fields and records it holds,
// and records every call with its arguments. Faults and error_values come on demand.
//
// Set everything up before Start; the handlers run on the server's threads.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "testing/support/loopbackhttp.h"

namespace sugartest {

struct User {
  std::string Name;
  std::string Password;  // in the clear; the login must send its upper-case MD5
  std::string Id;
  std::string Xelt;  // the custom field "xelt"
};

struct Field {
  std::string Name;
  std::string Type;
  std::string Label;
};

struct Record {
  std::string Id;
  std::vector<std::pair<std::string, std::string>> Values;
};

struct ContactDetail {
  std::string Email, Name1, Name2, Association, Id, MsiId, Type;
};

struct ErrorValue {
  std::string Number, Name, Description;
};

struct Call {
  std::string Operation;
  // Plain parameters by name; struct fields as "struct.field"; "(invalid session)" marks a
  // call refused for its session.
  std::map<std::string, std::string> Args;
  // Array parameters: their items; name_value items as "name=value".
  std::map<std::string, std::vector<std::string>> Arrays;
  std::string Envelope;  // as it arrived
  std::string SoapAction;
};

class TSugarSoapStandIn {
public:
  TSugarSoapStandIn();
  ~TSugarSoapStandIn();

  // The service answers POSTs on this path only (default "/sugar/soap.php").
  std::string ServicePath = "/sugar/soap.php";
  std::string Version = "5.2.0";
  std::vector<User> Users;
  // What get_available_modules lists, in order.
  std::vector<std::string> Modules = {"Home", "Accounts", "Contacts", "Leads", "Users"};
  std::map<std::string, std::vector<Field>> ModuleFields;
  std::map<std::string, std::vector<Record>> Records;
  std::vector<ContactDetail> ContactDetails;

  // A Fault (status 500, this faultstring) instead of the operation's answer.
  std::map<std::string, std::string> FaultOn;
  // get_module_fields of these modules answers a Fault.
  std::vector<std::string> FaultOnModule;
  // This error_value in the operation's answer instead of success.
  std::map<std::string, ErrorValue> ErrorOn;
  // The id a set_entry that stored nothing answers: none by default; SugarCRM servers answer
  // "-1".
  std::string RefusedId;
  // The operation's answer cut in the middle of its XML.
  std::vector<std::string> CutReplyOn;
  // get_entry_list of these modules answers a page of max_results records from offset, with
  // next_offset after it (the other modules answer everything at once).
  std::vector<std::string> PagedModules = {"ProspectLists"};
  // Calls of these operations are answered only once Release is called (or after a minute).
  std::vector<std::string> StallOn;
  void Release();
  // Waits up to 30 s until a call is being held (by StallOn or a Stall trouble); true when one
  // is.
  bool WaitUntilStalled();

  // Trouble with the set_entry of one record: the record of Module whose name_value Field
  // carries Value. Refuse answers Error (no record is stored); Drop closes the connection right
  // after the answer's head; CutShort closes it half-way through the body; Stall holds the
  // answer until the stand-in is destroyed (or a minute has passed); Fault answers a SOAP Fault
  // (status 500) whose faultstring is Error's description; Page500 and Page200 answer the HTML
  // page Page with that status. Only Refuse and Fault tell the client anything in SOAP; in
  // every case nothing is stored.
  enum class Trouble { Refuse, Drop, CutShort, Stall, Fault, Page500, Page200 };
  struct SetEntryTrouble {
    std::string Module, Field, Value;
    Trouble Kind = Trouble::Refuse;
    ErrorValue Error{"40", "Access Denied", "You do not have access to this record"};
    std::string Page{};
  };
  std::vector<SetEntryTrouble> SetEntryTroubles;
  // The ids that set_entry stored (created or updated) in the module, in order.
  std::vector<std::string> StoredIds(const std::string& Module) const;
  // The records of the module as they stand now.
  std::vector<Record> RecordsOf(const std::string& Module) const;

  int Start();
  // The address of a path on this server; the service path by default.
  std::string Url(const std::string& path = std::string()) const;

  std::vector<Call> Calls() const;
  // The calls of one operation.
  std::vector<Call> CallsOf(const std::string& Operation) const;
  int CountOf(const std::string& Operation) const;
  testsupport::TLoopbackHttpServer& Server() { return server_; }

private:
  std::string Answer(const std::string& envelope, const std::string& action, int& status);

  testsupport::TLoopbackHttpServer server_;
  mutable std::mutex lock_;
  std::vector<Call> calls_;
  std::map<std::string, std::string> sessions_;  // session id -> user id
  int nextId_ = 1;
  std::map<std::string, std::vector<std::string>> stored_;  // module -> ids set_entry stored
  std::mutex stallLock_;
  std::condition_variable stallEnd_;
  bool stopping_ = false;
  std::condition_variable stallChanged_;
  bool released_ = false;
  int stalled_ = 0;
};

// The upper-case MD5 hex of a text, as a SugarCRM login carries the password.
std::string Md5Upper(const std::string& text);

}  // namespace sugartest
