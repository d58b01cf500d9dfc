set(FUZZ_LINK bf_chart)
