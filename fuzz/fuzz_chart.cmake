set(FUZZ_LINK bf_match)
