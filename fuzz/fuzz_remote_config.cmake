set(FUZZ_LINK bf_services)
