#include "platform/store/Prefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Log.h"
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
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

TEST(Prefs, ValuesRoundTripAndSurviveReopening) {
    test::TempDataDir dir;
    const std::string awkwardKey = "song'); DROP TABLE prefs; --\"?";
    EXPECT_TRUE(Prefs::SetInt("coins", -42));
    EXPECT_TRUE(Prefs::SetFloat("speed", 0.1f));
    EXPECT_TRUE(Prefs::SetString("name", std::string("a\0b", 3)));
    EXPECT_TRUE(Prefs::SetInt(awkwardKey, 7));
    EXPECT_TRUE(Prefs::SetInt("coins", 9));  // overwrite

    Prefs::Close();
    EXPECT_TRUE(fs::exists(dir / "prefs.sqlite3"));
    EXPECT_EQ(Prefs::FilePath(), dir / "prefs.sqlite3");
    EXPECT_EQ(Prefs::GetInt("coins"), 9);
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
        Files::SetDataDir(first.Path());
        EXPECT_EQ(Prefs::GetInt("k"), 1);
        Files::SetDataDir(second.Path());
        EXPECT_EQ(Prefs::GetInt("k"), 2);
    }
}

// Writes enough keys that the table spans several pages, so damage past the first page is realistic.
void WriteManyKeys() {
    for (int i = 0; i < 400; ++i) Prefs::SetString("key_" + std::to_string(i), std::string(40, 'v'));
    Prefs::Close();
}

TEST(Prefs, DamagedDatabaseIsKeptAsideAndReplacedByAFreshOne) {
    struct Case {
        const char* name;
        void (*damage)(const std::string& path);
    };
    const Case cases[] = {
        {"not a database", [](const std::string& path) { Files::WriteBytes(path, std::string(3000, '#')); }},
        {"damaged pages",
         [](const std::string& path) {
             WriteManyKeys();
             auto bytes = *Files::ReadBytes(path);
             ASSERT_GT(bytes.size(), 8192u);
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
        const std::string damaged = ReadAll(path);

        ErrorLog log;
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

}  // namespace
}  // namespace bf
