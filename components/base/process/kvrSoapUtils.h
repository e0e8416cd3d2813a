#pragma once
// The SOAP client's request hook: a target may rewrite each request just before it is sent
// (some services want an envelope the generated client cannot produce).

#include <functional>
#include <string>

#include "platform/stream.h"

// (method name, request stream positioned at its start); whatever it leaves in the stream is sent.
using TRequestStreamEvent = std::function<void(const std::string& MethodName, TStream& Request)>;

class TkvrHTTPRIO {
public:
  virtual ~TkvrHTTPRIO() = default;

  // The request hook; none by default.
  TRequestStreamEvent OnRequestStream;
  // The SOAP client's own before-execute event, raised after the hook.
  TRequestStreamEvent OnBeforeExecute;

  // Just before a request is sent: the stream is rewound, handed to the hook (when set) and
  // rewound again; then the client's own before-execute step runs.
  virtual void DoBeforeExecute(const std::string& MethodName, TStream& Request);
};
