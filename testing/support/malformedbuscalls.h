#pragma once
// Calls that a client of another language can send to an object served on the automation bus
// and that no member can take: arguments whose types are not the member's signature, values of
// an unknown shape inside the arguments, and flags that ask for no kind of call. Each must come
// back as a type mismatch, and the server must go on serving. For tests with QtDBus.

#include <initializer_list>
#include <string>
#include <vector>

#include <QtCore/QVariant>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVariant>

namespace malformedbus {

// The start of the error name of a type mismatch (DISP_E_TYPEMISMATCH).
inline const char* const TypeMismatchError = "com.velmora.Automation.Error.C80020005";

// A struct of the given texts, as a client would marshal it.
inline QVariant TextStruct(std::initializer_list<const char*> Texts) {
  QDBusArgument arg;
  arg.beginStructure();
  for (const char* t : Texts) arg << QString::fromLatin1(t);
  arg.endStructure();
  return QVariant::fromValue(arg);
}
// A tagged value (sv), as the values without a bus type travel.
inline QVariant Tagged(const char* Tag, const QVariant& Value) {
  QDBusArgument arg;
  arg.beginStructure();
  arg << QString::fromLatin1(Tag) << QDBusVariant(Value);
  arg.endStructure();
  return QVariant::fromValue(arg);
}
// An object reference (so) of the caller's, under Service.
inline QVariant ObjectOf(const char* Service, const char* Path) {
  QDBusArgument arg;
  arg.beginStructure();
  arg << QString::fromLatin1(Service) << QDBusObjectPath(QString::fromLatin1(Path));
  arg.endStructure();
  return QVariant::fromValue(arg);
}
inline QVariant Boxed(const QVariant& Value) { return QVariant::fromValue(QDBusVariant(Value)); }
inline QVariant Ints() { return QVariant::fromValue(QList<int>{1, 2}); }
inline QVariant Map() { return QVariant::fromValue(QVariantMap{{QStringLiteral("a"), QVariant(1)}}); }
inline QVariant Flags(unsigned Value) { return QVariant::fromValue(static_cast<ushort>(Value)); }

struct TMalformedCall {
  const char* What;
  const char* Member;
  QVariantList Args;
};

// The calls for an object with the method Name (DISPID DispId) that takes one argument.
inline std::vector<TMalformedCall> MalformedObjectCalls(const QString& Name, int DispId) {
  const QString none;
  const QString iid = QStringLiteral("{0E4A0E33-3C55-4C1B-9E0C-1B0D6A3B7C21}");
  const QVariantList one{Boxed(QVariant(1))};
  return {
      {"an array of integers for the arguments", "Invoke", {QStringLiteral("x"), 0, Flags(1), Ints()}},
      {"the same by DISPID", "Invoke", {none, DispId, Flags(1), Ints()}},
      {"a struct for the arguments", "Invoke", {none, DispId, Flags(1), TextStruct({"a", "b"})}},
      {"a dictionary for the arguments", "InvokeByRef", {Name, 0, Flags(1), Map()}},
      {"flags of another type", "Invoke", {Name, 0, QVariant(1u), one}},
      {"a text for the DISPID", "Invoke", {none, QString::number(DispId), Flags(1), one}},
      {"too few arguments", "Invoke", {Name, 0, Flags(1)}},
      {"flags no call has", "Invoke", {Name, 0, Flags(0xffff), one}},
      {"flags of a write and a read at once", "Invoke", {none, DispId, Flags(6), one}},
      {"a dictionary as an argument", "Invoke", {Name, 0, Flags(1), QVariantList{Boxed(Map())}}},
      {"a struct as an argument", "Invoke", {Name, 0, Flags(1), QVariantList{Boxed(TextStruct({"a", "b"}))}}},
      {"an array of integers as an argument", "Invoke", {Name, 0, Flags(1), QVariantList{Boxed(Ints())}}},
      {"a date that is a text", "Invoke", {Name, 0, Flags(1), QVariantList{Boxed(Tagged("date", QStringLiteral("x")))}}},
      {"an object of a name no bus has", "Invoke", {Name, 0, Flags(1), QVariantList{Boxed(ObjectOf("no name", "/a"))}}},
      {"a number for a name", "GetIDsOfNames", {7}},
      {"a dictionary for the sink", "Advise", {iid, Map()}},
      {"a text for the cookie", "Unadvise", {iid, QStringLiteral("1")}},
      {"a number for the interface", "Supports", {7}},
      {"an argument for a release", "Release", {7}},
  };
}

// The answer to Member of the object at Path of Service, sent as it is; the server may run on
// the calling thread.
inline QDBusMessage SendRaw(QDBusConnection& Connection, const std::string& Service, const QString& Path,
                            const char* Interface, const char* Member, const QVariantList& Args) {
  QDBusMessage call = QDBusMessage::createMethodCall(QString::fromStdString(Service), Path,
                                                     QString::fromLatin1(Interface), QString::fromLatin1(Member));
  call.setArguments(Args);
  return Connection.call(call, QDBus::BlockWithGui, 30000);
}

}  // namespace malformedbus
