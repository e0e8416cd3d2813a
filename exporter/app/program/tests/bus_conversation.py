#!/usr/bin/env python3
"""The export conversation with the xelt server over a private session bus, as a client written
in Python sees it: registration, bus activation, a run from an export-state document and one
from ContactList.AddPerson/AddCompany, failures as D-Bus errors, a client that leaves without
releasing, the server ending with the last reference, and unregistration.

Usage: bus_conversation.py <xelt_testserver>"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

SERVICE = "com.velmora.XELT"
FACTORY = "/com/velmora/Automation/Factory"
OBJECT_IFACE = "com.velmora.Automation.Object"
GET, PUT, METHOD = 2, 4, 1

DOCUMENT = (
    '<?xml version="1.0" ?>\n<CONTENT>\n<HEADER>\n<FILE_TYPE>XELT Export State XML</FILE_TYPE>\n'
    "<FILE_VERSION>1.1</FILE_VERSION>\n<SOURCE>Lumivox</SOURCE>\n</HEADER>\n<CONTACTS>\n"
    "<CONTACT>\n<CONTACT_TYPE>Person</CONTACT_TYPE>\n<NAME><FIRST>Ann</FIRST><LAST>Lee</LAST></NAME>\n"
    "</CONTACT>\n<CONTACT>\n<CONTACT_TYPE>Company</CONTACT_TYPE>\n<COMPANY>Acme</COMPANY>\n</CONTACT>\n"
    "</CONTACTS>\n</CONTENT>\n"
)

IID_ICONTACT = "{BD085C04-9E04-46C7-AF3C-F05C3F0C16A4}"
DISPID_CONTACT_TYPE, DISPID_COMPANY_NAME, DISPID_CONTACT_LIST, DISPID_EMAIL_LIST = 210, 220, 225, 228
NOTHING = dbus.Struct(("nothing", dbus.String("", variant_level=1)), signature="sv")

failures = []


class ClientContact(dbus.service.Object):
    """A company contact of the client's own, served on the client's connection: the server reads
    it back through its dispatch face by DISPID."""

    def __init__(self, bus, path, company, is_contact=True):
        super().__init__(bus, path)
        self.company = company
        self.is_contact = is_contact
        self.read = []
        self.released = 0

    @dbus.service.method(OBJECT_IFACE, in_signature="siqav", out_signature="v")
    def Invoke(self, name, dispid, flags, args):
        self.read.append(int(dispid))
        if dispid == DISPID_CONTACT_TYPE:
            return dbus.Int32(1)
        if dispid == DISPID_COMPANY_NAME:
            return dbus.String(self.company)
        if DISPID_CONTACT_LIST <= dispid <= DISPID_EMAIL_LIST:
            return NOTHING  # no people, addresses, phones or e-mail addresses
        if dispid in (211,):
            return dbus.Int32(0)
        if dispid == 221:
            return dbus.Boolean(False)
        return dbus.String("")

    @dbus.service.method(OBJECT_IFACE, in_signature="s", out_signature="ii")
    def GetIDsOfNames(self, name):
        return dbus.Int32(-2147352570), dbus.Int32(-1)  # DISP_E_UNKNOWNNAME

    @dbus.service.method(OBJECT_IFACE, in_signature="s", out_signature="b")
    def Supports(self, iid):
        return self.is_contact and iid.upper() == IID_ICONTACT

    @dbus.service.method(OBJECT_IFACE)
    def AddRef(self):
        pass

    @dbus.service.method(OBJECT_IFACE)
    def Release(self):
        self.released += 1


def invoke_serving(bus, path, name, flags, *args):
    """Invoke while this connection keeps serving its own objects, which the server calls back
    before it answers."""
    loop = GLib.MainLoop()
    outcome = {}

    def done(*result):
        outcome["result"] = result[0] if len(result) == 1 else result
        loop.quit()

    def failed(error):
        outcome["error"] = error
        loop.quit()

    obj = bus.get_object(SERVICE, path, introspect=False)
    obj.Invoke(name, dbus.Int32(0), dbus.UInt16(flags), dbus.Array(args, signature="v"),
               dbus_interface=OBJECT_IFACE, reply_handler=done, error_handler=failed, timeout=60)
    loop.run()
    if "error" in outcome:
        raise outcome["error"]
    return outcome["result"]


def pump_until(test, seconds=10):
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while time.time() < end and not test():
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)
    return test()


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: got {got!r}, want {want!r}")
        print(f"FAIL {what}: got {got!r}, want {want!r}")
    else:
        print(f"ok   {what}")


def invoke(bus, path, name, flags, *args):
    obj = bus.get_object(SERVICE, path, introspect=False)
    return obj.Invoke(name, dbus.Int32(0), dbus.UInt16(flags), dbus.Array(args, signature="v"),
                      dbus_interface=OBJECT_IFACE)


def release(bus, path):
    bus.get_object(SERVICE, path, introspect=False).Release(dbus_interface=OBJECT_IFACE)


def create(bus):
    factory = bus.get_object(SERVICE, FACTORY, introspect=False)
    return factory.CreateObject("XELT.ContactExport1", dbus_interface="com.velmora.Automation.Factory")


def error_of(call):
    try:
        call()
    except dbus.exceptions.DBusException as e:
        return e.get_dbus_name(), e.get_dbus_message()
    return None


def has_owner(bus):
    return bool(bus.name_has_owner(SERVICE))


def wait_until(test, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        if test():
            return True
        time.sleep(0.05)
    return test()


def main():
    server = os.path.abspath(sys.argv[1])
    top = tempfile.mkdtemp(prefix="xelt-bus-")
    env = dict(os.environ)
    env.update({"XDG_DATA_HOME": os.path.join(top, "data"), "VELMORA_REGISTRY_DIR": os.path.join(top, "reg"),
                "HOME": top, "QT_QPA_PLATFORM": "offscreen"})
    os.makedirs(env["VELMORA_REGISTRY_DIR"])
    service_file = os.path.join(env["XDG_DATA_HOME"], "dbus-1", "services", SERVICE + ".service")

    check("regserver exit code", subprocess.run([server, "-REGSERVER"], env=env).returncode, 0)
    text = open(service_file).read() if os.path.exists(service_file) else ""
    check("service file Exec", f"Exec={server} -automation" in text, True)

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address"],
                              env=env, stdout=subprocess.PIPE, text=True)
    try:
        address = daemon.stdout.readline().strip()
        bus = dbus.bus.BusConnection(address)

        # The first creation starts the server through bus activation.
        path = create(bus)
        invoke(bus, path, "SourceName", PUT, dbus.String("Bus Test"))
        check("SourceName", invoke(bus, path, "SourceName", GET), "Bus Test")
        invoke(bus, path, "Command", METHOD, "SetAvailableFields", "FirstName,LastName")
        check("Supports LoadFromXMLString", invoke(bus, path, "Command", METHOD, "Supports", "LoadFromXMLString"), "1")
        invoke(bus, path, "Command", METHOD, "LoadFromXMLString", DOCUMENT)
        invoke(bus, path, "ExportTargetID", PUT, dbus.Int32(240))
        invoke(bus, path, "Export", METHOD)
        check("ErrorCode", invoke(bus, path, "ErrorCode", GET), 0)
        check("ErrorMessage", invoke(bus, path, "ErrorMessage", GET), "Success")
        check("PeopleExported", invoke(bus, path, "PeopleExported", GET), 1)
        check("CompaniesExported", invoke(bus, path, "CompaniesExported", GET), 1)

        # A rejected document and an index out of bounds arrive as errors with their text.
        broken = DOCUMENT.replace("</CONTACTS>", "")
        err = error_of(lambda: invoke(bus, path, "Command", METHOD, "LoadFromXMLString", broken))
        check("rejected document is an automation error", err is not None and err[0].startswith("com.velmora.Automation.Error."), True)
        check("rejected document has a description", bool(err and err[1]), True)
        contacts = invoke(bus, path, "ContactList", GET)
        list_path = contacts[1] if isinstance(contacts, dbus.Struct) else contacts
        err = error_of(lambda: invoke(bus, list_path, "Item", METHOD, dbus.Int32(-1)))
        check("index out of bounds", err and err[1], "List index out of bounds (-1)")
        check("error names the interface", err and ".I242D5B983BA840A1907ED0EE9F91A59F" in err[0], True)

        # The same run through the contact list.
        second = create(bus)
        lst = invoke(bus, second, "ContactList", GET)[1]
        person = invoke(bus, lst, "AddPerson", METHOD)[1]
        invoke(bus, person, "FirstName", PUT, "Bob")
        invoke(bus, person, "LastName", PUT, "Ray")
        company = invoke(bus, lst, "AddCompany", METHOD)[1]
        invoke(bus, company, "CompanyName", PUT, "Caf\u00e9 Ltd")
        check("text round trip", invoke(bus, company, "CompanyName", GET), "Caf\u00e9 Ltd")
        invoke(bus, second, "ExportTargetID", PUT, dbus.Int32(240))
        invoke(bus, second, "Export", METHOD)
        check("list run ErrorMessage", invoke(bus, second, "ErrorMessage", GET), "Success")
        check("list run counts", (invoke(bus, second, "PeopleExported", GET),
                                  invoke(bus, second, "CompaniesExported", GET)), (1, 1))

        # Out values: every argument comes back after the call (here as it went).
        obj = bus.get_object(SERVICE, lst, introspect=False)
        result, values = obj.InvokeByRef("AddPersonEx", dbus.Int32(0), dbus.UInt16(METHOD),
                                         dbus.Array(["Ann Lee"], signature="v"), dbus_interface=OBJECT_IFACE)
        check("InvokeByRef gives the arguments back", [str(v) for v in values], ["Ann Lee"])
        check("InvokeByRef gives the result", invoke(bus, result[1], "LastName", GET), "Lee")
        release(bus, result[1])

        # A contact of the client's own, handed to AddExisting as its bus name and path.
        third = create(bus)
        own_list = invoke(bus, third, "ContactList", GET)[1]
        own = ClientContact(bus, "/client/contact/1", "Py Inc")
        invoke_serving(bus, own_list, "AddExisting", METHOD,
                       dbus.Struct((bus.get_unique_name(), dbus.ObjectPath("/client/contact/1")), signature="so"))
        invoke(bus, third, "ExportTargetID", PUT, dbus.Int32(240))
        invoke_serving(bus, third, "Export", METHOD)
        check("own contact run ErrorMessage", invoke(bus, third, "ErrorMessage", GET), "Success")
        check("own contact run counts", (invoke(bus, third, "PeopleExported", GET),
                                         invoke(bus, third, "CompaniesExported", GET)), (0, 1))
        check("the server read the client's contact", DISPID_COMPANY_NAME in own.read, True)
        # A client object without the contact interface is refused.
        ClientContact(bus, "/client/other/1", "", is_contact=False)
        err = error_of(lambda: invoke_serving(bus, own_list, "AddExisting", METHOD, dbus.Struct(
            (bus.get_unique_name(), dbus.ObjectPath("/client/other/1")), signature="so")))
        check("an object without IContact is refused", err is not None, True)
        release(bus, own_list)
        release(bus, third)
        check("the server gives the client's contact back", pump_until(lambda: own.released > 0), True)

        for p in (person, company, lst, second, list_path, path):
            release(bus, p)
        check("server ends with the last reference", wait_until(lambda: not has_owner(bus)), True)

        # A client that leaves the bus without releasing frees its objects; the server that bus
        # activation started again then ends.
        other = dbus.bus.BusConnection(address)
        create(other)
        check("started again", has_owner(bus), True)
        other.close()
        check("server ends when the client leaves", wait_until(lambda: not has_owner(bus)), True)
    finally:
        daemon.terminate()
        daemon.wait()

    check("unregserver exit code", subprocess.run([server, "-unregserver"], env=env).returncode, 0)
    check("service file removed", os.path.exists(service_file), False)
    shutil.rmtree(top, ignore_errors=True)
    print(f"{0 if failures else 1} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
