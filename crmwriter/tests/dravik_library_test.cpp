// The library libdravik.so as the exporter meets it: found by its Windows name, exporting only
// its two entry points, carrying its version, and serving both classes through late binding.
#include <elf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "WriterTesting.h"
#include "crmwriter/component/Dravik_TLB.h"
#include "platform/automation/classfactory.h"
#include "platform/dynlib.h"
#include "platform/version.h"

namespace {

// The names the image's dynamic symbol table defines with global or weak binding.
std::set<std::string> ExportedSymbols(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> names;
  // Only the header's size is checked; every later offset is taken from the image as it stands,
  // read as 64-bit ELF.
  if (image.size() < sizeof(Elf64_Ehdr)) return names;
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(image.data());
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(image.data() + header->e_shoff);
  for (int i = 0; i < header->e_shnum; i++) {
    // Only the dynamic symbol table counts, since those are the names the loader can resolve; the
    // static table is ignored.
    if (sections[i].sh_type != SHT_DYNSYM) continue;
    // A dynamic symbol section's sh_link gives the index of its string table section.
    const Elf64_Shdr& strings = sections[sections[i].sh_link];
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(image.data() + sections[i].sh_offset);
    const size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
    for (size_t s = 0; s < count; s++) {
      const Elf64_Sym& symbol = symbols[s];
      const int binding = ELF64_ST_BIND(symbol.st_info);
      // Undefined entries are imports, including the null entry at index 0; local symbols are not
      // visible outside the library.
      if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) continue;
      // st_name is an offset into the string table, where each name ends with a NUL.
      names.insert(image.data() + strings.sh_offset + symbol.st_name);
    }
  }
  return names;
}

class DravikLibrary : public ::testing::Test {
protected:
  void SetUp() override {
    // The library is loaded as "Dravik.dll" from the build directory, so SetUp succeeds only if
    // dynlib resolves that Windows name to the built library.
    module = dynlib::LoadLibrary((std::filesystem::path(DRAVIK_LIBRARY_PATH).parent_path() / "Dravik.dll").string());
    ASSERT_NE(module, nullptr) << dynlib::LastErrorText();
  }
  void TearDown() override {
    // SetUp's ASSERT can leave module null, and TearDown still runs.
    if (module) dynlib::FreeLibrary(module);
  }
  HRESULT CanUnloadNow() {
    // The entry point is looked up anew at each call, and the result is called without a null
    // check.
    return reinterpret_cast<TDllCanUnloadNow>(dynlib::GetProcAddress(module, "DllCanUnloadNow"))();
  }
  dynlib::ModuleHandle module = nullptr;
};

TEST_F(DravikLibrary, ExportsOnlyItsEntryPointsAndCarriesItsVersion) {
  // The set must equal exactly these two names; any other global or weak definition fails the
  // test.
  EXPECT_EQ(ExportedSymbols(DRAVIK_LIBRARY_PATH), (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject"}));
  // A size of 0 means the file has no version resource.
  std::vector<char> block(version::GetFileVersionInfoSize(DRAVIK_LIBRARY_PATH));
  ASSERT_FALSE(block.empty());
  ASSERT_TRUE(version::GetFileVersionInfo(DRAVIK_LIBRARY_PATH, static_cast<uint32_t>(block.size()), block.data()));
  const void* value = nullptr;
  uint32_t length = 0;
  // The root path "\\" asks for the fixed file information block.
  ASSERT_TRUE(version::VerQueryValue(block.data(), "\\", &value, &length));
  EXPECT_EQ(static_cast<const version::FixedFileInfo*>(value)->Signature, version::kFixedFileInfoSignature);
  // The major version is the high 16 bits of FileVersionMS and must be at least 1.
  EXPECT_GE(static_cast<const version::FixedFileInfo*>(value)->FileVersionMS >> 16, 1u);
}

TEST_F(DravikLibrary, SLXExportAnswersByNameAndByDispatchId) {
  slxtest::WriteAliases({"Main", "Backup", ""}, "SLXSTANDIN");
  // No objects are alive yet, so the library reports that it may be unloaded.
  EXPECT_EQ(CanUnloadNow(), S_OK);
  {
    TInterfaceRef<IDispatch> writer = CreateInProcObject(module, Dravik::CLSID_SLXExport);
    EXPECT_EQ(CanUnloadNow(), S_FALSE);
    // Lower-case names still resolve, so name lookup ignores case. The empty third alias does not
    // appear in the listing.
    EXPECT_EQ(VarToStr(DispCall(writer.Get(), "getslxconnections")), "Main|Backup");
    EXPECT_EQ(VarToStr(DispInvoke(writer.Get(), Dravik::DispIdSLXExport::GetSlxConnections, DISPATCH_METHOD)),
              "Main|Backup");
    // Calling before BeginExport does not raise: the writer records a message and leaves
    // LastErrorCode at 0.
    DispCall(writer.Get(), "GetAccountID", {Variant("Acme")});
    EXPECT_EQ(VarToStr(DispInvoke(writer.Get(), Dravik::DispIdSLXExport::LastErrorText, DISPATCH_PROPERTYGET)),
              "Must call BeginExport before calling GetAccountID.");
    EXPECT_EQ(DispGet(writer.Get(), "LastErrorCode").AsInteger(), 0);
    // Members the interface does not have fail the call.
    EXPECT_EQ(slxtest::Raised([&] { DispCall(writer.Get(), "GetSLXUsers"); }),
              "EOleSysError: Method 'GetSLXUsers' not supported by automation object");
    EXPECT_EQ(slxtest::Raised([&] { DispInvoke(writer.Get(), 0x60030012, DISPATCH_METHOD); }),
              "EOleSysError: " + OleSysErrorMessage(DISP_E_MEMBERNOTFOUND));

    // A failed alias listing: a failed call across the library, with its report kept.
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    // Without the alias keys the listing raises across the library. The exception carries the
    // writer's text, and its code stays in LastErrorCode.
    registry.DeleteKey("\\Software\\Saleslogix");
    EXPECT_EQ(slxtest::Raised([&] { DispCall(writer.Get(), "GetSlxConnections"); }),
              "EOleException: Unable to open registry key "
              "\"HKEY_CURRENT_USER\\Software\\Saleslogix\\ADOLogin\\Connection1\\Alias\" for reading.");
    EXPECT_EQ(DispGet(writer.Get(), "LastErrorCode").AsInteger(), static_cast<int32_t>(0x80070002u));
  }
  // The inner block released the writer, so unloading is allowed again.
  EXPECT_EQ(CanUnloadNow(), S_OK);
}

TEST_F(DravikLibrary, EmailDataKeepsAddressesWithTextBeforeTheAt) {
  TInterfaceRef<IDispatch> email = CreateInProcObject(module, Dravik::CLSID_EmailData);
  struct {
    const char* Given;
    const char* Kept;
  } cases[] = {{"jane@doe.example", "jane@doe.example"}, {"@doe.example", ""}, {"no address", ""},
               {"a@", "a@"}, {"x@y@z", "x@y@z"}};
  for (const auto& c : cases) {
    DispPut(email.Get(), "Email", Variant(c.Given));
    EXPECT_EQ(VarToStr(DispGet(email.Get(), "Email")), c.Kept) << c.Given;
  }
  DispCall(email.Get(), "clear");
  EXPECT_EQ(VarToStr(DispInvoke(email.Get(), Dravik::DispIdEmailData::Email, DISPATCH_PROPERTYGET)), "");
  // Only that a Null assignment raises is checked, not the message.
  EXPECT_NE(slxtest::Raised([&] { DispPut(email.Get(), "Email", Variant::Null()); }), "");
  // An interface id is not a creatable class, so the class factory refuses it.
  EXPECT_EQ(slxtest::Raised([&] { CreateInProcObject(module, Dravik::IID__SLXExport); }),
            "EOleSysError: " + OleSysErrorMessage(CLASS_E_CLASSNOTAVAILABLE));
}

}  // namespace
