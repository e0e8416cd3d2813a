#!/usr/bin/env python3
"""An outside client of the capture program on the session bus, run by the end-to-end test.

Every object a client receives lives only as long as the client's connection, so each command
makes its objects and calls them on one connection (a gdbus call per step would lose each
object as its call ends).

  e2e_bus_client.py capture FILE   Lumivox.Capture.CaptureFromText with the file's text
  e2e_bus_client.py readback       every row through Lumivox.ContactList (MoveFirst, MoveNext,
                                   LoadCurrent into a Lumivox.ContactRecord, each row reached
                                   again through its bookmark), printed as
                                   "row N FIELD=VALUE" lines, then "rows N"

A failed call prints "error: NAME: MESSAGE" and ends with status 1."""

import sys

import dbus

SERVICE = "com.velmora.Lumivox"
FACTORY = "/com/velmora/Automation/Factory"
FACTORY_IFACE = "com.velmora.Automation.Factory"
OBJECT_IFACE = "com.velmora.Automation.Object"
METHOD, GET = 1, 2
FIELDS = ("NameFirst", "NameLast", "Title", "Company", "Address1", "City", "State", "ZipCode",
          "Phone1", "Email")
TIMEOUT = 20


def create(bus, prog_id):
    factory = bus.get_object(SERVICE, FACTORY, introspect=False)
    return str(factory.CreateObject(prog_id, dbus_interface=FACTORY_IFACE, timeout=TIMEOUT))


def invoke(bus, path, name, flags, *args):
    obj = bus.get_object(SERVICE, path, introspect=False)
    return obj.Invoke(name, dbus.Int32(0), dbus.UInt16(flags), dbus.Array(args, signature="v"),
                      dbus_interface=OBJECT_IFACE, timeout=TIMEOUT)


def capture(bus, file_name):
    with open(file_name, encoding="utf-8") as f:
        text = f.read()
    path = create(bus, "Lumivox.Capture")
    invoke(bus, path, "CaptureFromText", METHOD, dbus.String(text))
    print("captured")


def readback(bus):
    contacts = create(bus, "Lumivox.ContactList")
    record = create(bus, "Lumivox.ContactRecord")
    invoke(bus, contacts, "MoveFirst", METHOD)
    rows = 0
    while not bool(invoke(bus, contacts, "IsEOF", GET)) and rows < 100:
        # LoadCurrent takes a set begin or end flag for "no row": on the first row (and on a
        # table of one row, on every row) a move to the row's own bookmark clears both.
        mark = invoke(bus, contacts, "GetBookmark", METHOD)
        invoke(bus, contacts, "GotoBookmark", METHOD, dbus.Int32(mark))
        invoke(bus, contacts, "LoadCurrent", METHOD, dbus.ObjectPath(record))
        invoke(bus, contacts, "FreeBookmark", METHOD, dbus.Int32(mark))
        rows += 1
        for field in FIELDS:
            print(f"row {rows} {field}={invoke(bus, record, field, GET)}")
        invoke(bus, contacts, "MoveNext", METHOD)
    print(f"rows {rows}")


def main():
    bus = dbus.SessionBus()
    try:
        if sys.argv[1:2] == ["capture"] and len(sys.argv) == 3:
            capture(bus, sys.argv[2])
        elif sys.argv[1:] == ["readback"]:
            readback(bus)
        else:
            print(__doc__, file=sys.stderr)
            return 2
    except dbus.DBusException as e:
        print(f"error: {e.get_dbus_name()}: {e.get_dbus_message()}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
