#include "core/cgroup_memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>

#include "core/memory_gauge.h"

namespace k3yz {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

// A stand-in for /proc/self (its cgroup and mountinfo files) and a cgroup2 hierarchy mounted in
// a folder of the test's own, holding the files a case gives.
class CgroupFixture {
 public:
  CgroupFixture() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() /
            ("k3yz_cgroup_" + std::to_string(getpid()) + "_" + test->name());
    fs::remove_all(root_);
    fs::create_directories(proc());
    fs::create_directories(hierarchy());
  }
  ~CgroupFixture() { fs::remove_all(root_); }
  CgroupFixture(const CgroupFixture&) = delete;
  CgroupFixture& operator=(const CgroupFixture&) = delete;

  fs::path proc() const { return root_ / "proc"; }
  // Where the hierarchy is mounted: its name has a space, which mountinfo writes as \040.
  fs::path hierarchy() const { return root_ / "cgroup two"; }

  void Write(const fs::path& file, const std::string& text) const {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  // /proc/self/cgroup and a mountinfo whose cgroup2 line mounts `mount_root` of the hierarchy.
  void Place(const std::string& cgroup_lines, const std::string& mount_root = "/") const {
    Write(proc() / "cgroup", cgroup_lines);
    std::string point = hierarchy().string();
    point.replace(point.find(' '), 1, "\\040");
    Write(proc() / "mountinfo",
          "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
          "42 22 0:39 " +
              mount_root + " " + point + " rw,nosuid - cgroup2 cgroup2 rw\n");
  }
  // One cgroup's memory files, at `folder` under the mount.
  void Limit(const std::string& folder, const std::string& max, const std::string& current,
             const std::string& stat = "") const {
    Write(hierarchy() / folder / "memory.max", max + "\n");
    Write(hierarchy() / folder / "memory.current", current + "\n");
    if (!stat.empty()) {
      Write(hierarchy() / folder / "memory.stat", stat);
    }
  }

 private:
  fs::path root_;
};

TEST(CgroupMemoryLeft, UnlimitedWithoutCgroupTwoOrALimit) {
  {
    const CgroupFixture fixture;  // no files at all
    EXPECT_EQ(CgroupMemoryLeft(fixture.proc()), kUnlimited);
  }
  {
    const CgroupFixture fixture;  // cgroup v1 only: no "0::" line
    fixture.Place("4:memory:/user.slice\n1:name=systemd:/user.slice\n");
    fixture.Limit("user.slice", "1000", "10");
    EXPECT_EQ(CgroupMemoryLeft(fixture.proc()), kUnlimited);
  }
  {
    const CgroupFixture fixture;  // "max" all the way up
    fixture.Place("0::/app.slice/k3yz\n");
    fixture.Limit("app.slice/k3yz", "max", "5000");
    fixture.Limit("app.slice", "max", "9000");
    EXPECT_EQ(CgroupMemoryLeft(fixture.proc()), kUnlimited);
  }
  {
    const CgroupFixture fixture;  // at the root, which has no memory.max
    fixture.Place("0::/\n");
    fixture.Write(fixture.hierarchy() / "memory.current", "123\n");
    EXPECT_EQ(CgroupMemoryLeft(fixture.proc()), kUnlimited);
  }
  {
    const CgroupFixture fixture;  // in another cgroup namespace's part of the tree
    fixture.Place("0::/../elsewhere\n");
    fixture.Limit("", "1000", "10");
    EXPECT_EQ(CgroupMemoryLeft(fixture.proc()), kUnlimited);
  }
  {
    const CgroupFixture fixture;  // outside the part of the tree that is mounted
    fixture.Place("0::/other/app\n", "/machine/box");
    fixture.Limit("", "1000", "10");
    fixture.Limit("app", "1000", "10");
    EXPECT_EQ(CgroupMemoryLeft(fixture.proc()), kUnlimited);
  }
}

TEST(CgroupMemoryLeft, TheTightestLimitLessWhatIsUsedPlusDroppableCache) {
  struct Case {
    const char* name;
    // Per folder under the mount: memory.max, memory.current, memory.stat.
    std::map<std::string, std::array<std::string, 3>> cgroups;
    std::uint64_t left;
  };
  const Case cases[] = {
      {"limit less usage", {{"a/b", {"1000", "300", ""}}}, 700},
      {"page cache counts as room",
       {{"a/b", {"1000", "900", "anon 400\nfile 500\nactive_file 200\ninactive_file 300\n"}}},
       600},
      {"over the limit", {{"a/b", {"1000", "1200", ""}}}, 0},
      {"exactly at the limit", {{"a/b", {"1000", "1000", ""}}}, 0},
      {"an ancestor is tighter", {{"a/b", {"1000", "300", ""}}, {"a", {"500", "400", ""}}}, 100},
      {"an ancestor without a limit",
       {{"a/b", {"1000", "300", ""}}, {"a", {"max", "400", ""}}},
       700},
      {"unreadable numbers are no limit", {{"a/b", {"lots", "300", ""}}}, kUnlimited},
  };
  for (const Case& c : cases) {
    const CgroupFixture fixture;
    fixture.Place("1:name=systemd:/a/b\n0::/a/b\n");
    for (const auto& [folder, files] : c.cgroups) {
      fixture.Limit(folder, files[0], files[1], files[2]);
    }
    EXPECT_EQ(CgroupMemoryLeft(fixture.proc()), c.left) << c.name;
  }
}

// A container mounts its own part of the tree: /proc/self/cgroup names the whole path, the mount
// begins at the container's cgroup.
TEST(CgroupMemoryLeft, AMountOfPartOfTheHierarchy) {
  const CgroupFixture fixture;
  fixture.Place("0::/machine/box/app\n", "/machine/box");
  fixture.Limit("app", "2000", "500");
  fixture.Limit("", "1000", "700");
  EXPECT_EQ(CgroupMemoryLeft(fixture.proc()), 300u);
}

TEST(SystemMemoryGauge, NoMoreThanTheCgroupLeaves) {
  EXPECT_LE(SystemMemoryGauge().AvailableBytes(), CgroupMemoryLeft());
}

}  // namespace
}  // namespace k3yz
