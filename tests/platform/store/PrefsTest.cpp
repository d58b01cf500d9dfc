/*
 * Exercises the preference store from outside, through its static calls and the files it leaves in
 * a temporary folder. TempDataDir points the process-wide store at a fresh folder, and
 * Prefs::Close makes the next read reopen the database, so a value checked after it must have
 * reached the disk. Trouble is produced for real: files are overwritten with junk, a second SQLite
 * connection holds the write lock, a size limit stops files growing, and forked children lose
 * write access or are killed. The store is closed before each fork so that no open SQLite
 * connection is carried into the child. Writes that cannot be stored at once are followed through
 * PendingWrites and WaitUntilStored.
 */
#include "platform/store/Prefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/store/Files.h"
#include "tests/platform/store/TempDataDir.h"

namespace bf {
namespace {

namespace fs = std::filesystem;

// Collects error lines while alive and keeps them off stderr.
class ErrorLog {
  public:
    ErrorLog() {
        Log::SetQuiet(true);
        // The observer captures this, so the object must stay where it is until the destructor
        // puts the previous observer back. Nested logs would have to end in reverse order for the
        // same reason.
        m_previous = Log::SetObserver([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) m_lines.emplace_back(line);
        });
    }
    ~ErrorLog() {
        Log::SetObserver(std::move(m_previous));
        Log::SetQuiet(false);
    }
    const std::vector<std::string>& Lines() const { return m_lines; }

  private:
    std::vector<std::string> m_lines;
    Log::Observer m_previous;
};

std::string ReadAll(const std::string& path) {
    auto bytes = Files::ReadBytes(path);
    // A missing file yields a marker text instead of a failure here, so the caller's comparison
    // fails and shows it.
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

TEST(Prefs, ValuesRoundTripAndSurviveReopening) {
    test::TempDataDir dir;
    // The quote, comment dashes and question mark would break or change a statement that had the
    // key pasted into its text.
    const std::string awkwardKey = "song'); DROP TABLE prefs; --\"?";
    EXPECT_TRUE(Prefs::SetInt("coins", -42));
    EXPECT_TRUE(Prefs::SetFloat("speed", 0.1f));
    // The explicit length 3 keeps the zero byte and the "b" after it; building the string from the
    // bare literal would stop at "a".
    EXPECT_TRUE(Prefs::SetString("name", std::string("a\0b", 3)));
    EXPECT_TRUE(Prefs::SetInt(awkwardKey, 7));
    EXPECT_TRUE(Prefs::SetInt("coins", 9));  // overwrite

    Prefs::Close();
    EXPECT_TRUE(fs::exists(dir / "prefs.sqlite3"));
    EXPECT_EQ(Prefs::FilePath(), dir / "prefs.sqlite3");
    EXPECT_EQ(Prefs::GetInt("coins"), 9);
    // Compared exactly on purpose: 0.1f has no exact binary form, so any rounding through text or
    // a narrower type would show up here.
    EXPECT_EQ(Prefs::GetFloat("speed"), 0.1f);
    EXPECT_EQ(Prefs::GetString("name"), std::string("a\0b", 3));
    EXPECT_EQ(Prefs::GetInt(awkwardKey), 7);
    EXPECT_TRUE(Prefs::IsPersistent());
}

TEST(Prefs, ValueKindsConvertOrFallBackToTheDefault) {
    test::TempDataDir dir;
    Prefs::SetInt("int", 3);
    Prefs::SetFloat("float", -2.75f);
    Prefs::SetFloat("huge", 1e20f);
    Prefs::SetString("text", "12");

    EXPECT_EQ(Prefs::GetFloat("int"), 3.0f);
    EXPECT_EQ(Prefs::GetInt("float"), -2);  // toward zero
    // 1e20 is far outside the range of int, where a plain cast is undefined behaviour; the
    // expected result is the nearest limit.
    EXPECT_EQ(Prefs::GetInt("huge"), std::numeric_limits<int>::max());
    EXPECT_EQ(Prefs::GetInt("text", 5), 5);  // a string is not a number
    EXPECT_EQ(Prefs::GetFloat("text", 5), 5.0f);
    EXPECT_EQ(Prefs::GetString("int", "d"), "d");
    EXPECT_EQ(Prefs::GetInt("missing", -1), -1);
    EXPECT_EQ(Prefs::GetFloat("missing", 1.6f), 1.6f);
    EXPECT_EQ(Prefs::GetString("missing", "d"), "d");
}

TEST(Prefs, NaNIsRefusedAndTheStoredValueKept) {
    test::TempDataDir dir;
    ErrorLog log;
    Prefs::SetFloat("v", 0.5f);
    EXPECT_FALSE(Prefs::SetFloat("v", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(Prefs::GetFloat("v"), 0.5f);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(Prefs, KeysCanBeTestedAndDeleted) {
    test::TempDataDir dir;
    Prefs::SetInt("a", 1);
    Prefs::SetString("b", "x");
    EXPECT_TRUE(Prefs::HasKey("a"));
    EXPECT_FALSE(Prefs::HasKey("c"));
    EXPECT_TRUE(Prefs::DeleteKey("a"));
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_TRUE(Prefs::HasKey("b"));
    EXPECT_TRUE(Prefs::DeleteAll());
    EXPECT_FALSE(Prefs::HasKey("b"));
    // The first check could be met by values held in memory; after reopening, the same check shows
    // that the deletion was stored.
    Prefs::Close();
    EXPECT_FALSE(Prefs::HasKey("b"));
}

TEST(Prefs, FollowsTheDataFolder) {
    test::TempDataDir first;
    Prefs::SetInt("k", 1);
    {
        test::TempDataDir second;
        EXPECT_FALSE(Prefs::HasKey("k"));
        Prefs::SetInt("k", 2);
        // The folder changes here without a Prefs::Close, so the next read has to notice the
        // switch by itself. The key holds 1 in one folder and 2 in the other, which tells a stale
        // connection from the right one.
        Files::SetDataDir(first.Path());
        EXPECT_EQ(Prefs::GetInt("k"), 1);
        Files::SetDataDir(second.Path());
        EXPECT_EQ(Prefs::GetInt("k"), 2);
    }
}

// Writes enough keys that the table spans several pages, so damage past the first page is realistic.
void WriteManyKeys() {
    // The values alone take 400 * 40 = 16000 bytes, well over the 8192 that the damaged-pages case
    // requires.
    for (int i = 0; i < 400; ++i) Prefs::SetString("key_" + std::to_string(i), std::string(40, 'v'));
    Prefs::Close();
}

TEST(Prefs, DamagedDatabaseIsKeptAsideAndReplacedByAFreshOne) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture. They must also return
        // void, because ASSERT macros leave the function with a bare return.
        void (*damage)(const std::string& path);
    };
    const Case cases[] = {
        {"not a database", [](const std::string& path) { Files::WriteBytes(path, std::string(3000, '#')); }},
        {"damaged pages",
         [](const std::string& path) {
             WriteManyKeys();
             auto bytes = *Files::ReadBytes(path);
             ASSERT_GT(bytes.size(), 8192u);
             // The first 4096 bytes stay intact, so the file still starts with a valid SQLite
             // header and the damage lies only beyond it.
             std::fill(bytes.begin() + 4096, bytes.end(), std::uint8_t{0xA5});
             Files::WriteBytes(path, bytes);
         }},
        {"some other schema",
         [](const std::string& path) {
             Prefs::SetInt("k", 1);
             Prefs::Close();
             // Swap our table for an unrelated one, keeping a valid SQLite file.
             auto bytes = *Files::ReadBytes(path);
             const std::string text(bytes.begin(), bytes.end());
             // SQLite keeps the CREATE TABLE text readable in the file. Changing two letters in
             // place turns the column "value" into "VXlue"; the length stays the same, so no
             // offset in the file moves.
             const auto at = text.find("value)");
             ASSERT_NE(at, std::string::npos);
             bytes[at] = 'V';
             bytes[at + 1] = 'X';
             Files::WriteBytes(path, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDataDir dir;
        const std::string path = dir / "prefs.sqlite3";
        c.damage(path);
        // Read before the store touches the file again, as the reference for the copy kept aside.
        const std::string damaged = ReadAll(path);

        // Created after the damage is done, so the single line expected below comes from opening
        // the damaged file.
        ErrorLog log;
        // This first access triggers the replacement. In the damaged-pages case key_1 had been
        // written, so false also shows that nothing is carried over from the old file.
        EXPECT_FALSE(Prefs::HasKey("key_1"));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("prefs.sqlite3.corrupt"), std::string::npos) << log.Lines()[0];
        EXPECT_EQ(ReadAll(path + ".corrupt"), damaged);

        EXPECT_TRUE(Prefs::SetInt("fresh", 5));
        Prefs::Close();
        EXPECT_EQ(Prefs::GetInt("fresh"), 5);
        EXPECT_TRUE(Prefs::IsPersistent());
    }
}

TEST(Prefs, SecondDamagedFileDoesNotOverwriteTheFirstOneKept) {
    test::TempDataDir dir;
    ErrorLog log;
    const std::string path = dir / "prefs.sqlite3";
    Files::WriteBytes(path, std::string(3000, '1'));
    // The result does not matter; the call makes the store open the junk file and move it aside.
    // The Close after it lets go of the replacement before that is overwritten with different
    // junk.
    Prefs::HasKey("k");
    Prefs::Close();
    Files::WriteBytes(path, std::string(3000, '2'));
    Prefs::HasKey("k");
    EXPECT_EQ(ReadAll(path + ".corrupt"), std::string(3000, '1'));
    EXPECT_EQ(ReadAll(path + ".corrupt.2"), std::string(3000, '2'));
}

TEST(Prefs, UnusableFolderFallsBackToMemoryForTheSession) {
    test::TempDataDir dir;
    ErrorLog log;
    Files::WriteBytes(dir / "file", "x");
    Files::SetDataDir(dir / "file/sub");  // a folder can never be made below a file

    EXPECT_TRUE(Prefs::SetInt("coins", 3));
    EXPECT_EQ(Prefs::GetInt("coins"), 3);
    EXPECT_FALSE(Prefs::IsPersistent());
    EXPECT_EQ(log.Lines().size(), 1u);  // logged once, not on every call
}

// Another process's connection to the same file, holding the write lock while it lives.
class WriteLock {
  public:
    explicit WriteLock(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK);
        // IMMEDIATE takes the write lock now; a plain BEGIN would wait until the first write and
        // leave the other side free to commit.
        EXPECT_EQ(sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    ~WriteLock() { Release(); }
    void Release() {
        // Makes a second call harmless, so the destructor can run after an explicit Release.
        if (!m_db) return;
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
        m_db = nullptr;
    }

  private:
    sqlite3* m_db = nullptr;
};

// Waits (bounded) for the worker to store what is pending; the worker's retries take real time.
bool WaitUntilStored() {
    // Gives up after 200 * 25 ms, about five seconds of sleeping. The count is read once more
    // afterwards, so a timeout returns false.
    for (int i = 0; i < 200 && Prefs::PendingWrites() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return Prefs::PendingWrites() == 0;
}

TEST(Prefs, WritesUnderAnotherProcesssLockTakeEffectAtOnceAndAreStoredAfterIt) {
    test::TempDataDir dir;
    ErrorLog log;
    Prefs::SetInt("coins", 1000);
    Prefs::Close();

    int troubles = 0;
    Subscription told = Prefs::onWriteTrouble.Subscribe([&] { ++troubles; });
    {
        WriteLock lock(dir / "prefs.sqlite3");
        EXPECT_EQ(Prefs::GetInt("coins"), 1000);  // reading is not blocked
        // Twelve writes to one key, ending at 1012; both the read under the lock and the one after
        // reopening must give the last value, not an earlier one.
        for (int i = 1; i <= 12; ++i) EXPECT_TRUE(Prefs::SetInt("coins", 1000 + i));
        EXPECT_TRUE(Prefs::SetInt("stars", 3));
        EXPECT_EQ(Prefs::GetInt("coins"), 1012);
        EXPECT_GT(Prefs::PendingWrites(), 0u);
        // Held long enough for the worker to fail a few times and tell the player once.
        for (int i = 0; i < 40 && MainThread::Pending() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // The notice is queued for the main thread, so the counter can only change once the queue is
    // drained here.
    MainThread::Drain();
    EXPECT_EQ(troubles, 1);
    ASSERT_TRUE(WaitUntilStored());
    Prefs::Close();
    EXPECT_EQ(Prefs::GetInt("coins"), 1012);
    EXPECT_EQ(Prefs::GetInt("stars"), 3);
    // Thirteen writes were made under the lock, yet at most two error lines may appear: failures
    // are not reported per write.
    EXPECT_TRUE(log.Lines().size() >= 1u && log.Lines().size() <= 2u) << log.Lines().size();
}

TEST(Prefs, AFullDiskLosesNoWriteOnceThereIsRoomAgain) {
    test::TempDataDir dir;
    ErrorLog log;
    Prefs::SetInt("coins", 0);
    ASSERT_TRUE(Prefs::Flush());

    // Every file may keep its size but not grow: the log append of each commit fails as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    std::error_code ec;
    std::uintmax_t largest = 0;
    for (const auto& entry : fs::directory_iterator(dir.Path(), ec))
        largest = std::max(largest, entry.file_size(ec));
    rlimit full = previous;
    // Only the soft limit is lowered, so the process may raise it again without special rights.
    // One limit covers all files, hence the largest size: smaller files can still grow up to it.
    full.rlim_cur = largest;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    for (int i = 1; i <= 40; ++i) Prefs::SetInt("coins", i);
    Prefs::SetString("note", std::string(5000, 'n'));
    EXPECT_EQ(Prefs::GetInt("coins"), 40);
    // Sampled while the limit still holds, since the worker could store everything soon after it
    // is lifted. The check itself waits, because test output sent to a file would hit the same
    // limit.
    const bool storedWhileFull = Prefs::PendingWrites() == 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);
    EXPECT_FALSE(storedWhileFull);

    ASSERT_TRUE(WaitUntilStored());
    Prefs::Close();
    EXPECT_EQ(Prefs::GetInt("coins"), 40);
    EXPECT_EQ(Prefs::GetString("note").size(), 5000u);
}

// Runs fn in a child process without the right to write the folder (as root, by dropping to an
// unprivileged user, since root writes anywhere); its exit status is the result.
int RunInChildThatCannotWrite(const std::string& folder, int (*fn)()) {
    // The temporary folder starts out private to its owner, so a child that switches user could
    // not even enter it without these read and search rights.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    for (const auto& entry : fs::directory_iterator(folder))
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                          fs::perms::others_read);
    const bool root = geteuid() == 0;
    // Without root the child keeps the same user, so the folder itself loses its write right:
    // existing files stay writable, but none can be created beside them.
    if (!root) fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const pid_t pid = fork();
    if (pid == 0) {
        // The group goes first, because after giving up root the process may no longer change it.
        // _exit skips the exit handlers and buffered output inherited from the parent.
        if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        _exit(fn());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Restored so that TempDataDir can delete the contents afterwards.
    fs::permissions(folder, fs::perms::owner_all);
    // 99 stands for a child ended by a signal and 90 for a failed switch of user; other values
    // come from fn.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST(Prefs, AProfileThatCannotBeWrittenIsStillReadAndKeepsThisRunsChanges) {
    test::TempDataDir dir;
    Prefs::SetInt("gunKeyPoint", 1000);
    Prefs::SetFloat("sensitive", 2.5f);
    Prefs::Close();
    // A failed EXPECT in the child would not reach the parent's test result, so each check has its
    // own exit code, and the reported number tells which one failed.
    const int result = RunInChildThatCannotWrite(dir.Path(), [] {
        if (Prefs::GetInt("gunKeyPoint") != 1000) return 1;
        if (Prefs::GetFloat("sensitive") != 2.5f) return 2;
        if (Prefs::IsPersistent()) return 3;
        if (!Prefs::SetInt("gunKeyPoint", 1010) || Prefs::GetInt("gunKeyPoint") != 1010) return 4;
        if (Prefs::PendingWrites() == 0) return 5;
        return 0;
    });
    EXPECT_EQ(result, 0);
}

TEST(Prefs, EveryWriteThatReturnedSurvivesAKilledProcess) {
    test::TempDataDir dir;
    Prefs::SetInt("warm", 1);
    Prefs::Close();
    const pid_t pid = fork();
    if (pid == 0) {
        for (int i = 0; i < 50; ++i) Prefs::SetInt("key_" + std::to_string(i), i);
        Prefs::SetFloat("last", 0.25f);
        raise(SIGKILL);  // no flush, no destructors
        _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Tells a real kill from a child that got as far as _exit(1).
    ASSERT_TRUE(WIFSIGNALED(status));
    // The default of -1 differs from every stored value; with 0 a lost key_0 would go unnoticed.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Prefs::GetInt("key_" + std::to_string(i), -1), i);
    EXPECT_EQ(Prefs::GetFloat("last"), 0.25f);
}

// A batch reaches the disk whole: a process killed while writing it, before its commit or inside it, leaves
// none of it; one that closes it leaves all of it. Inside, reads see the new values at once.
TEST(Prefs, ABatchIsStoredWholeOrNotAtAll) {
    test::TempDataDir dir;
    Prefs::SetInt("coins", 500);
    Prefs::Close();
    for (Prefs::WritePoint point : {Prefs::WritePoint::AtSet, Prefs::WritePoint::AtStatement}) {
        SCOPED_TRACE(point == Prefs::WritePoint::AtSet ? "killed at the second write"
                                                       : "killed in the commit");
        const pid_t pid = fork();
        if (pid == 0) {
            // Installed in the child only, so the parent's own batch below runs unhooked. It fires
            // on "item", after "coins" was set in the same batch, the moment at which a
            // half-stored batch would show.
            Prefs::SetWriteHook([point](std::string_view key, Prefs::WritePoint at) {
                if (key == "item" && at == point) raise(SIGKILL);
            });
            {
                Prefs::Batch outer;
                Prefs::SetInt("coins", 250);
                {
                    Prefs::Batch inner;  // closing a nested batch stores nothing yet
                }
                Prefs::SetInt("item", 1);
            }
            _exit(1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // Drops any open state so the reads come from what the killed child left; the Close at the
        // end of the loop leaves nothing open for the next fork.
        Prefs::Close();
        EXPECT_EQ(Prefs::GetInt("coins"), 500);
        EXPECT_FALSE(Prefs::HasKey("item"));
        Prefs::Close();
    }

    {
        Prefs::Batch batch;
        Prefs::SetInt("coins", 250);
        EXPECT_EQ(Prefs::GetInt("coins"), 250);
        EXPECT_EQ(Prefs::PendingWrites(), 0u) << "held back until the batch closes";
        Prefs::SetInt("item", 1);
    }
    // The count was zero inside the batch too, so it proves little alone; the reads after
    // reopening show that both values were stored.
    EXPECT_EQ(Prefs::PendingWrites(), 0u);
    Prefs::Close();
    EXPECT_EQ(Prefs::GetInt("coins"), 250);
    EXPECT_EQ(Prefs::GetInt("item"), 1);
}

}  // namespace
}  // namespace bf
