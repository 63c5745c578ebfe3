// What other processes do to the user folder: a writer killed at any moment
// leaves the old or the new file whole, and only one process at a time holds
// the folder.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/io/Files.h"
#include "engine/io/UserDir.h"

#include "support/FreshDir.h"

using namespace eng;

namespace {

char read_byte(int fd) {
    char c = 0;
    return ::read(fd, &c, 1) == 1 ? c : '\0';
}
}  // namespace

TEST(CrashSafety, KilledWritesLeaveTheOldOrTheNewFileWhole) {
    const std::string dir = fresh_dir("kill");
    const std::string path = dir + "/save.cfg";
    const std::string a(200000, 'a'), b(150000, 'b');
    ASSERT_TRUE(files::write_atomic(path, a));
    for (int round = 0; round < 40; ++round) {
        int done[2];
        ASSERT_EQ(::pipe(done), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves over and over, telling the parent after each whole save.
            for (int i = 0;; ++i) {
                files::write_atomic(path, i % 2 ? a : b);
                const char c = 'w';
                if (::write(done[1], &c, 1) != 1) ::_exit(1);
            }
        }
        ::close(done[1]);
        // Let a few saves through, then kill it in the middle of the next.
        for (int k = 0; k <= round % 3; ++k) read_byte(done[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(done[0]);
        std::string text;
        ASSERT_TRUE(files::read_text(path, text));
        ASSERT_TRUE(text == a || text == b) << "round " << round << ": " << text.size() << " bytes";
    }
    // What a killed writer left behind goes at the next start.
    files::remove_stale_temps(dir);
    EXPECT_EQ(files::list_dir(dir), std::vector<std::string>{"save.cfg"});
}

TEST(FolderLock, OneProcessHoldsTheUserFolder) {
    const std::string dir = fresh_dir("lock");
    ::setenv("SANDTIDE_USER_DIR", dir.c_str(), 1);
    int told[2], answer[2];
    ASSERT_EQ(::pipe(told), 0);
    ASSERT_EQ(::pipe(answer), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const char c = UserDir::lock() == UserDir::Lock::Held ? 'h' : 'x';
        if (::write(answer[1], &c, 1) != 1) ::_exit(1);
        read_byte(told[0]);  // holds the folder until it is killed
        ::_exit(0);
    }
    ASSERT_EQ(read_byte(answer[0]), 'h');
    EXPECT_EQ(UserDir::lock(), UserDir::Lock::Busy);
    // However the holder ends, the folder is free again.
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(UserDir::lock(), UserDir::Lock::Held);
    EXPECT_EQ(UserDir::lock(), UserDir::Lock::Held) << "asking again in the same process";
    ::unsetenv("SANDTIDE_USER_DIR");
}
