set(FUZZ_LINK bf_audio)
