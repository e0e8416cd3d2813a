#!/usr/bin/env python3
"""One capture and one export along the whole road, in a home of its own.

Makes a temporary home (its XDG folders and registry), registers the exporter there, stores the
exporter's text-file settings for the profile "Lumivox", runs the test program on a private
session bus of its own (so the bus activates the exporter from that home), then reads the CSV
file the exporter wrote.

Usage: e2e_driver.py [--contacts N] TEST_PROGRAM EXPORTER FIXTURE BUS_CLIENT OUTPUT_DIR

With --contacts N the program fills its grid with N generated people instead of capturing the
signature, exports them all over the bus and prints how long the export took; the file must
then hold a header line and N rows.

Every failure names its step: capture, grid, automation read-back, export or file."""

import csv
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile

# The grid layout and the columns the file then holds, in this order.
LAYOUT = "FirstName;LastName;CompanyName;Title;City;State;ZipCode;Phone;Email"
EXPORTER_KEY = "Software\\Velmora Technologies\\Exporter"
PROFILE = "Lumivox"
TEXT_TARGET_ID = 5
# Values the test program checks against the fixture, repeated here for the file.
EXPECTED = {"FirstName": "Marguerite", "LastName": "Holloway", "CompanyName": "Fenwick Lantern Works, Inc.",
            "Email": "mholloway@fenwicklantern.com", "Phone": "5415550172"}
RUN_SECONDS = 50
REG_SZ = 1


def fail(step, message):
    print(f"FAILED step {step}: {message}")
    sys.exit(1)


def fold(name):
    """Registry names compare with ASCII letters upper-cased, as the registry layer keeps them."""
    return name.encode("cp1252").upper()


def registry_db(folder):
    """The current user's hive of the registry layer: opens or makes it with the layer's schema."""
    db = sqlite3.connect(os.path.join(folder, "HKCU.db"))
    db.executescript(
        "CREATE TABLE IF NOT EXISTS keys(id INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER NOT NULL,"
        " name BLOB NOT NULL, fold BLOB NOT NULL, UNIQUE(parent, fold));"
        "CREATE TABLE IF NOT EXISTS vals(id INTEGER PRIMARY KEY AUTOINCREMENT, key INTEGER NOT NULL,"
        " name BLOB NOT NULL, fold BLOB NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL,"
        " UNIQUE(key, fold));"
        "INSERT OR IGNORE INTO keys(id, parent, name, fold) VALUES (1, 0, x'', x'');"
        "PRAGMA user_version = 1;")
    return db


def write_strings(db, path, values):
    key = 1
    for part in path.split("\\"):
        row = db.execute("SELECT id FROM keys WHERE parent = ? AND fold = ?", (key, fold(part))).fetchone()
        if row is None:
            key = db.execute("INSERT INTO keys(parent, name, fold) VALUES (?, ?, ?)",
                             (key, part.encode("cp1252"), fold(part))).lastrowid
        else:
            key = row[0]
    for name, value in values.items():
        db.execute("INSERT INTO vals(key, name, fold, type, data) VALUES (?, ?, ?, ?, ?) "
                   "ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data",
                   (key, name.encode("cp1252"), fold(name), REG_SZ, value.encode("cp1252")))


def store_export_profile(registry, csv_file):
    """The text-file target's settings for the profile: a CSV file with a header line, one row per
    person, and the grid settings used again in later exports, so the page comes up filled."""
    db = registry_db(registry)
    settings = f"{EXPORTER_KEY}\\Profiles\\{PROFILE}\\Target Settings"
    write_strings(db, settings, {"target": str(TEXT_TARGET_ID)})
    write_strings(db, settings + "\\Text", {
        "GridLayout": LAYOUT, "ExportHeaders": "1", "ExportCompanies": "0", "AutoUseSettings": "1",
        "Filename": csv_file, "Delimiter": ",", "Mode": "2", "FixedWidth": "0"})
    write_strings(db, f"{EXPORTER_KEY}\\Targets\\Text", {"Last Profile": PROFILE})
    db.commit()
    db.close()


def main():
    args = sys.argv[1:]
    contacts = 0
    if len(args) == 7 and args[0] == "--contacts" and args[1].isdigit() and int(args[1]) > 0:
        contacts = int(args[1])
        args = args[2:]
    if len(args) != 5:
        print(__doc__)
        return 2
    program, exporter, fixture, bus_client, output = args
    run_seconds = RUN_SECONDS + contacts // 50
    top = tempfile.mkdtemp(prefix="velmora-e2e-")
    try:
        home = os.path.join(top, "home")
        env = dict(os.environ)
        env.update({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_RUNTIME_DIR": os.path.join(top, "runtime"),
            "VELMORA_REGISTRY_DIR": os.path.join(top, "registry"),
            "QT_QPA_PLATFORM": "offscreen",
        })
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        for key in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "VELMORA_REGISTRY_DIR"):
            os.makedirs(env[key], mode=0o700, exist_ok=True)

        # The exporter's activation file goes into the home's data folder, where the private bus
        # below looks for services.
        reg = subprocess.run([exporter, "-REGSERVER"], env=env, capture_output=True, text=True, timeout=20)
        service = os.path.join(env["XDG_DATA_HOME"], "dbus-1", "services")
        if reg.returncode != 0 or not os.path.isdir(service) or not os.listdir(service):
            fail("export", f"the exporter's registration failed ({reg.returncode}): {reg.stderr.strip()}")

        csv_file = os.path.join(home, "Exports", "e2e-contacts.csv")
        os.makedirs(os.path.dirname(csv_file))
        store_export_profile(env["VELMORA_REGISTRY_DIR"], csv_file)

        env.update({"E2E_FIXTURE": fixture, "E2E_BUS_CLIENT": bus_client, "E2E_PYTHON": sys.executable,
                    "E2E_OUTPUT_DIR": output, "E2E_CSV_FILE": csv_file})
        command = ["dbus-run-session", "--", program]
        if contacts:
            env["E2E_BENCH_CONTACTS"] = str(contacts)
            command.append("--gtest_filter=*.ManyContactsThroughTheBusToTheExporter")
        # A group of its own, so that a run that hangs goes with everything it started.
        run = subprocess.Popen(command, env=env, start_new_session=True)
        try:
            status = run.wait(timeout=run_seconds)
        except subprocess.TimeoutExpired:
            os.killpg(run.pid, signal.SIGKILL)
            run.wait()
            print(f"FAILED: the test program did not end within {run_seconds} seconds, in the last step it started")
            return 1
        if status != 0:
            # The program has said which of its steps failed.
            print(f"FAILED: the test program ended with status {status}")
            return 1

        if not os.path.isfile(csv_file):
            fail("file", f"the exporter wrote no file {csv_file}")
        with open(csv_file, newline="", encoding="cp1252") as f:
            rows = list(csv.reader(f))
        if contacts:
            if len(rows) != contacts + 1:
                fail("file", f"want a header line and {contacts} rows, the file has {len(rows)} lines")
            print(f"ok   file: {contacts} rows")
            return 0
        if len(rows) != 2:
            fail("file", f"want a header line and one row, the file has {len(rows)} lines: {rows!r}")
        columns = LAYOUT.split(";")
        if len(rows[1]) != len(columns):
            fail("file", f"want {len(columns)} cells in the row, got {rows[1]!r}")
        row = dict(zip(columns, rows[1]))
        for name, want in EXPECTED.items():
            got = row[name]
            if name == "Phone":
                got = "".join(c for c in got if c.isdigit())
            if got != want:
                fail("file", f"{name}: got {row[name]!r}, want {want!r} (row {rows[1]!r})")
        print("ok   file: " + ", ".join(rows[1]))
        return 0
    finally:
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
