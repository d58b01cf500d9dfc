set(FUZZ_LINK bf_net)
