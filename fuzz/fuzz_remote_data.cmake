set(FUZZ_LINK bf_catalogue)
