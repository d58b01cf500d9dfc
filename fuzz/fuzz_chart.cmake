set(FUZZ_LINK bf_game)
