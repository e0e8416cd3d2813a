/*
 * Tests TNamedMutex, a mutex named across processes that is kept as a lock file under the runtime
 * folder, and the tick count, sleep, user and domain helpers. The fixture points XDG_RUNTIME_DIR
 * at a temporary folder. Child processes come from RunChild and StartChild and are synchronised
 * with Gate. The checks cover what another process sees, ownership across processes and threads,
 * recursive locking, release when the owner dies, and how names map to files inside one subfolder.
 */
#include "platform/sysobjects.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>

#include "testing/support/os_test_helpers.h"

namespace {

using sysobjects::TNamedMutex;

class NamedMutex : public ::testing::Test {
protected:
  ostest::TempDir runtime;
  ostest::ScopedEnv env{"XDG_RUNTIME_DIR", runtime.path()};

  // Lists entry names without "." and ".."; a folder that cannot be opened gives an empty set.
  std::set<std::string> Entries(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
      closedir(d);
    }
    return names;
  }
};

TEST_F(NamedMutex, MarkerIsSeenByAnotherProcessOnlyWhileHeld) {
  const std::string name = "KovraPellixMutex";
  // A child process answers, so this is what another process sees; it exits with 1 when the mutex
  // exists.
  auto seen = [&] { return ostest::RunChild([&] { return TNamedMutex::Exists(name) ? 1 : 0; }); };
  EXPECT_EQ(seen(), 0);
  {
    bool existed = true;
    // existed starts true so that a false value proves Create set it.
    auto held = TNamedMutex::Create(name, &existed);
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(existed);
    EXPECT_EQ(seen(), 1);
    EXPECT_TRUE(TNamedMutex::Exists(name));  // this process's own handle counts too
  }
  EXPECT_EQ(seen(), 0);
  EXPECT_FALSE(TNamedMutex::Exists(name));

  // The other way round: a child holds it, this process looks.
  ostest::Gate created, done;
  pid_t child = ostest::StartChild([&] {
    auto m = TNamedMutex::Create(name);
    if (m == nullptr) return 1;
    created.Signal();
    done.Wait();
    return 0;
  });
  ASSERT_TRUE(created.Wait());
  EXPECT_TRUE(TNamedMutex::Exists(name));
  bool existed = false;
  // A second Create on a held name reports existed. Open succeeds only while a handle exists, and
  // returns null once the child has exited.
  auto second = TNamedMutex::Create(name, &existed);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(existed);
  second.reset();
  auto opened = TNamedMutex::Open(name);
  EXPECT_NE(opened, nullptr);
  opened.reset();
  done.Signal();
  EXPECT_EQ(ostest::WaitChild(child), 0);
  EXPECT_FALSE(TNamedMutex::Exists(name));
  EXPECT_EQ(TNamedMutex::Open(name), nullptr);
}

// Tests for existence take the marker for an instant; two of them at once must not take each
// other for a holder.
TEST_F(NamedMutex, ConcurrentTestsSeeNoPhantomHolder) {
  const std::string name = "XELT_Export_Session_Semaphore";
  auto probe = [&] {
    int phantoms = 0;
    for (int i = 0; i < 500; ++i) phantoms += TNamedMutex::Exists(name) ? 1 : 0;
    return phantoms;
  };
  { auto once = TNamedMutex::Create(name); }  // the lock file exists, nobody holds it
  ostest::Gate go;
  pid_t child = ostest::StartChild([&] {
    go.Wait();
    return probe() == 0 ? 0 : 1;
  });
  go.Signal();
  EXPECT_EQ(probe(), 0);
  EXPECT_EQ(ostest::WaitChild(child), 0);
}

TEST_F(NamedMutex, OwnershipExcludesOtherProcesses) {
  const std::string name = "PellixAutodownloaderMTX";
  ostest::Gate locked, release;
  pid_t child = ostest::StartChild([&] {
    auto m = TNamedMutex::Create(name);
    if (m == nullptr || !m->Lock()) return 1;
    locked.Signal();
    release.Wait();
    return m->Unlock() ? 0 : 2;
  });
  ASSERT_TRUE(locked.Wait());
  auto m = TNamedMutex::Create(name);
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->TryLock());
  uint32_t t0 = sysobjects::GetTickCount();
  // Lock(60) must time out; 55 ms leaves a margin for tick granularity.
  EXPECT_FALSE(m->Lock(60));
  EXPECT_GE(sysobjects::GetTickCount() - t0, 55u);
  release.Signal();
  EXPECT_TRUE(m->Lock(5000));
  EXPECT_EQ(ostest::WaitChild(child), 0);
  EXPECT_TRUE(m->Unlock());

  // A process that dies while it owns the mutex lets go of it.
  int rc = ostest::RunChild([&] {
    auto own = TNamedMutex::Create(name);
    if (own == nullptr || !own->Lock()) return 1;
    _exit(0);
  });
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(m->TryLock());
  EXPECT_TRUE(m->Unlock());
}

TEST_F(NamedMutex, OwnershipIsPerThreadAndRecursive) {
  auto m = TNamedMutex::Create("VelmoraTovaExporter_2004ZAN");
  ASSERT_NE(m, nullptr);
  // Unlock without owning the mutex returns false.
  EXPECT_FALSE(m->Unlock());  // not owned
  ASSERT_TRUE(m->Lock());
  ASSERT_TRUE(m->Lock());  // again by the owner

  std::atomic<int> state{0};
  std::thread other([&] {
    // The other thread fails TryLock and Unlock because this thread owns the mutex, then waits in
    // Lock(5000).
    state = m->TryLock() ? 1 : 2;
    if (m->Unlock()) state = 3;  // not its to release
    if (!m->Lock(5000)) {
      state = 4;
      return;
    }
    state = 5;
    m->Unlock();
  });
  while (state == 0) std::this_thread::yield();
  EXPECT_EQ(state.load(), 2);
  // Locked twice, one Unlock leaves the mutex owned; the 20 ms sleep gives the other thread time
  // to take it if it wrongly could.
  EXPECT_TRUE(m->Unlock());
  sysobjects::Sleep(20);
  EXPECT_EQ(state.load(), 2);  // still owned once
  EXPECT_TRUE(m->Unlock());
  other.join();
  EXPECT_EQ(state.load(), 5);

  // A second handle of the same name in this process is excluded like another process.
  auto second = TNamedMutex::Create("VelmoraTovaExporter_2004ZAN");
  ASSERT_TRUE(m->Lock());
  EXPECT_FALSE(second->TryLock());
  EXPECT_TRUE(m->Unlock());
  EXPECT_TRUE(second->TryLock());
  EXPECT_TRUE(second->Unlock());
}

TEST_F(NamedMutex, NamesStayInsideTheFolder) {
  const std::string dir = runtime / "velmora";
  // Names with "..", slashes, a backslash, a space and a non-ASCII byte.
  const std::string names[] = {"../../escape", "a/b", "a_b", "..", "Local\\Name", "sp ace\xE9"};
  std::vector<std::unique_ptr<TNamedMutex>> held;
  for (const std::string& n : names) {
    held.push_back(TNamedMutex::Create(n));
    ASSERT_NE(held.back(), nullptr) << n;
  }
  // Only one subfolder appears in the runtime folder, and every file in it is slash-free and,
  // except for .probe, does not start with a dot.
  EXPECT_EQ(Entries(runtime.path()), std::set<std::string>{"velmora"});
  for (const std::string& e : Entries(dir)) {
    EXPECT_EQ(e.find('/'), std::string::npos);
    EXPECT_TRUE(e == ".probe" || e[0] != '.') << e;
  }
  // Different names never share an object.
  ASSERT_TRUE(held[1]->Lock());
  EXPECT_TRUE(held[2]->TryLock());
  held.clear();
  for (const std::string& n : names) EXPECT_FALSE(TNamedMutex::Exists(n)) << n;

  // An empty name and a 300-character name are refused, while 200 characters are accepted.
  EXPECT_EQ(TNamedMutex::Create(""), nullptr);
  EXPECT_EQ(TNamedMutex::Create(std::string(300, 'x')), nullptr);
  EXPECT_NE(TNamedMutex::Create(std::string(200, 'x')), nullptr);
}

TEST_F(NamedMutex, FallbackFolderWhenNoRuntimeDir) {
  ostest::ScopedEnv none("XDG_RUNTIME_DIR", nullptr);
  const std::string dir = sysobjects::GetRuntimeDir();
  // lstat shows a real directory rather than a symlink, with no group or other permission bits,
  // owned by this user.
  EXPECT_EQ(dir, "/tmp/velmora-" + std::to_string(getuid()));
  struct stat st;
  ASSERT_EQ(lstat(dir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u);
  EXPECT_EQ(st.st_uid, getuid());
}

TEST(SysObjects, TickCountAndSleep) {
  uint32_t t0 = sysobjects::GetTickCount();
  sysobjects::Sleep(30);
  uint32_t elapsed = sysobjects::GetTickCount() - t0;
  EXPECT_GE(elapsed, 30u);
  // The upper bound catches a tick count in the wrong units.
  EXPECT_LT(elapsed, 5000u);
}

TEST(SysObjects, UserAndDomain) {
  struct passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(sysobjects::GetUserName(), pw->pw_name);
  std::string domain = sysobjects::GetDomainName();
  EXPECT_FALSE(domain.empty());
  // The domain is a single label with no dots.
  EXPECT_EQ(domain.find('.'), std::string::npos);
}

}  // namespace
