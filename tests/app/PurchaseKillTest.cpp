// A purchase killed between taking the coins and giving what they bought: the built game runs headless
// with a kill hook that raises SIGKILL as the item's preference is written (or inside the commit, just
// before its statement). Afterwards the store holds both the payment and the item, or neither.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/store/Files.h"
#include "platform/store/Prefs.h"
#include "tests/app/ProgramRun.h"

namespace bf {
namespace {

struct Purchase {
    const char* name;
    const char* arguments;
    const char* killAt;  // BEATFALL_KILL_AT
    const char* itemPrefix;
    int price;
};

void PrintTo(const Purchase& p, std::ostream* os) {
    *os << p.name << " killed at " << p.killAt;
}

class PurchaseKillTest : public test::ProgramFixture, public ::testing::WithParamInterface<Purchase> {
  protected:
    PurchaseKillTest() : ProgramFixture("bf_purchase_kill_") {}

    void UseData() {
        Prefs::Close();
        Files::SetDataDir((dir / "data").string());
    }
};

constexpr int kCoins = 1000;

TEST_P(PurchaseKillTest, KeepsThePaymentAndTheItemTogether) {
    const Purchase& p = GetParam();
    UseData();
    Prefs::SetInt("gunKeyPoint", kCoins);
    Prefs::Close();

    const test::ProgramRun run = test::RunProgram(
        std::string("BEATFALL_KILL_AT=") + p.killAt + " " + BF_TEST_BINARY_DIR +
        "/app/beatfall --headless --seed 5 --size 270x480 --skip-tutorial --frames 200000 --data-dir " +
        (dir / "data").string() + " " + p.arguments + " >/dev/null 2>&1");
    EXPECT_EQ(run.status, 128 + 9) << "killed at the gap (the shell reports the signal)";

    UseData();
    const int coins = Prefs::GetInt("gunKeyPoint", -1);
    int items = 0;
    for (int i = 1; i < 64; ++i) items += Prefs::GetInt(p.itemPrefix + std::to_string(i), 0) > 0;
    for (const char* mode : {"Normal", "Medium", "Hard", "Endless"})
        items += Prefs::GetInt(std::string(p.itemPrefix) + mode, 0) > 0;
    const bool neither = coins == kCoins && items == 0;
    const bool both = coins == kCoins - p.price && items == 1;
    EXPECT_TRUE(neither || both) << "coins " << coins << ", items " << items;
}

// The random unlock's price is the default remote value; neon_skyline's Hard mode costs 150. A commit
// writes its keys in order, so the kill inside it comes before the second of them.
INSTANTIATE_TEST_SUITE_P(
    Gap, PurchaseKillTest,
    ::testing::Values(Purchase{"RandomUnlock", "--shop gun-coins", "set:GunUnlock_", "GunUnlock_", 250},
                      Purchase{"RandomUnlockCommit", "--shop gun-coins", "commit:GunUnlock_", "GunUnlock_",
                               250},
                      Purchase{"ModeUnlock", "--play neon_skyline --mode Hard --autoplay P",
                               "set:SongUnlocked_", "SongUnlocked_neon_skyline_", 150},
                      Purchase{"ModeUnlockCommit", "--play neon_skyline --mode Hard --autoplay P",
                               "commit:gunKeyPoint", "SongUnlocked_neon_skyline_", 150}),
    [](const ::testing::TestParamInfo<Purchase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bf
