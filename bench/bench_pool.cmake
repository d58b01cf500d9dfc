set(BENCH_LINK bf_foundation)
