#pragma once
// The SQL Server instances of the network and the databases of a server, for the login pages of
// the targets whose product keeps its data in SQL Server.
//
// The instances are enumerated at most once per process, on a worker thread under the first
// caller's time-out, and kept: the first call decides for every later one. Three states:
//   not tried  the next GetSQLServerList enumerates;
//   ready      an enumeration ran to its end (perhaps finding no server): every later call
//              copies its names at once and never enumerates again;
//   timed out  the enumeration did not end in time or failed: every later call returns at once
//              and leaves the caller's list as it was, whatever time-out it passes.
// The worker fills a list of its own and hands it over under a lock only while no time-out is
// recorded, so a worker that finishes late changes nothing; it holds its own share of the
// state, so it touches nothing the unit has freed at program end.

#include <string>

class TStringList;
namespace ado {
class Connection;
}

// Replaces List with the server names ("HOST" or "HOST\INSTANCE", in the enumerator's order,
// duplicates kept), enumerating first when not tried yet; after a time-out List stays as the
// caller had it. Raises nothing.
void GetSQLServerList(TStringList* List, int TimeoutMs);
// Clears List and fills it with the names of the data sources the SQL Server enumerator
// ("SQLOLEDB Enumerator") reports. Raises what the enumeration fails with.
void EnumerateSQLServers(TStringList* List);
// The worker: enumerates into List, then hands the names over to the process's list unless a
// time-out has been recorded.
void EnumerateSQLServersWorker(TStringList* List);

// Clears List and fills it with the databases of the server, logged in with SQL Server
// authentication. Raises the provider's error (without the password) when the server cannot
// be reached or the login is refused.
void ListSQLServerDatabases(const std::string& Server, const std::string& UserName, const std::string& Password,
                            TStringList* List);
// Appends the catalogs (databases) the open connection sees, in the provider's order; List is
// not cleared. Raises the provider's error, List keeping what was added so far.
void ListConnectionCatalogs(ado::Connection& Connection, TStringList* List);

// For tests: the state of the process's enumeration, and a fresh start in the state "not
// tried" (a worker still running serves the state it was started for, not the new one).
enum TSQLServerListState { slsNotTried, slsReady, slsTimedOut };
TSQLServerListState SQLServerListState();
void ResetSQLServerList();
// Waits until no worker runs any more; false when one still runs after the time.
bool WaitForSQLServerWorkers(int TimeoutMs);
