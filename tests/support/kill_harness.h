#pragma once
// Kill tests: a scenario (a claim, a purchase) is run again and again in a forked child on the
// same starting data folder, and the child is killed with SIGKILL just before its first durable
// store commit, then just before its second, and so on, and once more after its last; after
// every kill the game's store is started again on the folder and a check looks at what is there.
//
//   const int commits = testing_support::ForEachKillPoint(folder.path(),
//       [] { ClaimTheGift(); },                                  // in the child
//       [&](const testing_support::KillPoint& at) {              // in the test's process
//           const std::int32_t coins = UserStorage::Coin();
//           EXPECT_TRUE(coins == before || coins == before + 10) << at;
//           EXPECT_EQ(UserStorage::GiftTaken(), coins == before + 10) << at;
//       });
//
// How it goes:
//  - The test sets the folder up first (through the game's store, PlayerPrefs, on `folder`).
//    The harness closes the store and keeps a copy of the folder as the starting state.
//  - A first child runs the scenario to its end and counts its commits (C). The scenario must
//    make the same commits every run: script random draws and clocks before calling.
//  - For k = 0..C the folder is put back to the starting state and a child runs the scenario,
//    killed just before commit k + 1 (k commits landed); k = C: killed after the scenario ended,
//    without any clean-up. The child starts with the test's process state as it was at the
//    call (fakes, seams, settings); nothing it does in memory comes back.
//  - After each kill a fresh child of the test's process starts the store again on the folder
//    (PlayerPrefs reopened, the tagged store's cached secrets forgotten) and runs `check` with
//    the kill point. The check may use gtest assertions (their failures are reported in the
//    test), read UserStorage, reload tables from the store and run the claim again to see it is
//    not paid twice: whatever it changes in memory stays in its child, so every kill point
//    starts from the same process state.
//  - At the end the folder holds what the last check left there, and the test's process has
//    the store open on it. Returns the number of commits the scenario makes (-1 on a failure).
//
// Neither the scenario nor the check may leave threads of their own running across the call;
// a scenario that throws or crashes, or a check that crashes, fails the test. The scenario's
// gtest assertions are not reported: check in `check`. A commit is any durable commit of
// values by the preference store (PreferenceStore::SetCommitObserverForTesting): a set or
// delete outside a StoreTransaction, or the end of the outermost StoreTransaction.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "platform/engine/preference_store.h"
#include "storage/encrypted_player_prefs.h"
#include "support/temp_folder.h"

namespace testing_support {

struct KillPoint {
    int landed = 0;  // the commits of the scenario that reached the file before the kill
    int total = 0;   // the commits the whole scenario makes
    bool AllLanded() const { return landed == total; }
};

inline std::ostream& operator<<(std::ostream& out, const KillPoint& at) {
    return out << "killed after " << at.landed << " of " << at.total << " commits";
}

namespace kill_harness_detail {

inline int killBefore = 0;  // 0: never
inline int seen = 0;

inline void OnCommit() {
    if (++seen == killBefore) raise(SIGKILL);
}

inline void CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::remove_all(to);
    std::filesystem::create_directories(to);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

// Runs the scenario in a child killed before its commit number `killBefore` (0: at its end).
// The commits the child saw go through `pipe` when it gets to the end. False with a message
// when the child ended in any other way.
inline bool RunChild(const std::function<void()>& scenario, int killAt, int* commits, std::string* error) {
    int fds[2];
    if (pipe(fds) != 0) {
        *error = "pipe failed";
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) {
        *error = "fork failed";
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        killBefore = killAt;
        seen = 0;
        platform::PreferenceStore::SetCommitObserverForTesting(&OnCommit);
        try {
            scenario();
        } catch (...) {
            _exit(3);
        }
        const int count = seen;
        if (write(fds[1], &count, sizeof count) != static_cast<ssize_t>(sizeof count)) _exit(4);
        raise(SIGKILL);
        _exit(5);
    }
    close(fds[1]);
    int count = -1;
    const ssize_t got = read(fds[0], &count, sizeof count);
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        *error = "waitpid failed";
        return false;
    }
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
        *error = WIFEXITED(status) && WEXITSTATUS(status) == 3 ? "the scenario threw"
                                                               : "the scenario's child ended without being killed (status " +
                                                                     std::to_string(status) + ")";
        return false;
    }
    *commits = got == static_cast<ssize_t>(sizeof count) ? count : -1;  // -1: killed before its end
    return true;
}

}  // namespace kill_harness_detail

// Closes the game's store and opens it again on `folder`, as a restarted game would.
inline void StartStoreAgain(const std::filesystem::path& folder) {
    platform::PlayerPrefs::UseFolder(folder);
    EncryptedPlayerPrefs::ResetForTesting();
}

namespace kill_harness_detail {

// Sends every gtest failure of the check's child to the test's process: file, line, message.
class FailureForwarder : public ::testing::EmptyTestEventListener {
public:
    explicit FailureForwarder(int fd) : fd_(fd) {}
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        if (!result.failed()) return;
        std::string record = std::string(result.file_name() ? result.file_name() : "") + '\n' +
                             std::to_string(result.line_number()) + '\n' + result.message() + '\0';
        for (std::size_t at = 0; at < record.size();) {
            const ssize_t n = write(fd_, record.data() + at, record.size() - at);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
    }

private:
    int fd_;
};

inline void RunCheck(const std::filesystem::path& folder, const std::function<void(const KillPoint&)>& check,
                     const KillPoint& at) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0) << "fork failed";
    if (pid == 0) {
        close(fds[0]);
        ::testing::UnitTest::GetInstance()->listeners().Append(new FailureForwarder(fds[1]));
        StartStoreAgain(folder);
        check(at);
        platform::PlayerPrefs::UseFolder(folder);  // closed cleanly
        _exit(0);
    }
    close(fds[1]);
    std::string records;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) records.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    for (std::size_t start = 0; start < records.size();) {
        std::size_t end = records.find('\0', start);
        if (end == std::string::npos) end = records.size();
        const std::string record = records.substr(start, end - start);
        start = end + 1;
        const std::size_t a = record.find('\n'), b = record.find('\n', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        ADD_FAILURE_AT(record.substr(0, a).c_str(), std::stoi(record.substr(a + 1, b - a - 1))) << record.substr(b + 1);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the check crashed (status " << status << "), " << at;
}

}  // namespace kill_harness_detail

inline int ForEachKillPoint(const std::filesystem::path& folder, const std::function<void()>& scenario,
                            const std::function<void(const KillPoint&)>& check) {
    namespace detail = kill_harness_detail;
    platform::PlayerPrefs::UseFolder(folder);  // closed: the children open their own
    TempFolder start;
    detail::CopyFolder(folder, start / "data");

    int total = -1;
    std::string error;
    if (!detail::RunChild(scenario, 0, &total, &error)) {
        ADD_FAILURE() << error;
        return -1;
    }
    if (total < 0) {
        ADD_FAILURE() << "the scenario's child was killed before its end";
        return -1;
    }
    for (int landed = 0; landed <= total; ++landed) {
        detail::CopyFolder(start / "data", folder);
        int commits = -1;
        if (!detail::RunChild(scenario, landed < total ? landed + 1 : 0, &commits, &error)) {
            ADD_FAILURE() << error;
            return -1;
        }
        if (landed == total ? commits != total : commits != -1) {
            ADD_FAILURE() << "the scenario made another number of commits on a second run than its first " << total;
            return -1;
        }
        detail::RunCheck(folder, check, KillPoint{landed, total});
        if (::testing::Test::HasFatalFailure()) return -1;
    }
    StartStoreAgain(folder);
    return total;
}

}  // namespace testing_support
