set(FUZZ_LINK bf_render)
