set(BENCH_LINK bf_catalogue bf_net bf_render)
