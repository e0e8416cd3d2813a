#include "components/base/process/kvrSoapUtils.h"

void TkvrHTTPRIO::DoBeforeExecute(const std::string& MethodName, TStream& Request) {
  if (OnRequestStream) {
    Request.SetPosition(0);
    OnRequestStream(MethodName, Request);
    Request.SetPosition(0);
  }
  if (OnBeforeExecute) OnBeforeExecute(MethodName, Request);
}
