set(BENCH_LINK bf_render)
