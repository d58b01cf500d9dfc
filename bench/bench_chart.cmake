set(BENCH_LINK bf_chart)
