set(FUZZ_LINK bf_foundation)
