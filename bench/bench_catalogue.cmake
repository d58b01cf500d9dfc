set(BENCH_LINK bf_catalogue bf_net)
