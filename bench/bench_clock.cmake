set(BENCH_LINK bf_audio)
