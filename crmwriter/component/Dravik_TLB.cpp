/*
 * Binds the two dual interfaces to late-bound dispatch. Each table pairs a member name and its
 * fixed dispatch id with the C++ method it calls. Each descriptor joins a table to its interface
 * name, its IID and a cast from the object to that interface.
 */
#include "crmwriter/component/Dravik_TLB.h"

namespace Dravik {

namespace {

// LastErrorText and LastErrorCode have only get entries. Every other entry is a method, so no
// member of _SLXExport takes a put.
constexpr TDispMember kSLXExportMembers[] = {
    DispMethod<&_SLXExport::GetSlxConnections>("GetSlxConnections", DispIdSLXExport::GetSlxConnections),
    DispGet<&_SLXExport::Get_LastErrorText>("LastErrorText", DispIdSLXExport::LastErrorText),
    DispGet<&_SLXExport::Get_LastErrorCode>("LastErrorCode", DispIdSLXExport::LastErrorCode),
    DispMethod<&_SLXExport::LastErrorClear>("LastErrorClear", DispIdSLXExport::LastErrorClear),
    DispMethod<&_SLXExport::BeginExport>("BeginExport", DispIdSLXExport::BeginExport),
    DispMethod<&_SLXExport::EndExport>("EndExport", DispIdSLXExport::EndExport),
    DispMethod<&_SLXExport::GetAccountID>("GetAccountID", DispIdSLXExport::GetAccountID),
    DispMethod<&_SLXExport::NewRecord>("NewRecord", DispIdSLXExport::NewRecord),
    DispMethod<&_SLXExport::PostRecord>("PostRecord", DispIdSLXExport::PostRecord),
    DispMethod<&_SLXExport::SetValue>("SetValue", DispIdSLXExport::SetValue),
    DispMethod<&_SLXExport::BeginList>("BeginList", DispIdSLXExport::BeginList),
    DispMethod<&_SLXExport::EndList>("EndList", DispIdSLXExport::EndList),
    DispMethod<&_SLXExport::NewListItem>("NewListItem", DispIdSLXExport::NewListItem),
    DispMethod<&_SLXExport::PostListItem>("PostListItem", DispIdSLXExport::PostListItem),
    DispMethod<&_SLXExport::SetListValue>("SetListValue", DispIdSLXExport::SetListValue),
    DispMethod<&_SLXExport::GetSLXOwners>("GetSLXOwners", DispIdSLXExport::GetSLXOwners),
    DispMethod<&_SLXExport::GetSLXAccMgrs>("GetSLXAccMgrs", DispIdSLXExport::GetSLXAccMgrs),
    DispMethod<&_SLXExport::GetAdHocGroups>("GetAdHocGroups", DispIdSLXExport::GetAdHocGroups),
};

// Email appears twice, as a get and a put under one id, which lets the single property be both
// read and written.
constexpr TDispMember kEmailDataMembers[] = {
    DispGet<&_EmailData::Get_Email>("Email", DispIdEmailData::Email),
    DispPut<&_EmailData::Set_Email>("Email", DispIdEmailData::Email),
    DispMethod<&_EmailData::clear>("clear", DispIdEmailData::clear),
};

}  // namespace

// TAutoIntfObject subclasses hand one of these descriptors to their base in their constructors.
// DispCast turns the object into the interface whose methods the table names.
const TDispInterface SLXExportDispInterface = {"_SLXExport", IID__SLXExport, nullptr, kSLXExportMembers,
                                               &DispCast<_SLXExport>};
const TDispInterface EmailDataDispInterface = {"_EmailData", IID__EmailData, nullptr, kEmailDataMembers,
                                               &DispCast<_EmailData>};

}  // namespace Dravik
