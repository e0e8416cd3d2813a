#pragma once
// The inputs an export takes its contacts from, behind one face: the automation contact list,
// a QNXML text handed over in one piece, or QNXML handed over in pieces. The export driver
// calls Prepare once, then Fill once on a fresh, empty contact tree, then reads RecordCount.
//
// QNXML comes from other processes, so the texts are bounded: one text may hold at most
// kMaxQNXMLTextSize bytes and the pieces an accumulator keeps at most kMaxQNXMLAccumulatedSize
// bytes together; a larger text raises EAPI and changes nothing. The parser bounds the nesting
// and expands no entities (there is no DTD).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "exporter/core/XELT_TLB.h"
#include "platform/exception.h"

class TElement;
class TTovaContactTree;

// Errors of the exporter's automation input.
VELMORA_EXCEPTION(EAPI, Exception);

inline constexpr int64_t kMaxQNXMLTextSize = int64_t{64} << 20;
inline constexpr int64_t kMaxQNXMLAccumulatedSize = int64_t{256} << 20;

class TInputDelivery {
public:
  TInputDelivery() = default;
  TInputDelivery(const TInputDelivery&) = delete;
  TInputDelivery& operator=(const TInputDelivery&) = delete;
  virtual ~TInputDelivery();

  virtual void Prepare();
  // Fills Tree, which is empty.
  virtual void Fill(TTovaContactTree& Tree) = 0;

  int32_t RecordCount = 0;
};

// The contacts the client handed over one by one.
class TXELTContactListInputDelivery : public TInputDelivery {
public:
  // RecordCount := the top-level contacts plus their direct sub-contacts; each of them has its
  // extended custom fields moved (MoveExtendedCustomFields).
  void Prepare() override;
  // FillContactTreeFromContactList; RecordCount stays.
  void Fill(TTovaContactTree& Tree) override;

  TInterfaceRef<XELT::IContactList> ContactList;
};

// One QNXML text.
class TQNXMLInputDelivery : public TInputDelivery {
public:
  // The contacts of the root when it is <Contacts> (any case), else of its first <Contacts>
  // child; none without either. RecordCount := the tree's record count. Malformed XML raises
  // EXML, a text above kMaxQNXMLTextSize EAPI.
  void Fill(TTovaContactTree& Tree) override;

  std::string QNXML;
};

// QNXML handed over piece by piece, kept as one <Contacts> element.
class TQNXMLAccumulator : public TInputDelivery {
public:
  TQNXMLAccumulator();
  ~TQNXMLAccumulator() override;

  // A root <Contact> (any case) is kept as it is; otherwise the children of the <Contacts>
  // element (the root or its first child of that name) are kept in their order. Neither raises
  // EAPI "Invalid QNXML.  <Contacts> element not found"; malformed XML raises EXML; a text over
  // the bounds raises EAPI. On any error the accumulator keeps what it had.
  void AddQNXML(std::string_view Text);
  // The kept contacts into Tree; RecordCount := the tree's record count. The contacts stay.
  void Fill(TTovaContactTree& Tree) override;

  // The accumulated <Contacts> element.
  TElement& Contacts() const { return *FContacts; }

private:
  std::unique_ptr<TElement> FContacts;
  int64_t FAccumulatedSize = 0;
};
