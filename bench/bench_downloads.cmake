set(BENCH_LINK bf_net bf_test_support)
