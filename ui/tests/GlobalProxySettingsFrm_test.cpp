/*
 * Drives the proxy settings dialog through its widgets and checks what it stores and how its
 * connection test behaves. Each test starts from the ProxySettingsForm fixture, which clears the
 * stored proxy settings and the test-server setting and blanks the environment's proxy variables.
 * Loopback servers stand in for the network: TTestServer serves the page the connection test
 * fetches and registers itself as the test server, and TForwardingProxy relays requests so a test
 * can see which address and credentials reached it. Modal dialogs and message boxes are answered
 * by handlers registered with WhenModalShows before the click that opens them.
 */
#include "ui/GlobalProxySettingsFrm.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <fstream>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "components/base/settings/zanGlobalProxySettings.h"
#include "platform/http.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/loopbackhttp.h"

namespace {

using testsupport::HttpTestRequest;
using testsupport::HttpTestResponse;
using testsupport::WhenModalShows;

// A forwarding HTTP proxy on 127.0.0.1: takes the absolute address of each request, fetches it
// directly and answers with what came back; remembers what it was asked.
class TForwardingProxy {
public:
  // Every path goes to one handler, which records the request and then fetches the target itself,
  // so a passing connection test through it shows the request went via the proxy.
  TForwardingProxy() {
    FServer.Get("(.*)", [this](const HttpTestRequest& request, HttpTestResponse& response) {
      {
        // The lists are filled under FMutex because the handler runs inside the server rather than
        // in the test body; tests read them only after the request has been answered.
        std::lock_guard lock(FMutex);
        // A request sent to a proxy carries the full address as its target, so Path holds the
        // whole URL, which is compared with the test server's address.
        Targets.push_back(request.Path);
        Authorizations.push_back(request.Header("Proxy-Authorization"));
      }
      http::Request forward;
      forward.Url = request.Path;
      // Passing the client's User-Agent on lets the test server see the header the form sent, not
      // one of the relay's own.
      forward.UserAgent = request.Header("User-Agent");
      const http::Response answer = http::Get(forward);
      // A zero status means the forward got no answer at all; the relay then reports 502, so the
      // form sees an error status rather than an empty success.
      response.Status = answer.Status ? static_cast<int>(answer.Status) : 502;
      response.Body = answer.Body;
      response.ContentType = "text/html";
    });
    // Start picks the port, which tests type into the port edit.
    Port = FServer.Start();
  }
  int Requests() const { return FServer.RequestCount(); }

  int Port = 0;
  std::vector<std::string> Targets;
  std::vector<std::string> Authorizations;

private:
  std::mutex FMutex;
  testsupport::TLoopbackHttpServer FServer;
};

// The page the connection test asks for, on a loopback server that the installation's setting
// names as the test server.
class TTestServer {
public:
  explicit TTestServer(std::string page) {
    // The lambda copies page by value, so the text served lives with the server; it keeps the last
    // caller's User-Agent for comparison.
    FServer.Get("/ping.html", [this, page](const HttpTestRequest& request, HttpTestResponse& response) {
      UserAgent = request.Header("User-Agent");
      response.Body = page;
      response.ContentType = "text/html";
    });
    FServer.Start();
    // OpenKey with true creates the key when absent; the root URL written there makes the form's
    // connection test fetch /ping.html from this server instead of the default test server.
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(reg.OpenKey("Software\\Velmora Technologies", true));
    reg.WriteString(ProxyTestServerValue, FServer.Url("/"));
  }
  std::string Url(const std::string& path) const { return FServer.Url(path); }
  int Requests() const { return FServer.RequestCount(); }

  std::string UserAgent;

private:
  testsupport::TLoopbackHttpServer FServer;
};

class ProxySettingsForm : public ::testing::Test {
protected:
  // Clears the stored proxy settings, then removes the test-server value from the machine-level
  // key, so GetProxyTestServer falls back to DefaultProxyTestServer unless a test writes one.
  void SetUp() override {
    TRegistry reg;
    reg.DeleteKey(std::string("\\") + ProxySettingsKey);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKey("Software\\Velmora Technologies", false)) reg.DeleteValue(ProxyTestServerValue);
  }
  // Reads the settings back from the store into a fresh object, so checks see what was saved, not
  // what the form holds.
  static TProxySettings Stored() {
    TProxySettings s;
    s.Load();
    return s;
  }
  static void Store(bool enabled, const char* server, const char* port, const char* user, const char* password) {
    ASSERT_TRUE(SaveProxySettings(enabled, server, port, password, user));
  }
  // Runs the connection test and answers the message it showed.
  static std::string RunTest(TGlobalProxySettingsForm& form) {
    // "(none)" stays when no message box appeared, which makes a missing result visible in the
    // failure text.
    std::string shown = "(none)";
    bool buttonDisabled = false;
    WhenModalShows(
        [&](QWidget* w) {
          auto* box = qobject_cast<QMessageBox*>(w);
          shown = box->text().toStdString();
          // Read while the box is still up, that is while the test runs; after the click returns
          // the button must be enabled again.
          buttonDisabled = !form.btnProxyTest->isEnabled();
          box->accept();
        },
        "QMessageBox");
    QTest::mouseClick(form.btnProxyTest, Qt::LeftButton);
    EXPECT_TRUE(buttonDisabled) << "the Test button is disabled while the test runs";
    EXPECT_TRUE(form.btnProxyTest->isEnabled());
    return shown;
  }
  // No proxy of the environment may get between the test and its servers.
  ostest::ScopedEnv http{"http_proxy", nullptr};
  ostest::ScopedEnv https{"https_proxy", nullptr};
  ostest::ScopedEnv httpsUpper{"HTTPS_PROXY", nullptr};
};

// Walks the focus chain from first, keeping widgets that accept Tab focus; it stops when the chain
// returns to first, ends, or reaches 50 widgets, so a chain that never closes cannot loop forever.
// The first widget itself is kept when it takes Tab focus.
std::vector<QWidget*> TabChain(QWidget* first) {
  std::vector<QWidget*> chain;
  QWidget* w = first;
  do {
    if (w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
    w = w->nextInFocusChain();
  } while (w && w != first && chain.size() < 50);
  return chain;
}

TEST_F(ProxySettingsForm, ControlsAndCaptions) {
  TGlobalProxySettingsForm form;
  EXPECT_EQ(form.windowTitle(), "Proxy Settings");
  // Equal minimum and maximum sizes mean the dialog cannot be resized.
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  EXPECT_EQ(form.Label87->text(),
            "Please enter the details for your proxy server (leave any unused fields blank).  Contact your network "
            "administrator for assistance if necessary.");
  EXPECT_TRUE(form.Label87->wordWrap());
  EXPECT_EQ(form.chkProxyEnabled->text(), "Use proxy server");
  struct Edit { QLineEdit* edit; const char* name; const char* label; } edits[] = {
      {form.ebProxyServer, "ebProxyServer", "Proxy Server"},
      {form.ebProxyPort, "ebProxyPort", "Port"},
      {form.ebProxyUsername, "ebProxyUsername", "Username"},
      {form.ebProxyPassword, "ebProxyPassword", "Password"},
  };
  // Each edit must be found by its object name, sit directly in the details group and have a label
  // in that group whose buddy it is, with the expected caption.
  for (const auto& e : edits) {
    EXPECT_EQ(form.findChild<QLineEdit*>(e.name), e.edit);
    EXPECT_EQ(e.edit->parentWidget(), form.grpProxyDetails);
    QLabel* label = nullptr;
    for (QLabel* l : form.grpProxyDetails->findChildren<QLabel*>())
      if (l->buddy() == e.edit) label = l;
    ASSERT_NE(label, nullptr) << e.name;
    EXPECT_EQ(label->text(), e.label);
  }
  form.SetProxyPassword("abc");
  // The password edit echoes one mask character per typed one, three for "abc", while the getter
  // still returns the plain text.
  EXPECT_EQ(form.ebProxyPassword->displayText(), "***");
  EXPECT_EQ(form.GetProxyPassword(), "abc");
  EXPECT_EQ(form.findChild<QAction*>("actTest"), form.actTest);
  EXPECT_EQ(form.actTest->text(), "Test");
  EXPECT_EQ(form.btnProxyTest->text(), "Test");
  EXPECT_EQ(form.btnOK->text(), "OK");
  EXPECT_TRUE(form.btnOK->isDefault());
  EXPECT_EQ(form.btnCancel->text(), "Cancel");
  for (const char* name : {"Label87", "chkProxyEnabled", "grpProxyDetails", "btnProxyTest", "btnOK", "btnCancel"})
    EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
}

TEST_F(ProxySettingsForm, TextsCrossAsWindows1252) {
  TGlobalProxySettingsForm form;
  // "\xF6" is a single byte; the edit shows it as U+00F6 and the getter gives the same byte back,
  // so the form converts between Windows-1252 strings and QString both ways.
  form.SetProxyUsername("J\xF6rg");
  EXPECT_EQ(form.ebProxyUsername->text(), QString::fromUtf16(u"J\u00F6rg"));
  EXPECT_EQ(form.GetProxyUsername(), "J\xF6rg");
}

TEST_F(ProxySettingsForm, EditsAreEnabledOnlyWhileTheProxyIsUsed) {
  TGlobalProxySettingsForm form;
  form.show();
  auto editsEnabled = [&form](bool expected) {
    for (QLineEdit* e : {form.ebProxyServer, form.ebProxyPort, form.ebProxyUsername, form.ebProxyPassword})
      EXPECT_EQ(e->isEnabled(), expected) << e->objectName().toStdString();
  };
  // A new form starts with the proxy off and its four edits disabled; both SetProxyEnabled and
  // clicks on the check box switch them.
  editsEnabled(false);
  form.SetProxyEnabled(true);
  EXPECT_TRUE(form.GetProxyEnabled());
  editsEnabled(true);
  QTest::mouseClick(form.chkProxyEnabled, Qt::LeftButton);
  EXPECT_FALSE(form.GetProxyEnabled());
  editsEnabled(false);
  QTest::mouseClick(form.chkProxyEnabled, Qt::LeftButton);
  editsEnabled(true);
  form.SetProxyEnabled(false);
  editsEnabled(false);
}

TEST_F(ProxySettingsForm, TabOrder) {
  TGlobalProxySettingsForm form;
  const std::vector<QWidget*> expected = {form.chkProxyEnabled, form.ebProxyServer, form.ebProxyPort,
                                          form.ebProxyUsername, form.ebProxyPassword, form.btnProxyTest,
                                          form.btnOK,           form.btnCancel};
  EXPECT_EQ(TabChain(form.chkProxyEnabled), expected);
}

TEST_F(ProxySettingsForm, DialogShowsTheStoredSettingsAndOKSavesTheEdits) {
  Store(true, "old.example", "8080", "jdoe", "pw");
  WhenModalShows([](QWidget* w) {
    auto* form = qobject_cast<TGlobalProxySettingsForm*>(w);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->GetProxyEnabled());
    EXPECT_TRUE(form->ebProxyServer->isEnabled());
    EXPECT_EQ(form->GetProxyServer(), "old.example");
    EXPECT_EQ(form->GetProxyPort(), "8080");
    EXPECT_EQ(form->GetProxyUsername(), "jdoe");
    EXPECT_EQ(form->GetProxyPassword(), "pw");
    form->SetProxyServer("new.example");
    // A port that is not a number is accepted and stored unchanged; OK does no check on it.
    form->SetProxyPort("abc");
    QTest::mouseClick(form->btnOK, Qt::LeftButton);
  });
  ShowProxySettingsDialog();
  const TProxySettings s = Stored();
  EXPECT_TRUE(s.Enabled);
  EXPECT_EQ(s.Server, "new.example");
  EXPECT_EQ(s.Port, "abc");  // as typed
  EXPECT_EQ(s.UserName, "jdoe");
  EXPECT_EQ(s.Password, "pw");
}

TEST_F(ProxySettingsForm, OKWithoutTheProxyStoresEmptySettings) {
  Store(true, "old.example", "8080", "jdoe", "pw");
  WhenModalShows([](QWidget* w) {
    auto* form = qobject_cast<TGlobalProxySettingsForm*>(w);
    // Unchecking the box leaves the edits' text in place, yet OK stores every field empty.
    QTest::mouseClick(form->chkProxyEnabled, Qt::LeftButton);
    QTest::mouseClick(form->btnOK, Qt::LeftButton);
  });
  ShowProxySettingsDialog();
  const TProxySettings s = Stored();
  EXPECT_FALSE(s.Enabled);
  EXPECT_EQ(s.Server, "");
  EXPECT_EQ(s.Port, "");
  EXPECT_EQ(s.UserName, "");
  EXPECT_EQ(s.Password, "");
}

TEST_F(ProxySettingsForm, CancelSavesNothingEvenAfterATest) {
  Store(true, "old.example", "8080", "jdoe", "pw");
  TTestServer server("PONG");
  WhenModalShows([](QWidget* w) {
    auto* form = qobject_cast<TGlobalProxySettingsForm*>(w);
    // The connection test runs with the edits' values before Cancel; with the proxy off it goes
    // straight to the loopback test server.
    form->SetProxyEnabled(false);
    form->SetProxyServer("other.example");
    EXPECT_EQ(RunTest(*form), "Success!");
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
  });
  ShowProxySettingsDialog();
  const TProxySettings s = Stored();
  EXPECT_TRUE(s.Enabled);
  EXPECT_EQ(s.Server, "old.example");
}

TEST_F(ProxySettingsForm, EscapeCancels) {
  Store(false, "", "", "", "");
  WhenModalShows([](QWidget* w) {
    auto* form = qobject_cast<TGlobalProxySettingsForm*>(w);
    form->SetProxyEnabled(true);
    form->SetProxyServer("typed.example");
    // Escape closes the dialog as Cancel does, so the typed values are dropped.
    QTest::keyClick(form, Qt::Key_Escape);
  });
  ShowProxySettingsDialog();
  EXPECT_FALSE(Stored().Enabled);
  EXPECT_EQ(Stored().Server, "");
}

TEST_F(ProxySettingsForm, OKWithAnUnwritableRegistryReportsItAndStaysOpen) {
  // A path below a plain file: no hive can be made there, whoever runs the test (a read-only
  // folder would not stop root).
  ostest::TempDir dir;
  // Writing the file first makes "file" a plain file, so dir/file/registry can never become a
  // folder.
  std::ofstream(dir / "file") << "x";
  ostest::ScopedEnv registry("VELMORA_REGISTRY_DIR", dir / "file/registry");
  bool stayedOpen = false;
  std::string message;
  WhenModalShows([&](QWidget* w) {
    auto* form = qobject_cast<TGlobalProxySettingsForm*>(w);
    ASSERT_NE(form, nullptr);
    form->SetProxyEnabled(true);
    form->SetProxyServer("proxy.example");
    // Registered inside the dialog's handler, before OK is clicked, so it answers the error box
    // that OK raises while the dialog is still open.
    WhenModalShows(
        [&](QWidget* box) {
          message = qobject_cast<QMessageBox*>(box)->text().toStdString();
          qobject_cast<QMessageBox*>(box)->accept();
        },
        "QMessageBox");
    QTest::mouseClick(form->btnOK, Qt::LeftButton);
    stayedOpen = form->isVisible();
    EXPECT_EQ(form->GetProxyServer(), "proxy.example");  // nothing typed is lost
    // Cancel closes the dialog so that ShowProxySettingsDialog returns.
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
  });
  ShowProxySettingsDialog();
  EXPECT_EQ(message, "The proxy settings could not be saved.");
  EXPECT_TRUE(stayedOpen);
}

TEST_F(ProxySettingsForm, ConnectionTestGoesThroughTheProxyInTheEdits) {
  Store(true, "stored.invalid", "1", "stored", "stored");  // the test must not use these
  TTestServer server("<html><body>Pong</body></html>");
  TForwardingProxy proxy;
  TGlobalProxySettingsForm form;
  form.SetProxyEnabled(true);
  form.SetProxyServer("127.0.0.1");
  form.SetProxyPort(std::to_string(proxy.Port));
  form.SetProxyUsername("user");
  form.SetProxyPassword("pw");
  EXPECT_EQ(RunTest(form), "Success!");
  // Exactly one request reached the proxy, for the test server's ping page by its full address.
  ASSERT_EQ(proxy.Targets.size(), 1u);
  EXPECT_EQ(proxy.Targets[0], server.Url("/ping.html"));
  EXPECT_EQ(proxy.Authorizations[0], "Basic dXNlcjpwdw==");  // user:pw
  // The ping page saw this User-Agent, passed on by the relay from the form's request.
  EXPECT_EQ(server.UserAgent, "Mozilla/4.0 (compatible; MSIE 5.5; Windows NT 5.0)");
  // The stored settings stay as before: the connection test uses the edits but saves nothing.
  EXPECT_EQ(Stored().Server, "stored.invalid");
}

TEST_F(ProxySettingsForm, ConnectionTestWithoutTheProxyGoesDirect) {
  TTestServer server("pong");
  TForwardingProxy proxy;
  TGlobalProxySettingsForm form;
  form.SetProxyEnabled(false);
  // Server and port name the running proxy, but with the box unchecked the form must not use them.
  form.SetProxyServer("127.0.0.1");
  form.SetProxyPort(std::to_string(proxy.Port));
  EXPECT_EQ(RunTest(form), "Success!");
  EXPECT_EQ(proxy.Requests(), 0);
  EXPECT_EQ(server.Requests(), 1);
}

TEST_F(ProxySettingsForm, ConnectionTestOutcomes) {
  TTestServer server("<html>Under construction</html>");
  TGlobalProxySettingsForm form;
  // A fresh form has the proxy off, so the page comes directly from the test server, and it is not
  // the page the form expects.
  EXPECT_EQ(RunTest(form), "Incorrect page received from server.");

  // A proxy nobody listens on.
  form.SetProxyEnabled(true);
  form.SetProxyServer("127.0.0.1");
  // UnusedLoopbackPort names a port where nothing listens, so the connection is refused.
  form.SetProxyPort(std::to_string(testsupport::UnusedLoopbackPort()));
  const std::string failed = RunTest(form);
  // rfind with position 0 can match only at the start, so this asks that the message begins with
  // "Error:"; the size check then asks for more than those six characters.
  EXPECT_EQ(failed.rfind("Error:", 0), 0u) << failed;
  EXPECT_GT(failed.size(), 6u);

  // A test server that answers with an error status.
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("Software\\Velmora Technologies", true));
  // The test server answers only /ping.html at its root, so the ping page under /missing/ gets
  // 404, which must appear in the message.
  reg.WriteString(ProxyTestServerValue, server.Url("/missing/"));
  form.SetProxyEnabled(false);
  const std::string status = RunTest(form);
  EXPECT_EQ(status.rfind("Error:", 0), 0u) << status;
  EXPECT_NE(status.find("404"), std::string::npos) << status;
}

TEST_F(ProxySettingsForm, TestServerSetting) {
  EXPECT_EQ(GetProxyTestServer(), DefaultProxyTestServer);
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("Software\\Velmora Technologies", true));
  reg.WriteString(ProxyTestServerValue, " http://test.example/ ");
  EXPECT_EQ(GetProxyTestServer(), "http://test.example");
}

TEST_F(ProxySettingsForm, MountedFormLoadsAndSavesWithoutOKAndCancel) {
  Store(true, "proxy.example", "3128", "jdoe", "pw");
  QWidget host;
  auto* mounted = new TMountedProxySettingsForm(&host);
  host.show();
  EXPECT_FALSE(mounted->isWindow());
  EXPECT_TRUE(mounted->isVisible());
  EXPECT_FALSE(mounted->btnOK->isVisible());
  EXPECT_FALSE(mounted->btnCancel->isVisible());
  // With OK and Cancel hidden, the Test button takes the place where Cancel would be.
  EXPECT_EQ(mounted->btnProxyTest->geometry(), mounted->btnCancel->geometry());

  mounted->LoadSettings();
  EXPECT_TRUE(mounted->GetProxyEnabled());
  EXPECT_TRUE(mounted->ebProxyServer->isEnabled());
  EXPECT_EQ(mounted->GetProxyServer(), "proxy.example");
  EXPECT_EQ(mounted->GetProxyPort(), "3128");
  EXPECT_EQ(mounted->GetProxyUsername(), "jdoe");
  EXPECT_EQ(mounted->GetProxyPassword(), "pw");

  mounted->SetProxyPort("8080");
  ASSERT_TRUE(mounted->SaveSettings());
  EXPECT_EQ(Stored().Port, "8080");

  mounted->SetProxyEnabled(false);
  // Turning the proxy off and saving clears the server and password too, as the dialog's OK does.
  ASSERT_TRUE(mounted->SaveSettings());
  EXPECT_FALSE(Stored().Enabled);
  EXPECT_EQ(Stored().Server, "");
  EXPECT_EQ(Stored().Password, "");

  ostest::TempDir dir;
  std::ofstream(dir / "file") << "x";
  ostest::ScopedEnv registry("VELMORA_REGISTRY_DIR", dir / "file/registry");
  // Under an unwritable registry SaveSettings reports the failure by returning false.
  EXPECT_FALSE(mounted->SaveSettings());
}

TEST_F(ProxySettingsForm, WizardPanelOpensTheDialog) {
  QWidget page;
  auto* panel = new QWidget(&page);
  panel->resize(400, 80);
  AddProxySettingsPanel(panel);
  page.show();

  auto* group = panel->findChild<QGroupBox*>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->title(), "HTTP Proxy Settings");
  EXPECT_EQ(group->geometry().left(), 12);
  // geometry().right() is the last pixel column inside the group, hence the extra 1: the group
  // keeps 12 pixels to the panel's right edge, as on the left.
  EXPECT_EQ(panel->width() - group->geometry().right() - 1, 12);
  auto* label = group->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(),
            "If you need to adjust your HTTP proxy settings, you may do so by clicking the button to the right.");
  EXPECT_TRUE(label->wordWrap());
  auto* button = group->findChild<QPushButton*>();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), "Proxy settings...");
  // The designed 93 pixels, or wider when the font's caption needs more.
  EXPECT_GE(button->width(), 93);
  EXPECT_GE(button->width(), button->sizeHint().width());
  EXPECT_EQ(button->height(), 25);
  EXPECT_EQ(button->pos(), QPoint(12, 0));
  // The button's left edge, in group coordinates, lies past the label's last column.
  EXPECT_GT(button->mapTo(group, QPoint(0, 0)).x(), label->geometry().right());  // to the right of the text

  Store(true, "proxy.example", "3128", "", "");
  std::string title;
  std::string server;
  WhenModalShows([&](QWidget* w) {
    auto* form = qobject_cast<TGlobalProxySettingsForm*>(w);
    ASSERT_NE(form, nullptr);
    title = form->windowTitle().toStdString();
    server = form->GetProxyServer();
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
  });
  // The panel's button opens the same dialog, loaded from the stored settings.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(title, "Proxy Settings");
  EXPECT_EQ(server, "proxy.example");
}

}  // namespace
